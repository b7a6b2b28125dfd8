#include "app/skin.h"

#include <QApplication>
#include <QIconEngine>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace gd {

namespace {

// A standard icon of the style, read when it is first drawn. The style's
// icons are picture files in several sizes, all decoded when an icon is made,
// and the first decode looks for every image format plugin; most of those
// icons (the menu bar's overflow arrow, the buttons of pages not open) are
// never drawn in a session.
class LazyStandardIconEngine final : public QIconEngine {
public:
    LazyStandardIconEngine(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : m_style(style), m_which(which), m_widget(const_cast<QWidget*>(widget))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return m_read && m_icon.isNull(); }
    QString key() const override { return QStringLiteral("gd_lazy_standard_icon"); }
    QIconEngine* clone() const override { return new LazyStandardIconEngine(m_style, m_which, m_widget); }

private:
    const QIcon& icon()
    {
        if (!m_read) {
            m_read = true;
            QStyle* style = m_style ? m_style.data() : QApplication::style();
            m_icon = style->standardIcon(m_which, nullptr, m_widget);
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<QWidget> m_widget;
    QIcon m_icon;
    bool m_read = false;
};

// Fusion, with its standard icons read when first drawn.
class SkinStyle final : public QProxyStyle {
public:
    SkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option) // drawn for a particular state: no reason to wait
            return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new LazyStandardIconEngine(baseStyle(), which, widget));
    }
};

} // namespace

void applySkin()
{
    QApplication::setStyle(new SkinStyle);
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
