#pragma once

#include <QList>
#include <QRect>
#include <QStyle>
#include <QString>

class QGroupBox;
class QPushButton;
class QWidget;

namespace gd {

// The pieces that the media pages are built from, placed at fixed positions
// as the main window's page area is laid out.

// A titled group box at geometry.
QGroupBox* addGroup(const QString& title, const QRect& geometry, QWidget* parent);

// A group holding a fixed note (the pages' "Advice" and "Warning"): wrapped
// to the group's width, or, when the text gives its lines ("\n"), those
// lines each on one line, in a smaller font when needed.
QGroupBox* addNoteGroup(const QString& title, const QString& text, const QRect& geometry, QWidget* parent);

struct PageButton {
    const char* caption;
    QStyle::StandardPixmap icon;
};

// A column of buttons from (x, top), one below the other.
QList<QPushButton*> addButtonColumn(const QList<PageButton>& buttons, int x, int top, QWidget* parent);

// A media length for the pages' information lines: "17498 ms (0:17)",
// "3723000 ms (1:02:03)"; the milliseconds are the player's unit.
QString lengthText(qint64 milliseconds);

// A panel that shows black where nothing is drawn (track label, video panes).
void paintBlack(QWidget* widget);

} // namespace gd
