#include "app/skin.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace gd {

void applySkin()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor window(234, 233, 215);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(30, 30, 30));
    palette.setColor(QPalette::Base, QColor(255, 255, 252));
    palette.setColor(QPalette::AlternateBase, QColor(244, 243, 232));
    palette.setColor(QPalette::Text, QColor(25, 25, 25));
    palette.setColor(QPalette::Button, QColor(242, 241, 228));
    palette.setColor(QPalette::ButtonText, QColor(25, 25, 25));
    palette.setColor(QPalette::Highlight, QColor(49, 106, 197));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(140, 140, 130));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(140, 140, 130));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(140, 140, 130));
    QApplication::setPalette(palette);
}

} // namespace gd
