#include "editors/pagewidgets.h"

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
    note->setWordWrap(true);
    note->setGeometry(10, 18, geometry.width() - 18, geometry.height() - 22);
    return box;
}

QList<QPushButton*> addButtonColumn(const QList<PageButton>& buttons, int x, int top, QWidget* parent)
{
    QList<QPushButton*> column;
    int y = top;
    for (const PageButton& entry : buttons) {
        auto* button = new QPushButton(parent->style()->standardIcon(entry.icon), QString::fromLatin1(entry.caption),
                                       parent);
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
