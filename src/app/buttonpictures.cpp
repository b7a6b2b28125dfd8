/*
 * Draws each button picture with QPainter on a fixed design grid and packs the results into one
 * QIcon. buttonIcon asks render for every picture at 16, 24 and 32 pixels, each at device pixel
 * ratios 1 and 2, so the icon holds six pixmaps to choose from. render prepares a transparent,
 * antialiased pixmap and scales the painter from the design grid to the wanted size before calling
 * the picture's draw function. The draw functions only set pens and brushes and paint in grid
 * coordinates, relying on that scale.
 */
#include "app/buttonpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace gd {

namespace {

// render scales by size / kDesignSize, so at 24 pixels the factor is 0.75 and a grid point at 16
// lands on pixel 12.
constexpr int kDesignSize = 32; // every picture is drawn on a 32 x 32 grid

void drawSlideShow(QPainter& p)
{
    // Two stacked photographs, the front one with hills and a sun.
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(QColor(250, 250, 245));
    // save and restore confine the translation and rotation to the back photograph; without
    // restore the front one would be drawn tilted as well.
    p.save();
    p.translate(16, 16);
    p.rotate(-10);
    p.drawRoundedRect(QRectF(-12, -10, 22, 18), 1.5, 1.5);
    p.restore();
    const QRectF front(7, 8, 22, 18);
    p.drawRoundedRect(front, 1.5, 1.5);
    // Inset by 2.5 on each side: the front rect 7..29 by 8..26 leaves a picture of 9.5..26.5 by
    // 10.5..23.5.
    const QRectF picture = front.adjusted(2.5, 2.5, -2.5, -2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(135, 196, 235));
    p.drawRect(picture);
    p.setBrush(QColor(255, 200, 40));
    // With that picture the sun's centre is at 26.5 - 4 = 22.5, 10.5 + 3.5 = 14.
    p.drawEllipse(QPointF(picture.right() - 4, picture.top() + 3.5), 2.2, 2.2);
    QPainterPath hills;
    // The path starts and ends on the picture's bottom corners, so closing it fills everything
    // under the ridge line.
    hills.moveTo(picture.bottomLeft());
    hills.lineTo(picture.left() + 6, picture.top() + 6);
    hills.lineTo(picture.left() + 10, picture.top() + 9);
    hills.lineTo(picture.left() + 13, picture.top() + 7);
    hills.lineTo(picture.bottomRight());
    hills.closeSubpath();
    p.setBrush(QColor(70, 150, 70));
    p.drawPath(hills);
}

void drawScene3D(QPainter& p)
{
    // An isometric cube with three shaded faces.
    const QPointF top(16, 4), left(5, 10), right(27, 10), centre(16, 16);
    const QPointF bottom(16, 29), bottomLeft(5, 23), bottomRight(27, 23);
    p.setPen(QPen(QColor(40, 60, 110), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(120, 170, 240));
    // The three faces share the centre point; each gets a darker brush than the one before.
    p.drawPolygon(QPolygonF{top, right, centre, left});
    p.setBrush(QColor(70, 120, 210));
    p.drawPolygon(QPolygonF{left, centre, bottom, bottomLeft});
    p.setBrush(QColor(45, 85, 170));
    p.drawPolygon(QPolygonF{centre, right, bottomRight, bottom});
}

void drawFlashMovie(QPainter& p)
{
    // A lightning bolt on a rounded red tile.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 45, 40));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
    QPainterPath bolt;
    bolt.moveTo(18.5, 6.5);
    bolt.lineTo(10, 17.5);
    bolt.lineTo(15.5, 17.5);
    bolt.lineTo(13, 25.5);
    bolt.lineTo(22, 13.5);
    bolt.lineTo(16.5, 13.5);
    bolt.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(bolt);
}

void drawVideoMovie(QPainter& p)
{
    // A film strip with a play mark.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(45, 45, 50));
    p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
    p.setBrush(QColor(235, 235, 235));
    // Five holes along the top and five along the bottom, 5 units apart at x = 5, 10, 15, 20, 25;
    // the last ends at 27.6, inside the strip's right edge at 29.
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF(5 + i * 5, 7.5, 2.6, 2.2));
        p.drawRect(QRectF(5 + i * 5, 22.3, 2.6, 2.2));
    }
    p.setBrush(QColor(90, 180, 255));
    p.drawRect(QRectF(5, 11, 22, 10));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{QPointF(13.5, 12.5), QPointF(20, 16), QPointF(13.5, 19.5)});
}

