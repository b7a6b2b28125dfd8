/*
 * Helpers that build the media pages' fixed-position pieces: plain and note group boxes, a button
 * column and a black-backed panel, plus the text of a media length. addNoteGroup builds on
 * addGroup; the others stand alone. Each new widget is parented to the widget passed in.
 */
#include "editors/pagewidgets.h"

#include <QFontMetrics>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gd {

QGroupBox* addGroup(const QString& title, const QRect& geometry, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setGeometry(geometry);
    return box;
}

QGroupBox* addNoteGroup(const QString& title, const QString& text, const QRect& geometry, QWidget* parent)
{
    QGroupBox* box = addGroup(title, geometry, parent);
    auto* note = new QLabel(text, box);
    // The note fills the group inside fixed margins: 10 px left, 18 px top below the title, 8 px
    // right and 4 px below.
    note->setGeometry(10, 18, geometry.width() - 18, geometry.height() - 22);
    if (!text.contains(QLatin1Char('\n'))) {
        note->setWordWrap(true);
        return box;
    }
    // Given lines stay whole: the font steps down until the longest fits.
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = note->font();
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto widest = [&lines](const QFont& f) {
        const QFontMetrics metrics(f);
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        return width;
    };
    // Shrinks by half a point per pass until the widest line fits or the size reaches 6 points; a
    // line too long even at 6 points stays wider than the label.
    while (widest(font) > note->width() && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    note->setFont(font);
    return box;
}

QString lengthText(qint64 milliseconds)
{
    // Negative lengths count as zero. For 3723000 ms: 3723 s gives 1 hour, 3723/60 % 60 = 2
    // minutes and 3 seconds, so "1:02:03". Under an hour the minutes are not wrapped.
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const QString clock = seconds >= 3600 ? QStringLiteral("%1:%2:%3")
                                                .arg(seconds / 3600)
                                                .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                                .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                          : QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 ms (%2)").arg(milliseconds).arg(clock);
}

QList<QPushButton*> addButtonColumn(const QList<PageButton>& buttons, int x, int top, QWidget* parent)
{
    QList<QPushButton*> column;
    int y = top;
    for (const PageButton& entry : buttons) {
        auto* button = new QPushButton(parent->style()->standardIcon(entry.icon), QString::fromLatin1(entry.caption),
                                       parent);
        // Each button is 110 by 30 on a 33 px pitch, so the third starts at top + 66.
        button->setGeometry(x, y, 110, 30);
        y += 33;
        column << button;
    }
    return column;
}

void paintBlack(QWidget* widget)
{
    QPalette black = widget->palette();
    black.setColor(QPalette::Window, Qt::black);
    widget->setPalette(black);
    widget->setAutoFillBackground(true);
}

} // namespace gd
