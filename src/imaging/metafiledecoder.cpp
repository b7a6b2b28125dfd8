// Windows metafiles (WMF, placeable or standard) and enhanced metafiles
// (EMF), played onto a transparent canvas with QPainter. We cover the
// drawing records that ordinary pictures use: lines, polylines, polygons,
// rectangles, ellipses, paths, pens, brushes, fonts, text and bitmaps; other
// records are skipped. Every record is bounds-checked against its own size,
// and the canvas and the number of records are capped.

#include "base/failure.h"
#include "base/linefile.h"
#include "imaging/picturedecoders.h"
#include "imaging/pictureformatregistry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace gd::imaging {

namespace {

// Caps the records read by each loop, the frame scan in wmfWindow included, however long the file
// is.
constexpr qint64 MaxRecords = 1'000'000;
// save() ignores pushes beyond this depth, so a file that only saves cannot grow the stack without
// bound.
constexpr int MaxSavedStates = 1024;
// Side used when a file gives no usable size: 800 wide and three quarters of that, 600, high.
constexpr int DefaultSide = 800;
// Upper clamp on the pixel size that text() gives a font.
constexpr double MaxFontPixels = 20000;
// Compared with the first four bytes to tell a placeable WMF, which has a 22-byte header before
// the standard one.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
// Compared with the 32-bit field at offset 40, together with a record type of 1 at offset 0, to
// recognise EMF.
constexpr quint32 EmfSignature = 0x464D4520;
// A window-to-viewport scale beyond this is taken as this: no real picture
// magnifies a logical unit a hundred thousand times.
constexpr double MaxPageScale = 1e5;
// The drawing work one decode may do, in canvas pixels touched (a record
// costs at least MinRecordWork): the canvas painted this many times over, or
// WorkFloor pixels for small canvases. Past it the picture is refused, so no
// file can keep the decoder busy for long.
// A point costs about as much as 64 pixels of a fill, a character's outline
// as 4096. On this machine a budget's worth of drawing takes about a second.
constexpr double CanvasesOfWork = 64;
// Floor of the budget. A 100 by 100 canvas would get only 64 * 10000 = 640000 from CanvasesOfWork,
// so it gets these 67108864 instead. From 1024 by 1024 upwards the canvas product is the larger of
// the two.
constexpr double WorkFloor = 64.0 * 1024 * 1024;
// Added by charge() on every call, so even drawings that touch no pixels use up the budget in the
// end.
constexpr double MinRecordWork = 16;
constexpr double WorkPerPoint = 64;
constexpr double WorkPerCharacter = 4096;

// Every refusal during decoding goes through here and throws Failure with one shared message
// prefix.
[[noreturn]] void metafileFailure(const QString& what)
{
    throw Failure(QStringLiteral("Cannot decode metafile: %1").arg(what));
}

// A file cut short or with a broken record is a damaged picture, not a smaller one.
void requireEndRecord(bool ended)
{
    if (!ended)
        metafileFailure(QStringLiteral("records end without the end-of-file record"));
}

// Little-endian fields of one record; reads past its end give 0, so a short
// record draws nonsense at worst, never reads outside the file.
class Fields {
public:
    // Only views the bytes. The buffer of the file or record must outlive the Fields.
    Fields(const uchar* data, qsizetype size) : m_data(data), m_size(size) {}
    qsizetype size() const { return m_size; }
    // Checks in 64 bits and rejects negative offsets and lengths. Every getter below calls it
    // before touching memory.
    bool has(qint64 offset, qint64 length) const { return offset >= 0 && length >= 0 && offset + length <= m_size; }
    quint16 u16(qint64 at) const { return has(at, 2) ? qFromLittleEndian<quint16>(m_data + at) : 0; }
    qint16 i16(qint64 at) const { return qint16(u16(at)); }
    quint32 u32(qint64 at) const { return has(at, 4) ? qFromLittleEndian<quint32>(m_data + at) : 0; }
    qint32 i32(qint64 at) const { return qint32(u32(at)); }
    // Reinterprets the four little-endian bytes as a float through memcpy. A field past the end
    // reads as 0.0f.
    float f32(qint64 at) const
    {
        const quint32 bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Gives an empty array, never a partial one, when the range runs past the record.
    QByteArray bytes(qint64 at, qint64 length) const
    {
        return has(at, length) ? QByteArray(reinterpret_cast<const char*>(m_data + at), length) : QByteArray();
    }
    const uchar* data() const { return m_data; }

private:
    const uchar* m_data;
    qsizetype m_size;
};

// Red is the low byte, then green, then blue. The top byte is ignored.
QColor colourRef(quint32 value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// Font as the records give it. height is in logical units and text() uses its absolute value as a
// pixel size.
struct FontSpec {
    double height = 12;
    int escapement = 0; // tenths of a degree, anticlockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

// One slot of the object table; objects we do not draw with still hold a slot.
struct GdiObject {
    // Tells selectObject which DcState member this object replaces. Other objects replace nothing.
    enum class Kind { Other, Pen, Brush, Font } kind = Kind::Other;
    QPen pen;
    QBrush brush;
    FontSpec font;

    static GdiObject other() { return {}; }
    static GdiObject of(const QPen& pen) { GdiObject o; o.kind = Kind::Pen; o.pen = pen; return o; }
    static GdiObject of(const QBrush& brush) { GdiObject o; o.kind = Kind::Brush; o.brush = brush; return o; }
    static GdiObject of(const FontSpec& font) { GdiObject o; o.kind = Kind::Font; o.font = font; return o; }
};

// The state that save() copies whole and restore() brings back whole. Because the mapping fields
// are part of it, restore must reapply the painter transform.
struct DcState {
    // A width of 0 makes this a cosmetic one-pixel black pen until a record selects another.
    QPen pen{QColor(Qt::black), 0};
    QBrush brush{QColor(Qt::white)};
    FontSpec font;
    QColor textColour{Qt::black};
    QColor backgroundColour{Qt::white};
    // Read only by text(), which paints a box behind the text when it is true.
    bool opaqueBackground = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint32 textAlign = 0;
    QPointF position;
    // pageTransform uses the extents only for modes 7 and 8. Every other mode goes through the
    // scale set by setPageMapping.
    int mapMode = 1;
    QPointF windowOrigin;
    QSizeF windowExtent{1, 1};
    QPointF viewportOrigin;
    QSizeF viewportExtent{1, 1};
    // Applied first to every point, before the page mapping and the canvas transform.
    QTransform world;
};

// The low four bits choose the style. 5 gives no pen, 1 to 4 give dashes and dots, and any other
// value gives a solid line.
QPen makePen(quint32 style, double width, QColor colour)
{
    if ((style & 0x0F) == 5)
        return QPen(Qt::NoPen);
    QPen pen(colour);
    // Widths 0 and 1 are one device pixel in GDI, whatever the scale.
    pen.setWidthF(width <= 1 ? 0 : width);
    // A width of 0 or 1 gives a one-pixel cosmetic pen. A width of 3 stays 3 logical units and
    // scales with the transform.
    pen.setCosmetic(width <= 1);
    switch (style & 0x0F) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
    }
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Style 0 is solid and style 2 is hatched. Any other style, 1 included, draws no fill.
QBrush makeBrush(quint32 style, QColor colour, quint32 hatch)
{
    switch (style) {
    case 0: return QBrush(colour);
    case 2: {
        // Hatch indexes 0 to 5. A larger index falls back to a solid fill in the hatch colour.
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(colour, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    default: return QBrush(Qt::NoBrush);
    }
}

// Indexes 0 to 4 run from white through three greys to black. Anything else, 5 included, is no
// brush.
QBrush stockBrush(int index)
{
    switch (index) {
    case 0: return QBrush(Qt::white);
    case 1: return QBrush(QColor(192, 192, 192));
    case 2: return QBrush(QColor(128, 128, 128));
    case 3: return QBrush(QColor(64, 64, 64));
    case 4: return QBrush(Qt::black);
    default: return QBrush(Qt::NoBrush);
    }
}

// A device-independent bitmap (header, colours, pixels) as Qt's BMP reader
// takes it: behind a file header.
QImage decodeDib(const QByteArray& info, const QByteArray& bits)
{
    // Anything shorter than the smallest, 12-byte, header cannot hold a DIB.
    if (info.size() < 12)
        return {};
    const auto* header = reinterpret_cast<const uchar*>(info.constData());
    // The header's own size must fit inside info. Otherwise the bitmap is skipped.
    const quint32 headerSize = qFromLittleEndian<quint32>(header);
    if (headerSize < 12 || headerSize > quint32(info.size()))
        return {};
    // Builds the 14-byte BMP file header. After the two letters, the first four bytes of
    // fileHeader land at file offset 2 (total size), and its last four at offset 10 (pixel
    // offset). The reserved words between them stay zero.
    QByteArray file("BM");
    // The pixels are placed right after the header and colour table, so their offset is 14 plus
    // the size of info.
    const quint32 total = quint32(14 + info.size() + bits.size());
    const quint32 pixelOffset = quint32(14 + info.size());
    uchar fileHeader[12] = {};
    qToLittleEndian<quint32>(total, fileHeader);
    qToLittleEndian<quint32>(pixelOffset, fileHeader + 8);
    file.append(reinterpret_cast<const char*>(fileHeader), 12);
    file.append(info);
    file.append(bits);
    try {
        return decodeBmp(file, {});
    } catch (const Failure&) {
        return {}; // a broken bitmap inside a picture is skipped, as GDI would
    }
}

// Size of the header and colour table at the start of a packed DIB.
qint64 dibInfoSize(const Fields& f, qint64 at)
{
    // A 12-byte core header has 3-byte colour entries, and 2^bitCount of them for 8 bits or fewer.
    // For example, 8 bits gives 12 + 768 = 780.
    const quint32 headerSize = f.u32(at);
    if (headerSize == 12) {
        const int bitCount = f.u16(at + 10);
        return 12 + (bitCount <= 8 ? 3 * (qint64(1) << bitCount) : 0);
    }
    // -1 marks a header size that is not understood. Both callers then skip the bitmap.
    if (headerSize < 40)
        return -1;
    const int bitCount = f.u16(at + 14);
    const quint32 compression = f.u32(at + 16);
    // A colour count of 0 with 8 bits or fewer means the full table, and counts above 256 are cut
    // to 256. For example, a 4-bit 40-byte header with count 0 gives 40 + 4 * 16 = 104.
    qint64 colours = f.u32(at + 32);
    if (colours == 0 && bitCount <= 8)
        colours = qint64(1) << bitCount;
    if (colours > 256 && bitCount <= 8)
        colours = 256;
    // Deep bitmaps with a table of more than 4096 colours are skipped, which also bounds the size
    // computed below.
    if (bitCount > 8 && colours > 4096)
        return -1;
    qint64 size = headerSize + 4 * colours;
    // A 40-byte header with compression 3 or 6 is followed by three or four 32-bit masks, that is
    // 12 or 16 bytes.
    if (headerSize == 40 && (compression == 3 || compression == 6))
        size += compression == 3 ? 12 : 16;
    return size;
}

// Clips a closed polygon to a rectangle (Sutherland-Hodgman): what lies
// outside becomes part of the rectangle's border.
QPolygonF clipPolygon(const QPolygonF& polygon, const QRectF& clip)
{
    // Each pass clips against one side and feeds the next, so the result lies inside all four. An
    // empty polygon stays empty.
    QPolygonF result = polygon;
    // One pass per side: inside(p) and the crossing of the side between a and b.
    const auto pass = [&result](auto inside, auto cross) {
        // Once a pass has removed everything, the later passes have nothing to clip.
        if (result.isEmpty())
            return;
        QPolygonF out;
        out.reserve(result.size() + 4);
        // Starting from the last point brings the closing edge, from last back to first, into the
        // pass.
        QPointF previous = result.last();
        for (const QPointF& current : std::as_const(result)) {
            if (inside(current)) {
                if (!inside(previous))
                    out.append(cross(previous, current));
                out.append(current);
            } else if (inside(previous)) {
                out.append(cross(previous, current));
            }
            previous = current;
        }
        result = out;
    };
    // Only called for an edge whose ends lie on opposite sides of x, so their x values differ and
    // the division is defined. For example, from (-2,0) to (2,4) at x = 0 gives (0,2).
    const auto atX = [](QPointF a, QPointF b, double x) {
        return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
    const auto atY = [](QPointF a, QPointF b, double y) {
        return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
    // Left, right, top and bottom in turn. Points on a side count as inside.
    pass([&](QPointF p) { return p.x() >= clip.left(); }, [&](QPointF a, QPointF b) { return atX(a, b, clip.left()); });
    pass([&](QPointF p) { return p.x() <= clip.right(); }, [&](QPointF a, QPointF b) { return atX(a, b, clip.right()); });
    pass([&](QPointF p) { return p.y() >= clip.top(); }, [&](QPointF a, QPointF b) { return atY(a, b, clip.top()); });
    pass([&](QPointF p) { return p.y() <= clip.bottom(); }, [&](QPointF a, QPointF b) { return atY(a, b, clip.bottom()); });
    return result;
}

// Clips an open polyline to a rectangle (Liang-Barsky per segment): the
// visible runs, each a polyline of its own.
QList<QPolygonF> clipPolyline(const QPolygonF& line, const QRectF& clip)
{
    // Consecutive visible segments join into one run. A run is broken wherever a segment leaves
    // the clip or misses it.
    QList<QPolygonF> runs;
    QPolygonF run;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i];
        const QPointF d = line[i + 1] - a;
        // t0 and t1 bound the visible part of the segment as fractions of its length. Each side
        // can only narrow them, and t0 > t1 means the segment misses.
        double t0 = 0, t1 = 1;
        const auto edge = [&](double p, double q) {
            // A segment parallel to this side is kept only if it lies on the inside of it.
            if (p == 0)
                return q >= 0;
            const double t = q / p;
            if (p < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            return t0 <= t1;
        };
        const bool visible = edge(-d.x(), a.x() - clip.left()) && edge(d.x(), clip.right() - a.x())
                             && edge(-d.y(), a.y() - clip.top()) && edge(d.y(), clip.bottom() - a.y());
        // A segment that misses ends the current run. A run with a single point is dropped.
        if (!visible) {
            if (run.size() > 1)
                runs.append(run);
            run.clear();
            continue;
        }
        const QPointF from = a + d * t0;
        // A new run starts when there is none yet or when the segment enters from outside (t0 >
        // 0). Otherwise the segment carries on from the point it shares with the previous one.
        if (run.isEmpty() || t0 > 0) {
            if (run.size() > 1)
                runs.append(run);
            run = QPolygonF{from};
        }
        run.append(a + d * t1);
        // The segment leaves the clip, so the run ends here. For example, (0,0) to (10,0) against
        // a right edge at 5 gives t1 = 0.5, and the run ends at (5,0).
        if (t1 < 1) {
            runs.append(run);
            run.clear();
        }
    }
    // The last run, if it has at least two points.
    if (run.size() > 1)
        runs.append(run);
    return runs;
}

// A forged mapping can produce infinite or NaN rectangles. Callers skip such shapes before testing
// them against the canvas.
bool isFinite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Plays records onto a painter. Shared by both formats; the WMF and EMF
// readers below translate their records into these calls.
//
// Every shape is placed on the canvas before Qt draws it: one that misses
// the canvas is skipped, one of ordinary size is drawn as it is, and one
// that reaches far beyond the canvas (a forged mapping can make an ellipse
// billions of pixels tall, which Qt's rasteriser walks line by line) is
// flattened, cut to the canvas and drawn in canvas pixels. Each drawing
// costs the pixels it touches from the decode's work budget.
class Player {
public:
    // logicalToCanvas is the fixed last stage of every painter transform. For WMF it is the
    // identity, for EMF the device-to-canvas scale.
    Player(QPainter& painter, QTransform logicalToCanvas, QSize canvas)
        : m_painter(painter), m_canvas(logicalToCanvas), m_canvasRect(QPointF(0, 0), QSizeF(canvas))
    {
        const double side = std::max(canvas.width(), canvas.height());
        // Shapes inside four canvas sides in every direction are left to Qt. For 800 by 600 that
        // is from (-3200,-3200) to (4000,3800).
        m_ordinaryRect = m_canvasRect.adjusted(-4 * side, -4 * side, 4 * side, 4 * side);
        // Pen widths are capped at twice the diagonal plus 2. For 800 by 600 that is 2 * 1000 + 2
        // = 2002 pixels.
        m_maxPenWidth = 2 * std::hypot(canvas.width(), canvas.height()) + 2;
        // For 800 by 600 the canvas product is 64 * 480000 = 30720000, below WorkFloor, so the
        // budget is 67108864.
        m_workBudget = std::max(WorkFloor, CanvasesOfWork * canvas.width() * canvas.height());
        // Gives the painter the default state's transform before any record is played.
        applyTransform();
    }

    DcState& state() { return m_state; }

    // Points go through world first, then the page mapping, then the canvas transform. The painter
    // keeps its own copy, so every change to the mapping fields or to world must be followed by
    // this call.
    void applyTransform()
    {
        m_painter.setTransform(m_state.world * pageTransform() * m_canvas);
    }

    // Window-to-viewport mapping (EMF only; WMF maps the window to the canvas).
    void setPageMapping(QTransform pageForMapMode) { m_pageForMapMode = pageForMapMode; }
    // false (WMF) maps the window straight onto m_windowTarget. true (EMF) goes through the
    // viewport fields and the map mode.
    bool usesPageMapping = false;

    // A point p becomes (p - window origin) * scale + viewport origin, and a zero window extent
    // scales that axis by 1.
    QTransform pageTransform() const
    {
        if (!usesPageMapping)
            return windowToCanvasTransform();
        const DcState& s = m_state;
        QTransform t;
        t.translate(s.viewportOrigin.x(), s.viewportOrigin.y());
        // Isotropic example: window 100 by 100 and viewport 400 by 200 give sx 4 and sy 2, and
        // both become 2.
        if (s.mapMode == 7 || s.mapMode == 8) {
            double sx = s.windowExtent.width() != 0 ? s.viewportExtent.width() / s.windowExtent.width() : 1;
            double sy = s.windowExtent.height() != 0 ? s.viewportExtent.height() / s.windowExtent.height() : 1;
            if (s.mapMode == 7) { // isotropic: the smaller scale on both axes, keeping the signs
                const double m = std::min(std::abs(sx), std::abs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            // Clamped, so a tiny window extent cannot blow a logical unit up to a huge size.
            t.scale(std::clamp(sx, -MaxPageScale, MaxPageScale), std::clamp(sy, -MaxPageScale, MaxPageScale));
        } else {
            // Other modes use the fixed scale from setPageMapping. It is applied after the window
            // origin is removed and before the viewport origin is added.
            t = m_pageForMapMode * t;
        }
        t.translate(-s.windowOrigin.x(), -s.windowOrigin.y());
        return t;
    }

    // Maps the window origin to (0,0) and the extent onto m_windowTarget, and a negative extent
    // flips that axis. Example: origin (100,50), extent 200 by 100, target 800 by 400, then
    // (150,75) goes to (200,100).
    QTransform windowToCanvasTransform() const
    {
        const DcState& s = m_state;
        QTransform t;
        const double w = s.windowExtent.width() != 0 ? s.windowExtent.width() : 1;
        const double h = s.windowExtent.height() != 0 ? s.windowExtent.height() : 1;
        t.scale(m_windowTarget.width() / w, m_windowTarget.height() / h);
        t.translate(-s.windowOrigin.x(), -s.windowOrigin.y());
        return t;
    }
    // playWmf sets this to the canvas size. EMF leaves it at 1 by 1, and it is not read there
    // because usesPageMapping is true.
    QSizeF m_windowTarget{1, 1};

    // Object table.
    void setTableSize(int size) { m_objects.assign(size_t(std::max(0, size)), std::nullopt); }
    // Takes the lowest empty slot, so indexes match the order in which records create and delete
    // objects. With every slot taken, the object is dropped.
    void addObject(GdiObject object)
    {
        // WMF: the lowest free slot.
        for (auto& slot : m_objects) {
            if (!slot) {
                slot = std::move(object);
                return;
            }
        }
    }
    // EMF names the slot. The object replaces whatever is there, and indexes beyond the table are
    // ignored.
    void putObject(quint32 index, GdiObject object)
    {
        if (index < m_objects.size())
            m_objects[index] = std::move(object);
    }
    // Frees the slot for the next addObject. The state keeps what was selected from it, because
    // selection copies.
    void deleteObject(quint32 index)
    {
        if (index < m_objects.size())
            m_objects[index].reset();
    }
    // Copies the pen, brush or font into the state. Empty slots, out-of-range indexes and Other
    // objects change nothing.
    void selectObject(quint32 index)
    {
        if (index >= m_objects.size() || !m_objects[index])
            return;
        const GdiObject& object = *m_objects[index];
        switch (object.kind) {
        case GdiObject::Kind::Pen: m_state.pen = object.pen; break;
        case GdiObject::Kind::Brush: m_state.brush = object.brush; break;
        case GdiObject::Kind::Font: m_state.font = object.font; break;
        case GdiObject::Kind::Other: break;
        }
    }
    // 0 to 5 select brushes (5 is no brush), 6 and 7 one-pixel white and black pens, and 8 no pen.
    // Other indexes change nothing.
    void selectStockObject(quint32 index)
    {
        if (index <= 5)
            m_state.brush = stockBrush(int(index));
        else if (index == 6)
            m_state.pen = makePen(0, 0, Qt::white);
        else if (index == 7)
            m_state.pen = makePen(0, 0, Qt::black);
        else if (index == 8)
            m_state.pen = QPen(Qt::NoPen);
    }

    // Beyond MaxSavedStates the save is dropped, and a later restore brings back an older state.
    void save()
    {
        if (m_saved.size() < MaxSavedStates)
            m_saved.push_back(m_state);
    }
    // A negative value counts back from the top. With 3 saved, -1 restores entry 2 and keeps 2. A
    // positive value is an absolute depth: 1 restores entry 0 and empties the stack. 0 and depths
    // above the stack are ignored.
    void restore(int which)
    {
        if (m_saved.empty())
            return;
        qsizetype keep;
        if (which < 0)
            keep = std::max<qsizetype>(0, qsizetype(m_saved.size()) + which);
        else if (which > 0 && qsizetype(which) <= qsizetype(m_saved.size()))
            keep = which - 1;
        else
            return;
        m_state = m_saved[size_t(keep)];
        m_saved.resize(size_t(keep));
        // The restored state may hold a different mapping or world.
        applyTransform();
    }

    // Path bracket (EMF).
    void beginPath()
    {
        // Until endPath, shapes are collected into m_path instead of being drawn. An open bracket
        // is thrown away.
        m_path = QPainterPath();
        m_path->setFillRule(m_state.fillRule);
    }
    // Hands the collected path to drawPath. Ending with no open bracket leaves nothing to draw.
    void endPath() { m_pathDone = m_path; m_path.reset(); }
    void closeFigure()
    {
        if (m_path)
            m_path->closeSubpath();
    }
    // Uses the path up, so a second draw without a new bracket does nothing. The fill rule is the
    // one current at drawing time.
    void drawPath(bool fill, bool stroke)
    {
        if (!m_pathDone)
            return;
        const QPainterPath path = *m_pathDone;
        // Cleared before drawing, so nothing is left over if drawing throws because the budget ran
        // out.
        m_pathDone.reset();
        QPainterPath shape = path;
        shape.setFillRule(m_state.fillRule);
        drawPathShape(shape, stroke ? m_state.pen : QPen(Qt::NoPen), fill ? m_state.brush : QBrush(Qt::NoBrush));
    }

    // Also starts a new figure inside a path bracket.
    void moveTo(QPointF p)
    {
        m_state.position = p;
        if (m_path)
            m_path->moveTo(p);
    }
    void lineTo(QPointF p)
    {
        if (m_path) {
            // A path that has no figure yet starts at the current position, as a plain line would.
            if (m_path->elementCount() == 0)
                m_path->moveTo(m_state.position);
            m_path->lineTo(p);
        } else {
            // Outside a bracket, the line's normalised box is what drawShape tests against the
            // canvas. Its makePath gives the same segment for cutting.
            const QLineF line(m_state.position, p);
            drawShape(QRectF(line.p1(), line.p2()).normalized(), m_state.pen, Qt::NoBrush,
                      [&] { m_painter.drawLine(line); },
                      [&] {
                          QPainterPath path;
                          path.moveTo(line.p1());
                          path.lineTo(line.p2());
                          return path;
                      });
        }
        m_state.position = p;
    }
    // fromCurrent draws from the current position through the points and leaves the position at
    // the last point. Otherwise the points stand alone and the position is not moved.
    void polyline(const QPolygonF& points, bool fromCurrent)
    {
        if (points.isEmpty())
            return;
        if (m_path) {
            if (fromCurrent) {
                if (m_path->elementCount() == 0)
                    m_path->moveTo(m_state.position);
            } else {
                m_path->moveTo(points.first());
            }
            for (const QPointF& p : points)
                m_path->lineTo(p);
        } else {
            // Each point is charged before drawing, whether or not the line reaches the canvas.
            const QPolygonF line = fromCurrent ? QPolygonF(QPolygonF{m_state.position} + points) : points;
            charge(WorkPerPoint * double(line.size()));
            drawShape(line.boundingRect(), m_state.pen, Qt::NoBrush, [&] { m_painter.drawPolyline(line); },
                      [&] {
                          QPainterPath path;
                          path.addPolygon(line);
                          return path;
                      });
        }
        if (fromCurrent)
            m_state.position = points.last();
    }
    // After the start point, control points are taken three at a time, and a tail short of three
    // is ignored. Example: 7 points without fromCurrent start at point 0, with curves through 1 to
    // 3 and 4 to 6.
    void bezier(const QPolygonF& points, bool fromCurrent)
    {
        QPainterPath path;
        qsizetype i = 0;
        if (fromCurrent) {
            path.moveTo(m_state.position);
        } else {
            if (points.isEmpty())
                return;
            path.moveTo(points[0]);
            i = 1;
        }
        // With fromCurrent the triples start at index 0, since the start is the current position.
        for (; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
        // The position moves only if at least one curve was added.
        if (fromCurrent && path.elementCount() > 1)
            m_state.position = path.currentPosition();
        if (m_path) {
            m_path->addPath(path);
            return;
        }
        drawPathShape(path, m_state.pen, Qt::NoBrush);
    }
    // Fewer than two points draw nothing. The polygon is closed and filled with the current fill
    // rule.
    void polygon(const QPolygonF& points)
    {
        if (points.size() < 2)
            return;
        if (m_path) {
            m_path->addPolygon(points);
            m_path->closeSubpath();
            return;
        }
        charge(WorkPerPoint * double(points.size()));
        drawShape(points.boundingRect(), m_state.pen, m_state.brush,
                  [&] { m_painter.drawPolygon(points, m_state.fillRule); },
                  [&] {
                      QPainterPath path;
                      path.setFillRule(m_state.fillRule);
                      path.addPolygon(points);
                      path.closeSubpath();
                      return path;
                  });
    }
    // All polygons go into one path under one fill rule, so overlaps can cut holes, which separate
    // drawings would not.
    void polyPolygon(const std::vector<QPolygonF>& polygons)
    {
        QPainterPath path;
        path.setFillRule(m_state.fillRule);
        for (const QPolygonF& polygon : polygons) {
            path.addPolygon(polygon);
            path.closeSubpath();
        }
        if (m_path) {
            m_path->addPath(path);
            return;
        }
        drawPathShape(path, m_state.pen, m_state.brush);
    }
    void rectangle(const QRectF& rect)
    {
        if (m_path) {
            m_path->addRect(rect.normalized());
            return;
        }
        const QRectF r = rect.normalized();
        drawShape(r, m_state.pen, m_state.brush, [&] { m_painter.drawRect(r); },
                  [&] {
                      QPainterPath path;
                      path.addRect(r);
                      return path;
                  });
    }
    // The corner size is the full width and height of the corner ellipse, and it is halved into
    // Qt's radii.
    void roundRect(const QRectF& rect, QSizeF corner)
    {
        const QRectF r = rect.normalized();
        // Absolute values, since a negative corner size from the file would not make a valid
        // radius.
        const double rx = std::abs(corner.width()) / 2;
        const double ry = std::abs(corner.height()) / 2;
        drawShape(r, m_state.pen, m_state.brush, [&] { m_painter.drawRoundedRect(r, rx, ry); },
                  [&] {
                      QPainterPath path;
                      path.addRoundedRect(r, rx, ry);
                      return path;
                  });
    }
    void ellipse(const QRectF& rect)
    {
        if (m_path) {
            m_path->addEllipse(rect.normalized());
            return;
        }
        const QRectF r = rect.normalized();
        drawShape(r, m_state.pen, m_state.brush, [&] { m_painter.drawEllipse(r); },
                  [&] {
                      QPainterPath path;
                      path.addEllipse(r);
                      return path;
                  });
    }
    // Fills with the given brush and no pen. Text backgrounds and brush fills use it with colours
    // from the state.
    void fillRect(const QRectF& rect, const QBrush& brush)
    {
        const QRectF r = rect.normalized();
        drawShape(r, Qt::NoPen, brush, [&] { m_painter.fillRect(r, brush); },
                  [&] {
                      QPainterPath path;
                      path.addRect(r);
                      return path;
                  });
    }
    // sourceFromBottom: the source rectangle counts rows from the bottom, as
    // it does for bottom-up DIBs drawn with the DIB calls.
    void drawBitmap(const QRectF& target, const QImage& image, QRectF source, bool sourceFromBottom)
    {
        // A bitmap that failed to decode is skipped without drawing anything.
        if (image.isNull())
            return;
        // An empty source means the whole bitmap. With sourceFromBottom, an image 100 high and a
        // source top of 10 and height 20 gives a top of 70.
        if (source.isEmpty())
            source = image.rect();
        else if (sourceFromBottom)
            source.moveTop(image.height() - source.top() - source.height());
        // The painter transform is the full logical-to-canvas mapping that applyTransform set.
        const QTransform t = m_painter.transform();
        const QRectF device = t.mapRect(target.normalized());
        if (!isFinite(device) || !device.intersects(m_canvasRect))
            return;
        const QRectF touched = device & m_canvasRect;
        // Charges the canvas pixels covered plus every source pixel, since the whole bitmap was
        // decoded.
        charge(touched.width() * touched.height() + double(image.width()) * image.height());
        // A transform that cannot be inverted cannot map the canvas back, so such bitmaps are
        // drawn as they are.
        if (m_ordinaryRect.contains(device) || !t.isInvertible()) {
            m_painter.drawImage(target, image, source);
            return;
        }
        // Only the part of the bitmap that lands on the canvas, with its share of the source.
        const QRectF whole = target.normalized();
        // The canvas, with a 2-pixel margin, mapped back into logical units and cut with the
        // target. Only this part is drawn.
        const QRectF part = whole & t.inverted().mapRect(m_canvasRect.adjusted(-2, -2, 2, 2));
        if (part.isEmpty())
            return;
        // Source pixels per logical unit. The part's offset and size scale by them to give the
        // matching source rectangle.
        const double fx = source.width() / whole.width();
        const double fy = source.height() / whole.height();
        m_painter.drawImage(part, image,
                            QRectF(source.x() + (part.x() - whole.x()) * fx, source.y() + (part.y() - whole.y()) * fy,
                                   part.width() * fx, part.height() * fy));
    }

    // Text is placed in logical units and drawn as outline paths, under the same mapping as the
    // shapes.
    void text(QPointF reference, const QString& text, bool usePosition)
    {
        if (text.isEmpty())
            return;
        // Charged per character before any font work.
        charge(WorkPerCharacter * double(text.size()));
        const DcState& s = m_state;
        // An empty face name falls back to a fixed family.
        QFont font(s.font.face.isEmpty() ? QStringLiteral("DejaVu Sans") : s.font.face);
        // A height of -16 gives 16 pixels, and 0 gives 12. The result is clamped to 1 to
        // MaxFontPixels.
        font.setPixelSize(int(std::clamp(std::abs(s.font.height) > 0 ? std::abs(s.font.height) : 12.0, 1.0,
                                         MaxFontPixels)));
        // GDI and Qt 6 share the 1 to 1000 weight scale (400 normal, 700 bold).
        font.setWeight(QFont::Weight(std::clamp(s.font.weight > 0 ? s.font.weight : 400, 1, 1000)));
        font.setItalic(s.font.italic);
        font.setUnderline(s.font.underline);
        font.setStrikeOut(s.font.strikeOut);
        const QFontMetricsF metrics(font);
        const double width = metrics.horizontalAdvance(text);
        // With alignment bit 1 and usePosition, the text starts at the current position instead of
        // the reference point.
        const QPointF origin = (s.textAlign & 1) && usePosition ? s.position : reference;
        // Horizontal shift: the whole advance for right alignment, half of it for centre, none for
        // left.
        double dx = 0;
        switch (s.textAlign & 6) {
        case 2: dx = -width; break;  // right
        case 6: dx = -width / 2; break; // centre
        default: break;
        }
        // An outline is placed by its baseline. Top alignment lowers it by the ascent, bits 8 and
        // 16 together keep the baseline, and bit 8 alone raises it by the descent.
        double dy = metrics.ascent(); // top
        if ((s.textAlign & 24) == 24)
            dy = 0; // baseline
        else if (s.textAlign & 8)
            dy = -metrics.descent(); // bottom
        // Alignment offsets are applied inside this placement, so rotated text turns about its
        // reference point.
        QTransform place = QTransform::fromTranslate(origin.x(), origin.y());
        // Escapement turns anticlockwise on screen; with y growing downwards that is a negative angle.
        if (s.font.escapement != 0)
            place.rotate(-double(s.font.escapement) / 10.0);
        // The box spans the advance and the full height of the line, and is drawn under the text
        // in the same placement.
        if (s.opaqueBackground) {
            QPainterPath box;
            box.addRect(QRectF(dx, dy - metrics.ascent(), width, metrics.height()));
            drawPathShape(place.map(box), Qt::NoPen, s.backgroundColour);
        }
        // Text goes through outlines, not the glyph cache: a forged font size
        // or mapping can ask for glyph bitmaps larger than FreeType's
        // rasteriser takes, which Qt does not survive.
        QPainterPath outline;
        // dx and dy are in the rotated frame, before place maps them.
        outline.addText(QPointF(dx, dy), font, text);
        drawPathShape(place.map(outline), Qt::NoPen, s.textColour);
        // Advances the position by the text's width so the next update-position text follows it.
        if ((s.textAlign & 1) && usePosition)
            m_state.position = origin + QPointF(width, 0);
    }

private:
    // The work of one drawing; past the budget the picture is refused.
    void charge(double work)
    {
        // Adds up across the whole decode. Past the budget the picture is refused. With 800 by 600
        // the message reports 67108864 / 480000 = 139 times.
        m_work += MinRecordWork + work;
        if (m_work > m_workBudget)
            metafileFailure(QStringLiteral("drawing it would paint the picture more than %1 times over")
                                .arg(qint64(m_workBudget / (m_canvasRect.width() * m_canvasRect.height()))));
    }

    // A pen's width on the canvas.
    static double devicePenWidth(const QPen& pen, const QTransform& t)
    {
        if (pen.style() == Qt::NoPen)
            return 0;
        // A cosmetic or zero-width pen is its own width in pixels, and one pixel when that width
        // is 0.
        const double width = pen.widthF() > 0 ? pen.widthF() : 1;
        if (pen.isCosmetic() || pen.widthF() <= 0)
            return width;
        // Otherwise the width scales by the longer axis of the transform. Width 3 under a scale of
        // 2 by 5 gives 15.
        return width * std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    }

    // Paths go through the same canvas test as the plain shapes. Their control-point box encloses
    // all curves.
    void drawPathShape(const QPainterPath& path, const QPen& pen, const QBrush& brush)
    {
        // One point's work per path element, on top of the pixels drawShape charges.
        charge(WorkPerPoint * double(path.elementCount()));
        drawShape(path.controlPointRect(), pen, brush, [&] { m_painter.drawPath(path); }, [&] { return path; });
    }

    // Draws a shape given in logical units with pen and brush: ordinary()
    // draws it as it is; a shape reaching far past the canvas is drawn from
    // makePath() cut to the canvas.
    template <typename Ordinary, typename MakePath>
    void drawShape(const QRectF& bounds, const QPen& pen, const QBrush& brush, Ordinary ordinary, MakePath makePath)
    {
        // The painter's transform at the time of the call, the same one the ordinary drawing will
        // use.
        const QTransform t = m_painter.transform();
        const double penWidth = devicePenWidth(pen, t);
        // Half the capped pen width plus one pixel, added around the box so wide strokes count as
        // touching the canvas.
        const double reach = std::min(penWidth, m_maxPenWidth) / 2 + 1;
        const QRectF device = t.mapRect(bounds).adjusted(-reach, -reach, reach, reach);
        // A shape that misses the canvas is neither charged for pixels nor drawn.
        if (!isFinite(device) || !device.intersects(m_canvasRect))
            return;
        const QRectF touched = device & m_canvasRect;
        // A filled shape covering an 800 by 600 canvas costs 480000. Stroked only, with a 2-pixel
        // pen, it costs 800 * 2 = 1600.
        double work = touched.width() * touched.height();
        if (brush.style() == Qt::NoBrush) // a stroke touches its outline, not what it encloses
            work = std::min(work, std::max(touched.width(), touched.height())
                                      * std::max(1.0, std::min(penWidth, m_maxPenWidth)));
        charge(work);
        // Qt draws the shape itself only when it stays near the canvas and its pen is not over the
        // cap.
        if (m_ordinaryRect.contains(device) && penWidth <= m_maxPenWidth) {
            m_painter.setPen(pen);
            m_painter.setBrush(brush);
            ordinary();
            return;
        }
        // Otherwise the path is rebuilt in canvas pixels and cut.
        drawCut(makePath(), t, pen, brush, penWidth);
    }

    // The shape flattened in canvas pixels and cut to the canvas, with a
    // margin wider than half the pen: the cut edges never show. A pen wider
    // than the canvas's diagonal twice over covers it alike and is drawn that wide.
    void drawCut(const QPainterPath& shape, const QTransform& t, QPen pen, const QBrush& brush, double penWidth)
    {
        // A pen above the cap is drawn at the cap, which still covers the whole canvas.
        const double drawnWidth = std::min(penWidth, m_maxPenWidth);
        // The clip extends past the canvas by more than half the pen, so strokes along the cut
        // edges fall outside the canvas.
        const double margin = drawnWidth / 2 + 2;
        const QRectF clip = m_canvasRect.adjusted(-margin, -margin, margin, margin);
        QPainterPath fill;
        fill.setFillRule(shape.fillRule());
        QPainterPath outline;
        const bool filled = brush.style() != Qt::NoBrush;
        const bool stroked = pen.style() != Qt::NoPen;
        // Flattens curves into polygons already mapped through t, so everything after this is in
        // canvas pixels.
        for (const QPolygonF& polygon : shape.toSubpathPolygons(t)) {
            charge(WorkPerPoint * double(polygon.size()));
            if (filled)
                fill.addPolygon(clipPolygon(polygon, clip));
            if (!stroked)
                continue;
            // Closed subpaths are clipped as polygons. Open ones are clipped as polylines, so the
            // clip border is not stroked as if it were part of the line.
            if (polygon.size() > 2 && polygon.isClosed()) {
                outline.addPolygon(clipPolygon(polygon, clip));
                outline.closeSubpath();
            } else {
                for (const QPolygonF& run : clipPolyline(polygon, clip))
                    outline.addPolygon(run);
            }
        }
        m_painter.save();
        // The polygons already hold canvas pixels. The painter's own transform is restored
        // afterwards.
        m_painter.resetTransform();
        // The pen width was in logical units; here it becomes the capped width in pixels.
        if (!pen.isCosmetic() && pen.widthF() > 0)
            pen.setWidthF(drawnWidth);
        if (!fill.isEmpty())
            m_painter.fillPath(fill, brush);
        if (!outline.isEmpty())
            m_painter.strokePath(outline, pen);
        m_painter.restore();
    }

    QPainter& m_painter;
    QTransform m_canvas;
    QRectF m_canvasRect;
    QRectF m_ordinaryRect; // shapes inside it are drawn as they are
    // Set once in the constructor, from the canvas diagonal.
    double m_maxPenWidth = 0;
    // Running total for charge(), never reset during one decode.
    double m_work = 0;
    double m_workBudget = 0;
    // Fixed scale for map modes other than 7 and 8, recomputed whenever the mode changes.
    QTransform m_pageForMapMode;
    DcState m_state;
    // Stack for save() and restore(), holding at most MaxSavedStates entries.
    std::vector<DcState> m_saved;
    // Indexed by object number. An empty optional is a free slot, and a filled one may still be an
    // Other object.
    std::vector<std::optional<GdiObject>> m_objects;
    // Set only while a path bracket is open. Shapes added while it is set go into it and are not
    // drawn.
    std::optional<QPainterPath> m_path;
    // The finished bracket waiting for drawPath.
    std::optional<QPainterPath> m_pathDone;
};

// Gives the picture's natural size, capped and fitted to target, as a transparent premultiplied
// canvas.
QImage makeCanvas(QSizeF natural, QSize target)
{
    double w = std::abs(natural.width());
    double h = std::abs(natural.height());
    // NaN fails the >= 1 test, so a zero, tiny or non-finite size takes the 800 by 600 default.
    if (!(w >= 1) || !(h >= 1) || !std::isfinite(w) || !std::isfinite(h)) {
        w = DefaultSide;
        h = DefaultSide * 3 / 4;
    }
    // The longer side is shrunk to MaxMetafileSide, keeping the aspect ratio. Smaller pictures are
    // never enlarged here.
    const double shrink = std::min(1.0, MaxMetafileSide / std::max(w, h));
    QSize size(std::max(1, int(std::lround(w * shrink))), std::max(1, int(std::lround(h * shrink))));
    // The capped size is then fitted to target through displaySize.
    size = displaySize(size, target);
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        metafileFailure(QStringLiteral("not enough memory"));
    // Areas no record paints stay transparent.
    canvas.fill(Qt::transparent);
    return canvas;
}

// ---- WMF ----------------------------------------------------------------

QPolygonF wmfPoints(const Fields& f, qint64 at, qint64 count)
{
    // Each point is a 16-bit x followed by a 16-bit y. A count that runs past the record gives no
    // points at all, not a partial list.
    QPolygonF points;
    if (count <= 0 || !f.has(at, count * 4))
        return points;
    points.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        points.append(QPointF(f.i16(at + i * 4), f.i16(at + i * 4 + 2)));
    return points;
}

// The window extent and origin that a standard WMF sets first: its frame.
std::optional<QRectF> wmfWindow(const Fields& file, qint64 start)
{
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    qint64 at = start;
    for (qint64 n = 0; n < MaxRecords && at + 6 <= file.size(); ++n) {
        // WMF record sizes count 16-bit words, so bytes are words times 2.
        const qint64 size = qint64(file.u32(at)) * 2;
        const quint16 function = file.u16(at + 4);
        if (size < 6 || at + size > file.size() || function == 0)
            break;
        // The first origin and the first extent win. Their parameters are stored y first, so x is
        // at +8.
        if (function == 0x020B && !origin)
            origin = QPointF(file.i16(at + 8), file.i16(at + 6));
        else if (function == 0x020C && !extent)
            extent = QSizeF(file.i16(at + 8), file.i16(at + 6));
        if (origin && extent)
            break;
        at += size;
    }
    // With no extent, or one with a zero side, the caller falls back to a default frame.
    if (!extent || extent->width() == 0 || extent->height() == 0)
        return std::nullopt;
    return QRectF(origin.value_or(QPointF()), *extent);
}

QImage playWmf(const Fields& file, QSize target)
{
    qint64 start = 0;
    QRectF frame;
    QSizeF natural;
    // A placeable header supplies the frame and the physical size, so the records are not scanned
    // for a window.
    if (file.u32(0) == PlaceableKey) {
        if (file.size() < 22)
            metafileFailure(QStringLiteral("short placeable header"));
        // The frame is in logical units, with the units per inch at offset 14, where 0 means 1440.
        // A width of 2880 at 1440 per inch gives 192 pixels at 96 dpi.
        const double left = file.i16(6), top = file.i16(8), right = file.i16(10), bottom = file.i16(12);
        const double inch = file.u16(14) ? file.u16(14) : 1440;
        frame = QRectF(QPointF(left, top), QPointF(right, bottom));
        natural = QSizeF(std::abs(right - left) * 96 / inch, std::abs(bottom - top) * 96 / inch);
        start = 22;
    }
    const quint16 type = file.u16(start);
    const quint16 headerWords = file.u16(start + 2);
    // The standard header must have type 1 or 2 and a length of 9 words (18 bytes). Anything else
    // is not taken as WMF.
    if ((type != 1 && type != 2) || headerWords != 9 || file.size() < start + 18)
        metafileFailure(QStringLiteral("not a Windows metafile"));
    // The header's object count sizes the object table. addObject drops objects beyond it.
    const int objectCount = file.u16(start + 10);
    start += 18;
    // Without a placeable frame, the first window the records set is the frame. With no window
    // either, the 800 by 600 default is used.
    if (frame.isNull()) {
        const auto window = wmfWindow(file, start);
        frame = window.value_or(QRectF(0, 0, DefaultSide, DefaultSide * 3 / 4));
        natural = QSizeF(std::abs(frame.width()), std::abs(frame.height()));
    }

    QImage canvas = makeCanvas(natural, target);
    QPainter painter(&canvas);
    // The canvas stage is the identity, because windowToCanvasTransform already maps the window
    // onto the canvas size.
    Player player(painter, QTransform(), canvas.size());
    // Together with the frame as the first window, the frame fills the canvas exactly until
    // records change the window.
    player.m_windowTarget = QSizeF(canvas.width(), canvas.height());
    player.state().windowOrigin = frame.topLeft();
    player.state().windowExtent = frame.size();
    player.applyTransform();
    player.setTableSize(objectCount);

    qint64 at = start;
    bool ended = false;
    for (qint64 n = 0; n < MaxRecords && at + 6 <= file.size(); ++n) {
        const qint64 size = qint64(file.u32(at)) * 2;
        const quint16 function = file.u16(at + 4);
        // The end record is recognised before its size is checked.
        if (function == 0x0000) {
            ended = true;
            break;
        }
        // A bad size stops playback without ended set, and requireEndRecord then refuses the file.
        if (size < 6 || at + size > file.size())
            break;
        const Fields r(file.data() + at, size);
        DcState& s = player.state();
        // Parameters are stored last-first: p(0) is the last argument of the GDI call.
        const auto p = [&r](int index) { return double(r.i16(6 + index * 2)); };
        // Four parameters stored bottom, right, top, left from first upwards, giving the corners
        // (left, top) and (right, bottom).
        const auto rectFrom = [&](int first) { return QRectF(QPointF(p(first + 3), p(first + 2)), QPointF(p(first + 1), p(first))); };
        switch (function) {
        case 0x0201: s.backgroundColour = colourRef(r.u32(6)); break;
        // A mode of 2 makes text backgrounds opaque. Any other value makes them transparent.
        case 0x0102: s.opaqueBackground = r.u16(6) == 2; break;
        case 0x0103: s.mapMode = r.u16(6); break;
        // A mode of 2 selects winding fill. Any other value selects odd-even.
        case 0x0106: s.fillRule = r.u16(6) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 0x012E: s.textAlign = r.u16(6); break;
        case 0x0209: s.textColour = colourRef(r.u32(6)); break;
        // Window changes must reach the painter at once, since later records draw through it.
        case 0x020B: s.windowOrigin = QPointF(p(1), p(0)); player.applyTransform(); break;
        case 0x020C: s.windowExtent = QSizeF(p(1), p(0)); player.applyTransform(); break;
        case 0x0214: player.moveTo(QPointF(p(1), p(0))); break;
        case 0x0213: player.lineTo(QPointF(p(1), p(0))); break;
        case 0x041B: player.rectangle(rectFrom(0)); break;
        case 0x061C: player.roundRect(rectFrom(2), QSizeF(p(1), p(0))); break;
        case 0x0418: player.ellipse(rectFrom(0)); break;
        // The point count is at 6 and the points start at 8. A negative count gives no points.
        case 0x0324: player.polygon(wmfPoints(r, 8, r.i16(6))); break;
        case 0x0325: player.polyline(wmfPoints(r, 8, r.i16(6)), false); break;
        // Each polygon's points follow the previous polygon's. A polygon whose points run past the
        // record comes back empty, and the offsets still advance.
        case 0x0538: { // polypolygon: counts, then all points
            const int polygons = r.u16(6);
            // The counts must fit in the record. Otherwise the whole record is skipped.
            if (!r.has(8, qint64(polygons) * 2))
                break;
            std::vector<QPolygonF> list;
            qint64 pointAt = 8 + qint64(polygons) * 2;
            for (int i = 0; i < polygons; ++i) {
                const int count = r.u16(8 + i * 2);
                list.push_back(wmfPoints(r, pointAt, count));
                pointAt += qint64(count) * 4;
            }
            player.polyPolygon(list);
            break;
        }
        // Only the x width at 8 is used. The colour follows the y width at 12.
        case 0x02FA: // pen: style, width (x, y), colour
            player.addObject(GdiObject::of(makePen(r.u16(6), r.i16(8), colourRef(r.u32(12)))));
            break;
        case 0x02FC: // brush: style, colour, hatch
            player.addObject(GdiObject::of(makeBrush(r.u16(6), colourRef(r.u32(8)), r.u16(12))));
            break;
        case 0x02FB: { // font
            FontSpec font;
            font.height = r.i16(6);
            // The remainder keeps the angle within one turn of either sign.
            font.escapement = r.i16(10) % 3600;
            font.weight = r.i16(14);
            font.italic = r.has(16, 1) && r.data()[16];
            font.underline = r.has(17, 1) && r.data()[17];
            font.strikeOut = r.has(18, 1) && r.data()[18];
            // At most 32 bytes of face name, cut at the first NUL. A record shorter than 24 bytes
            // gives an empty face.
            const QByteArray face = r.bytes(24, std::clamp<qint64>(size - 24, 0, 32));
            font.face = gd::decodeLine(face.left(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0')));
            player.addObject(GdiObject::of(font));
            break;
        }
        // Objects we do not draw with still take their slot in the table.
        case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF: player.addObject(GdiObject::other()); break;
        case 0x012D: player.selectObject(r.u16(6)); break;
        case 0x01F0: player.deleteObject(r.u16(6)); break;
        case 0x001E: player.save(); break;
        case 0x0127: player.restore(r.i16(6)); break;
        case 0x0521: { // text: length, string, y, x
            const int length = r.i16(6);
            if (length <= 0 || !r.has(8, length))
                break;
            // The string is padded to an even length, with y and then x after it. A length of 5
            // puts y at 14 and x at 16.
            const qint64 after = 8 + ((length + 1) & ~1);
            player.text(QPointF(r.i16(after + 2), r.i16(after)), gd::decodeLine(r.bytes(8, length)), true);
            break;
        }
        case 0x0A32: { // extended text: y, x, length, options, [rectangle], string
            const int length = r.i16(10);
            const quint16 options = r.u16(12);
            // Option bits 2 or 4 mean an 8-byte rectangle comes before the string, so the text
            // starts at 22 instead of 14.
            const qint64 textAt = options & 6 ? 22 : 14;
            if (length <= 0 || !r.has(textAt, length))
                break;
            // Option bit 2 fills the rectangle with the background colour before the text.
            if ((options & 2) && r.has(14, 8))
                player.fillRect(QRectF(QPointF(r.i16(14), r.i16(16)), QPointF(r.i16(18), r.i16(20))), s.backgroundColour);
            player.text(QPointF(r.i16(8), r.i16(6)), gd::decodeLine(r.bytes(textAt, length)), true);
            break;
        }
        case 0x061D: { // pattern fill with the brush: rop(4), height, width, y, x
            const QRectF rect(p(5), p(4), p(3), p(2));
            player.fillRect(rect, s.brush);
            break;
        }
        case 0x0B41: case 0x0F43: case 0x0940: { // bitmaps
            qint64 dib;
            QRectF source;
            QRectF dest;
            if (function == 0x0F43) { // stretch DIB: rop(4), usage, srcH, srcW, ySrc, xSrc, dstH, dstW, yDst, xDst
                source = QRectF(p(6), p(5), p(4), p(3));
                dest = QRectF(p(10), p(9), p(8), p(7));
                dib = 28;
            } else if (function == 0x0B41) { // rop(4), srcH, srcW, ySrc, xSrc, dstH, dstW, yDst, xDst
                source = QRectF(p(5), p(4), p(3), p(2));
                dest = QRectF(p(9), p(8), p(7), p(6));
                dib = 26;
            } else { // rop(4), ySrc, xSrc, height, width, yDst, xDst
                dest = QRectF(p(7), p(6), p(5), p(4));
                // This record has no separate source size. The source takes the destination's
                // width and height, so the bitmap is not scaled.
                source = QRectF(p(3), p(2), p(5), p(4));
                dib = 22;
            }
            // An unknown header or a table past the record skips the bitmap.
            const qint64 infoSize = dibInfoSize(r, dib);
            if (infoSize <= 0 || !r.has(dib, infoSize))
                break;
            // The pixel bits are the rest of the record after the header and colour table.
            const QImage image = decodeDib(r.bytes(dib, infoSize), r.bytes(dib + infoSize, size - dib - infoSize));
            // The two DIB records count source rows from the bottom. The plain bitmap record does
            // not.
            player.drawBitmap(dest, image, source, function != 0x0940);
            break;
        }
        default: break;
        }
        at += size;
    }
    // The painter is ended before requireEndRecord can throw, so the canvas is no longer being
    // painted.
    painter.end();
    requireEndRecord(ended);
    return canvas;
}

// ---- EMF ----------------------------------------------------------------

QPolygonF emfPoints(const Fields& f, qint64 at, qint64 count, bool shortPoints)
{
    QPolygonF points;
    // 16-bit coordinates take 4 bytes per point, 32-bit coordinates take 8.
    const qint64 each = shortPoints ? 4 : 8;
    // A count larger than the record is rejected before the multiplication, which keeps count *
    // each small. Any list that runs past the record gives no points.
    if (count <= 0 || count > f.size() || !f.has(at, count * each))
        return points;
    points.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        if (shortPoints)
            points.append(QPointF(f.i16(at + i * 4), f.i16(at + i * 4 + 2)));
        else
            points.append(QPointF(f.i32(at + i * 8), f.i32(at + i * 8 + 4)));
    }
    return points;
}

// Two corners read as four 32-bit values: left, top, right, bottom.
QRectF emfRect(const Fields& f, qint64 at)
{
    return QRectF(QPointF(f.i32(at), f.i32(at + 4)), QPointF(f.i32(at + 8), f.i32(at + 12)));
}

// Six floats in QTransform's order: m11, m12, m21, m22, dx, dy.
std::optional<QTransform> emfTransform(const Fields& f, qint64 at)
{
    // One non-finite value or one above 1e7 rejects the whole transform, and callers then keep the
    // old one.
    const float m[6] = {f.f32(at), f.f32(at + 4), f.f32(at + 8), f.f32(at + 12), f.f32(at + 16), f.f32(at + 20)};
    for (float value : m) {
        if (!std::isfinite(value) || std::abs(value) > 1e7f)
            return std::nullopt;
    }
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

// Reads UTF-16 code units one at a time. A count beyond the record gives an empty string.
QString emfString(const Fields& f, qint64 at, qint64 chars)
{
    if (chars <= 0 || chars > f.size() || !f.has(at, chars * 2))
        return {};
    QString text(chars, Qt::Uninitialized);
    for (qint64 i = 0; i < chars; ++i)
        text[i] = QChar(f.u16(at + i * 2));
    return text;
}

QImage playEmf(const Fields& file, QSize target)
{
    // An EMF starts with a record of type 1 at least 88 bytes long, with the signature at offset
    // 40.
    if (file.size() < 88 || file.u32(0) != 1 || file.u32(40) != EmfSignature)
        metafileFailure(QStringLiteral("not an enhanced metafile"));
    const qint64 headerSize = file.u32(4);
    if (headerSize < 88 || headerSize > file.size())
        metafileFailure(QStringLiteral("bad enhanced metafile header"));
    // bounds is in reference-device pixels. frame is in hundredths of a millimetre, as its comment
    // says.
    const QRectF bounds = emfRect(file, 8);
    const QRectF frame = emfRect(file, 24); // hundredths of a millimetre
    const QSizeF device(file.i32(72), file.i32(76));
    const QSizeF millimetres(file.i32(80), file.i32(84));
    // Reference-device pixels per millimetre, from the device size in pixels at 72 and in
    // millimetres at 80. Without them, 96 dpi gives about 3.78.
    const double pixelsPerMmX = millimetres.width() > 0 && device.width() > 0 ? device.width() / millimetres.width() : 96 / 25.4;
    const double pixelsPerMmY = millimetres.height() > 0 && device.height() > 0 ? device.height() / millimetres.height() : 96 / 25.4;

    // The picture's frame in reference-device pixels; its size at 96 dpi.
    QRectF deviceFrame;
    QSizeF natural;
    if (frame.width() > 0 && frame.height() > 0) {
        // Hundredths of a millimetre become device pixels. A frame 2540 wide, one inch, has a
        // natural width of 96 pixels.
        deviceFrame = QRectF(frame.left() / 100 * pixelsPerMmX, frame.top() / 100 * pixelsPerMmY,
                             frame.width() / 100 * pixelsPerMmX, frame.height() / 100 * pixelsPerMmY);
        natural = QSizeF(frame.width() * 96 / 2540, frame.height() * 96 / 2540);
    } else {
        // Both edges of bounds count as inside, so each side gains one pixel.
        deviceFrame = QRectF(bounds.topLeft(), QSizeF(bounds.width() + 1, bounds.height() + 1));
        natural = deviceFrame.size();
    }
    if (!(deviceFrame.width() > 0) || !(deviceFrame.height() > 0))
        metafileFailure(QStringLiteral("empty picture frame"));

    QImage canvas = makeCanvas(natural, target);
    QPainter painter(&canvas);
    QTransform deviceToCanvas;
    // The device frame is stretched onto the whole canvas. This is the last stage of every painter
    // transform.
    deviceToCanvas.scale(canvas.width() / deviceFrame.width(), canvas.height() / deviceFrame.height());
    deviceToCanvas.translate(-deviceFrame.left(), -deviceFrame.top());
    Player player(painter, deviceToCanvas, canvas.size());
    player.usesPageMapping = true;
    // Handle count from the header at 56. Objects put beyond it are ignored.
    player.setTableSize(std::min<int>(file.u16(56), 65535));
    // Mode 2 at 96 dpi gives 0.1 * 3.78, about 0.378 pixels per unit. The y axis is negated, so y
    // grows upwards.
    const auto mapModeScale = [&](int mode) {
        // Fixed map modes: logical units in millimetres per unit; y grows upwards.
        double mm = 0;
        switch (mode) {
        case 2: mm = 0.1; break;
        case 3: mm = 0.01; break;
        case 4: mm = 0.254; break;
        case 5: mm = 0.0254; break;
        case 6: mm = 25.4 / 1440; break;
        // Modes 1, 7, 8 and unknown values give the identity here. 7 and 8 are scaled by
        // pageTransform from the extents.
        default: return QTransform();
        }
        return QTransform::fromScale(mm * pixelsPerMmX, -mm * pixelsPerMmY);
    };
    player.applyTransform();

    qint64 at = headerSize;
    bool ended = false;
    for (qint64 n = 0; n < MaxRecords && at + 8 <= file.size(); ++n) {
        const quint32 type = file.u32(at);
        const qint64 size = file.u32(at + 4);
        // A size that is small, not a multiple of 4 or past the file stops playback without ended
        // set.
        if (size < 8 || size % 4 != 0 || at + size > file.size())
            break;
        if (type == 14) {
            ended = true;
            break;
        }
        const Fields r(file.data() + at, size);
        DcState& s = player.state();
        // Two 32-bit coordinates at offset.
        const auto point = [&r](qint64 offset) { return QPointF(r.i32(offset), r.i32(offset + 4)); };
        switch (type) {
        // The count is at 24 and the points start at 28. Types 2 to 6 use 32-bit points, and 85 to
        // 89 the same calls with 16-bit points.
        case 2: player.bezier(emfPoints(r, 28, r.u32(24), false), false); break;
        case 3: player.polygon(emfPoints(r, 28, r.u32(24), false)); break;
        case 4: player.polyline(emfPoints(r, 28, r.u32(24), false), false); break;
        case 5: player.bezier(emfPoints(r, 28, r.u32(24), false), true); break;
        case 6: player.polyline(emfPoints(r, 28, r.u32(24), false), true); break;
        case 85: player.bezier(emfPoints(r, 28, r.u32(24), true), false); break;
        case 86: player.polygon(emfPoints(r, 28, r.u32(24), true)); break;
        case 87: player.polyline(emfPoints(r, 28, r.u32(24), true), false); break;
        case 88: player.bezier(emfPoints(r, 28, r.u32(24), true), true); break;
        case 89: player.polyline(emfPoints(r, 28, r.u32(24), true), true); break;
        // Types 90 and 91 are the 16-bit forms of 7 and 8.
        case 7: case 8: case 90: case 91: { // poly-polylines and poly-polygons: bounds, groups, points, counts, points
            const bool shortPoints = type >= 90;
            const qint64 groups = r.u32(24);
            const qint64 total = r.u32(28);
            // The group counts must fit in the record. Otherwise nothing is drawn.
            if (groups <= 0 || !r.has(32, groups * 4))
                break;
            qint64 pointAt = 32 + groups * 4;
            std::vector<QPolygonF> list;
            qint64 used = 0;
            for (qint64 i = 0; i < groups; ++i) {
                const qint64 count = r.u32(32 + i * 4);
                // Once the counts claim more points than the stated total, the remaining groups
                // are dropped.
                if (count > total - used)
                    break;
                list.push_back(emfPoints(r, pointAt, count, shortPoints));
                pointAt += count * (shortPoints ? 4 : 8);
                used += count;
            }
            // 8 and 91 fill all groups as one shape. 7 and 90 draw each group as its own line.
            if (type == 8 || type == 91) {
                player.polyPolygon(list);
            } else {
                for (const QPolygonF& line : list)
                    player.polyline(line, false);
            }
            break;
        }
        case 9: s.windowExtent = QSizeF(r.i32(8), r.i32(12)); player.applyTransform(); break;
        case 10: s.windowOrigin = point(8); player.applyTransform(); break;
        case 11: s.viewportExtent = QSizeF(r.i32(8), r.i32(12)); player.applyTransform(); break;
        case 12: s.viewportOrigin = point(8); player.applyTransform(); break;
        // A new mode replaces the fixed scale, then the painter transform is rebuilt.
        case 17:
            s.mapMode = int(r.u32(8));
            player.setPageMapping(mapModeScale(s.mapMode));
            player.applyTransform();
            break;
        case 18: s.opaqueBackground = r.u32(8) == 2; break;
        case 19: s.fillRule = r.u32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case 22: s.textAlign = r.u32(8); break;
        case 24: s.textColour = colourRef(r.u32(8)); break;
        case 25: s.backgroundColour = colourRef(r.u32(8)); break;
        case 27: player.moveTo(point(8)); break;
        case 54: player.lineTo(point(8)); break;
        case 33: player.save(); break;
        // Relative or absolute, as restore() reads its argument.
        case 34: player.restore(r.i32(8)); break;
        case 35:
            // An invalid matrix leaves world unchanged.
            if (const auto t = emfTransform(r, 8)) {
                s.world = *t;
                player.applyTransform();
            }
            break;
        case 36: {
            const auto t = emfTransform(r, 8);
            const quint32 mode = r.u32(32);
            // Mode 1 resets world even if the matrix is invalid. Mode 2 applies the new transform
            // before the current world, mode 3 after it, and mode 4 replaces world.
            if (mode == 1)
                s.world = QTransform();
            else if (t && mode == 2)
                s.world = *t * s.world;
            else if (t && mode == 3)
                s.world = s.world * *t;
            else if (t && mode == 4)
                s.world = *t;
            player.applyTransform();
            break;
        }
        case 37: {
            // A set top bit marks a stock object. The remaining bits are its index.
            const quint32 index = r.u32(8);
            if (index & 0x80000000u)
                player.selectStockObject(index & 0x7FFFFFFFu);
            else
                player.selectObject(index);
            break;
        }
        case 38: // pen: index, style, width (x, y), colour
            player.putObject(r.u32(8), GdiObject::of(makePen(r.u32(12), r.i32(16), colourRef(r.u32(24)))));
            break;
        // A brush style of 1 at offset 36 gives no pen. Otherwise the style, width and colour are
        // read from 28, 32 and 40.
        case 95: // extended pen: index, DIB fields, style, width, brush style, colour, hatch
            player.putObject(r.u32(8), GdiObject::of(r.u32(36) == 1 ? QPen(Qt::NoPen)
                                                                    : makePen(r.u32(28), r.u32(32), colourRef(r.u32(40)))));
            break;
        case 39: // brush: index, style, colour, hatch
            player.putObject(r.u32(8), GdiObject::of(makeBrush(r.u32(12), colourRef(r.u32(16)), r.u32(20))));
            break;
        case 82: { // font: index, LOGFONTW
            FontSpec font;
            font.height = r.i32(12);
            font.escapement = r.i32(20) % 3600; // whole turns add nothing, and INT_MIN cannot be negated
            font.weight = r.i32(28);
            font.italic = r.has(32, 1) && r.data()[32];
            font.underline = r.has(33, 1) && r.data()[33];
            font.strikeOut = r.has(34, 1) && r.data()[34];
            // Up to 32 UTF-16 characters, limited further by the record's length.
            QString face = emfString(r, 40, std::min<qint64>(32, (size - 40) / 2));
            face.truncate(face.indexOf(QChar(0)) < 0 ? face.size() : face.indexOf(QChar(0)));
            font.face = face;
            player.putObject(r.u32(8), GdiObject::of(font));
            break;
        }
        case 40: player.deleteObject(r.u32(8)); break;
        case 42: player.ellipse(emfRect(r, 8)); break;
        case 43: player.rectangle(emfRect(r, 8)); break;
        case 44: player.roundRect(emfRect(r, 8), QSizeF(r.i32(24), r.i32(28))); break;
        case 59: player.beginPath(); break;
        case 60: player.endPath(); break;
        case 61: player.closeFigure(); break;
        case 62: player.drawPath(true, false); break;
        case 63: player.drawPath(true, true); break;
        case 64: player.drawPath(false, true); break;
        case 83: case 84: { // text (ANSI or wide): bounds, mode, scales, then the text record
            // The embedded text fields: reference point at 36, count at 44, string offset from the
            // record start at 48, options at 52, rectangle at 56.
            const qint64 chars = r.u32(44);
            const qint64 offset = r.u32(48);
            const quint32 options = r.u32(52);
            QString text;
            if (type == 84)
                text = emfString(r, offset, chars);
            else if (chars > 0 && r.has(offset, chars))
                text = gd::decodeLine(r.bytes(offset, chars));
            // Option bit 2 fills the rectangle with the background colour first, even when the
            // string is empty.
            if (options & 2)
                player.fillRect(emfRect(r, 56), s.backgroundColour);
            player.text(point(36), text, true);
            break;
        }
        case 76: case 77: case 81: { // bitmaps: BITBLT, STRETCHBLT, STRETCHDIBITS
            QRectF dest;
            QRectF source;
            qint64 infoAt, infoSize, bitsAt, bitsSize;
            if (type == 81) {
                // Destination position at 24 and 28, destination size at 72 and 76.
                dest = QRectF(r.i32(8 + 16), r.i32(8 + 20), r.i32(72), r.i32(76));
                source = QRectF(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
                infoAt = r.u32(48); infoSize = r.u32(52); bitsAt = r.u32(56); bitsSize = r.u32(60);
            } else {
                dest = QRectF(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
                infoAt = r.u32(84); infoSize = r.u32(88); bitsAt = r.u32(92); bitsSize = r.u32(96);
                const QSizeF sourceSize = type == 77 ? QSizeF(r.i32(100), r.i32(104)) : dest.size();
                source = QRectF(QPointF(r.i32(44), r.i32(48)), sourceSize);
                if (infoSize == 0) { // no bitmap: a fill with the brush
                    player.fillRect(dest, s.brush);
                    break;
                }
            }
            if (!r.has(infoAt, infoSize) || !r.has(bitsAt, bitsSize))
                break;
            // Only type 81 counts source rows from the bottom. A bitmap that fails to decode draws
            // nothing.
            player.drawBitmap(dest, decodeDib(r.bytes(infoAt, infoSize), r.bytes(bitsAt, bitsSize)), source, type == 81);
            break;
        }
        default: break;
        }
        at += size;
    }
    painter.end();
    requireEndRecord(ended);
    return canvas;
}

} // namespace

// Dispatches to one of the two players, each of which returns the finished canvas or throws.
QImage decodeMetafile(const QByteArray& data, QSize target)
{
    const Fields file(reinterpret_cast<const uchar*>(data.constData()), data.size());
    // Only a type of 1 at 0 and the signature at 40 select EMF. Anything else goes to playWmf,
    // whose header check refuses data that is not a metafile.
    if (file.size() >= 44 && file.u32(0) == 1 && file.u32(40) == EmfSignature)
        return playEmf(file, target);
    return playWmf(file, target);
}

} // namespace gd::imaging
