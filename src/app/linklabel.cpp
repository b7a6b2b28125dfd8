#include "app/linklabel.h"

#include "platform/shell.h"

#include <QMouseEvent>

namespace gd {

LinkLabel::LinkLabel(const QString& scheme, QWidget* parent) : QLabel(parent), m_scheme(scheme)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette linkPalette = palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(linkPalette);
    setTextFormat(Qt::PlainText);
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
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QString target = address();
    Shell::instance().open(target);
    emit activated(target);
}

} // namespace gd
