/*
 * A label that shows plain text styled as a link and opens its address when the text itself is
 * clicked.
 */
#include "app/linklabel.h"

#include "platform/shell.h"

#include <QMouseEvent>

namespace gd {

LinkLabel::LinkLabel(const QString& scheme, QWidget* parent) : QLabel(parent), m_scheme(scheme)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(linkPalette);
    // Plain text, so an address containing markup characters is shown as typed instead of being
    // rendered.
    setTextFormat(Qt::PlainText);
}

void LinkLabel::setLinkText(const QString& text)
{
    setText(text);
    if (holdsAddress())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    adjustSize();
}

QString LinkLabel::addressFor(const QString& text, const QString& scheme)
{
    if (text.startsWith(scheme, Qt::CaseInsensitive))
        return text;
    // A web address typed with the secure scheme already names its scheme.
    if (scheme == QLatin1String("http://") && text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return text;
    return scheme + text;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !holdsAddress())
        return;
    // On the text only: the label may be wider than what it shows.
    const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * margin() + contentsMargins().left();
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at) || at.x() > textWidth)
        return;
    const QString target = address();
    // The open's result is not checked: activated is emitted even when no handler took the
    // address.
    Shell::instance().open(target);
    emit activated(target);
}

} // namespace gd
