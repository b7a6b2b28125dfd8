#include "effects/composition.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace gd {

QRect fittedRect(QSize picture, QSize surface, FitMode mode)
{
    if (picture.isEmpty() || surface.isEmpty())
        return {};
    if (mode == FitMode::Stretch)
        return QRect(QPoint(0, 0), surface);
    QSize size = picture;
    if (picture.width() > surface.width() || picture.height() > surface.height()) {
        // the largest size with the picture's proportions that fits, at least one pixel
        const double scale = std::min(double(surface.width()) / picture.width(),
                                      double(surface.height()) / picture.height());
        size = QSize(std::clamp(int(picture.width() * scale + 0.5), 1, surface.width()),
                     std::clamp(int(picture.height() * scale + 0.5), 1, surface.height()));
    }
    return QRect(QPoint((surface.width() - size.width()) / 2, (surface.height() - size.height()) / 2), size);
}

QImage composeFrame(const QImage& picture, QSize surface, FitMode mode, QRgb background)
{
    if (surface.isEmpty() || surface.width() > MaxSurfaceSide || surface.height() > MaxSurfaceSide)
        return {};
    // An opaque picture of the surface's size covers it whole in either mode:
    // it is its own frame (shared, not copied; a frame composed earlier
    // comes back unchanged).
    if (picture.size() == surface && picture.format() == QImage::Format_RGB32)
        return picture;
    QImage frame(surface, QImage::Format_RGB32);
    if (frame.isNull())
        return frame;
    const QRect target = fittedRect(picture.size(), surface, mode);
    const QColor fill = QColor::fromRgb(background | 0xff000000U);
    if (target.isEmpty()) {
        frame.fill(fill);
        return frame;
    }
    QPainter painter(&frame);
    if (picture.hasAlphaChannel()) {
        frame.fill(fill);
    } else {
        // an opaque picture covers its rectangle: the background goes only
        // around it (a whole-frame fill would write a 4K frame twice)
        const QRect whole(QPoint(0, 0), surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& band : QRegion(whole).subtracted(QRegion(target)))
            painter.fillRect(band, fill);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (target.size() == picture.size()) {
        painter.drawImage(target.topLeft(), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture);
    }
    return frame;
}

} // namespace gd