void drawMusic(QPainter& p)
{
    // Two beamed eighth notes.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 170));
    p.drawEllipse(QPointF(10, 24), 4.2, 3.2);
    p.drawEllipse(QPointF(23, 21), 4.2, 3.2);
    p.drawRect(QRectF(12.6, 7, 2, 17));
    p.drawRect(QRectF(25.6, 4, 2, 17));
    QPainterPath beam;
    beam.moveTo(12.6, 7);
    beam.lineTo(27.6, 4);
    beam.lineTo(27.6, 9);
    beam.lineTo(12.6, 12);
    beam.closeSubpath();
    p.drawPath(beam);
}

void drawPreview(QPainter& p)
{
    // A monitor showing a play mark.
    p.setPen(QPen(QColor(50, 55, 65), 1.4));
    p.setBrush(QColor(60, 130, 200));
    p.drawRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 55, 65));
    p.drawRect(QRectF(14, 22, 4, 4));
    p.drawRoundedRect(QRectF(9, 26, 14, 2.5), 1, 1);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{QPointF(13, 8.5), QPointF(21, 13), QPointF(13, 17.5)});
}

void drawDistribution(QPainter& p)
{
    // A parcel with a download arrow.
    p.setPen(QPen(QColor(120, 80, 30), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(215, 165, 95));
    p.drawPolygon(QPolygonF{QPointF(4, 14), QPointF(28, 14), QPointF(28, 29), QPointF(4, 29)});
    p.setBrush(QColor(235, 195, 130));
    p.drawPolygon(QPolygonF{QPointF(4, 14), QPointF(8, 10), QPointF(24, 10), QPointF(28, 14)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 70));
    p.drawPolygon(QPolygonF{QPointF(13, 2), QPointF(19, 2), QPointF(19, 10), QPointF(23, 10),
                            QPointF(16, 18), QPointF(9, 10), QPointF(13, 10)});
}

void drawShutDown(QPainter& p)
{
    // The power symbol.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(190, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at 125 degrees and runs 290 degrees to
    // 55, leaving a 70 degree gap centred on the top, where the line stands.
    p.drawArc(QRectF(6, 7, 20, 20), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 4), QPointF(16, 15));
}

QPixmap render(ButtonPicture picture, int size, qreal ratio)
{
    // The pixmap gets size times ratio physical pixels, and the device pixel ratio keeps its
    // logical size at size: 24 at ratio 2 is 48 by 48 pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before any shape is
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // This scale is in logical coordinates; the device pixel ratio set above supplies the extra
    // factor on high-density screens.
    p.scale(qreal(size) / kDesignSize, qreal(size) / kDesignSize);
    switch (picture) {
    case ButtonPicture::SlideShow: drawSlideShow(p); break;
    case ButtonPicture::Scene3D: drawScene3D(p); break;
    case ButtonPicture::FlashMovie: drawFlashMovie(p); break;
    case ButtonPicture::VideoMovie: drawVideoMovie(p); break;
    case ButtonPicture::Music: drawMusic(p); break;
    case ButtonPicture::Preview: drawPreview(p); break;
    case ButtonPicture::Distribution: drawDistribution(p); break;
    case ButtonPicture::ShutDown: drawShutDown(p); break;
    }
    return pixmap;
}

} // namespace

QIcon buttonIcon(ButtonPicture picture)
{
    QIcon icon;
    // Three sizes times two ratios give the icon six pixmaps.
    for (int size : {16, 24, 32})
        for (qreal ratio : {1.0, 2.0})
            icon.addPixmap(render(picture, size, ratio));
    return icon;
}

} // namespace gd
