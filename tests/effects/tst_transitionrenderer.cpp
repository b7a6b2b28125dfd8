#include "effects/transitionrenderer.h"
#include "project/transitiontable.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegion>
#include <QTest>
#include <cmath>
#include <limits>

using gd::TransitionRenderer;
using gd::TransitionTable;

namespace {

// Every pixel names where it came from: red = x, green = y, blue tells the
// picture. So any output pixel can be traced back to its source.
constexpr int W = 240;
constexpr int H = 160;
constexpr int OldBlue = 40;
constexpr int NewBlue = 200;
constexpr QRgb Background = 0xff123456;

QImage tracedFrame(int blue)
{
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.setPixel(x, y, qRgb(x, y, blue));
    return image;
}

const QImage& oldFrame()
{
    static const QImage image = tracedFrame(OldBlue);
    return image;
}

const QImage& newFrame()
{
    static const QImage image = tracedFrame(NewBlue);
    return image;
}

gd::TransitionOptions options(int grain = 8, quint32 seed = 1)
{
    gd::TransitionOptions o;
    o.grain = grain;
    o.background = Background;
    o.seed = seed;
    return o;
}

QImage frameAt(int position, double t, int grain = 8, quint32 seed = 1)
{
    return gd::renderTransitionFrame(TransitionTable::code(position), oldFrame(), newFrame(), t, options(grain, seed));
}

// Share of pixels taken from the picture with this blue, give or take
// rounding, wherever they moved.
double shareFrom(const QImage& a, int blue)
{
    qint64 count = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            count += std::abs(qBlue(a.pixel(x, y)) - blue) <= 2;
    return double(count) / (W * H);
}

// Share of pixels equal to the reference frame.
double shareEqual(const QImage& a, const QImage& reference)
{
    qint64 same = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            same += a.pixel(x, y) == reference.pixel(x, y);
    return double(same) / (W * H);
}

QByteArray digest(const QImage& image)
{
    return QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
}

bool isInstantEffect(int position)
{
    const int code = TransitionTable::code(position);
    return code == TransitionTable::NoneCode || code == TransitionTable::CutCode;
}

enum class From { Old, New, OldShaded, NewShaded, Background };

} // namespace

Q_DECLARE_METATYPE(From)

class TestTransitionRenderer : public QObject {
    Q_OBJECT
private slots:
    void endpoints_data();
    void endpoints();
    void everyEffectIsDistinctAndMoves();
    void tracedPixels_data();
    void tracedPixels();
    void replaceAndCut();
    void cutThroughBlack();
    void fadeThroughBlack();
    void dissolveIsSeededAndProportional();
    void dissolveLinesAreWholeLines();
    void hostileValues();
    void framesOfOtherSizes();
    void drawingAgainIntoItsOwnFramesGivesTheSameFrames_data();
    void drawingAgainIntoItsOwnFramesGivesTheSameFrames();
    void largeFramesByTwoThreadsAreTheSame_data();
    void largeFramesByTwoThreadsAreTheSame();
    void blend();
};

void TestTransitionRenderer::endpoints_data()
{
    QTest::addColumn<int>("position");
    for (int p = 0; p < TransitionTable::Count; ++p)
        QTest::addRow("%d %s", p, TransitionTable::at(p).name) << p;
}

// At t = 0 the old picture, at t = 1 the new one; just after the start
// mostly old, just before the end mostly new (an effect runs continuously).
void TestTransitionRenderer::endpoints()
{
    QFETCH(int, position);
    QCOMPARE(frameAt(position, 0), oldFrame());
    QCOMPARE(frameAt(position, 1), newFrame());
    const int code = TransitionTable::code(position);
    if (isInstantEffect(position) || code == TransitionTable::CutThroughBlackCode)
        return;
    QVERIFY2(shareFrom(frameAt(position, 0.005), OldBlue) > 0.9, "mostly old just after the start");
    if (code != TransitionTable::FadeThroughBlackCode)
        QVERIFY2(shareFrom(frameAt(position, 0.995), NewBlue) > 0.9, "mostly new just before the end");
}

// No two effects draw the same frames at a quarter, half and three quarters,
// and each effect's frames change along the way. None and Cut share their
// frames: they differ only in the time the control holds them.
void TestTransitionRenderer::everyEffectIsDistinctAndMoves()
{
    QHash<QByteArray, int> seen;
    for (int p = 0; p < TransitionTable::Count; ++p) {
        const QImage q1 = frameAt(p, 0.25);
        const QImage q2 = frameAt(p, 0.5);
        const QImage q3 = frameAt(p, 0.75);
        if (!isInstantEffect(p)) {
            QVERIFY2(q1 != q2, TransitionTable::at(p).name);
            if (TransitionTable::code(p) != TransitionTable::CutThroughBlackCode)
                QVERIFY2(q2 != q3, TransitionTable::at(p).name);
        }
        const QByteArray key = digest(q1) + digest(q2) + digest(q3);
        if (TransitionTable::code(p) == TransitionTable::CutCode)
            continue;
        QVERIFY2(!seen.contains(key),
                 qPrintable(QStringLiteral("%1 looks like %2").arg(TransitionTable::name(p), TransitionTable::name(seen.value(key)))));
        seen.insert(key, p);
    }
}

void TestTransitionRenderer::tracedPixels_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("t");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<From>("from");
    QTest::addColumn<QPoint>("source");

    // wipes reveal the new picture in place, from the side named
    QTest::newRow("wipe right reveals from the left") << 120 << 0.5 << QPoint(30, 80) << From::New << QPoint(30, 80);
    QTest::newRow("wipe right keeps old on the right") << 120 << 0.5 << QPoint(200, 80) << From::Old << QPoint(200, 80);
    QTest::newRow("wipe down reveals from the top") << 112 << 0.5 << QPoint(100, 20) << From::New << QPoint(100, 20);
    QTest::newRow("wipe down keeps old below") << 112 << 0.5 << QPoint(100, 140) << From::Old << QPoint(100, 140);
    QTest::newRow("wipe right down starts top left") << 121 << 0.3 << QPoint(5, 5) << From::New << QPoint(5, 5);
    QTest::newRow("wipe right down ends bottom right") << 121 << 0.3 << QPoint(230, 150) << From::Old << QPoint(230, 150);
    QTest::newRow("wipe center horizontal out opens the middle rows") << 108 << 0.3 << QPoint(10, 80) << From::New << QPoint(10, 80);
    QTest::newRow("wipe center horizontal in closes from the edges") << 107 << 0.3 << QPoint(10, 3) << From::New << QPoint(10, 3);
    QTest::newRow("wipe rect right down grows from top left") << 118 << 0.5 << QPoint(100, 70) << From::New << QPoint(100, 70);
    QTest::newRow("wipe rect right down not yet bottom right") << 118 << 0.5 << QPoint(130, 90) << From::Old << QPoint(130, 90);
    QTest::newRow("crop right down keeps old bottom right") << 18 << 0.5 << QPoint(130, 90) << From::Old << QPoint(130, 90);
    QTest::newRow("crop right down uncovers top left") << 18 << 0.5 << QPoint(100, 70) << From::New << QPoint(100, 70);
    QTest::newRow("clockwise quarter covers the top right") << 111 << 0.25 << QPoint(200, 20) << From::New << QPoint(200, 20);
    QTest::newRow("clockwise quarter not the top left") << 111 << 0.25 << QPoint(40, 20) << From::Old << QPoint(40, 20);
    QTest::newRow("clockwise quarter not the bottom right") << 111 << 0.25 << QPoint(200, 140) << From::Old << QPoint(200, 140);
    QTest::newRow("anticlockwise quarter covers the top left") << 106 << 0.25 << QPoint(40, 20) << From::New << QPoint(40, 20);
    QTest::newRow("anticlockwise quarter not the top right") << 106 << 0.25 << QPoint(200, 20) << From::Old << QPoint(200, 20);
    // moves: the pictures are shifted, not revealed in place
    QTest::newRow("cover down brings the new bottom half in at the top") << 8 << 0.5 << QPoint(100, 20) << From::New << QPoint(100, 100);
    QTest::newRow("cover down leaves old below") << 8 << 0.5 << QPoint(100, 140) << From::Old << QPoint(100, 140);
    QTest::newRow("uncover right moves the old picture right") << 88 << 0.5 << QPoint(200, 50) << From::Old << QPoint(80, 50);
    QTest::newRow("uncover right shows new behind") << 88 << 0.5 << QPoint(50, 50) << From::New << QPoint(50, 50);
    QTest::newRow("push left moves old out to the left") << 43 << 0.5 << QPoint(50, 50) << From::Old << QPoint(170, 50);
    QTest::newRow("push left brings new in from the right") << 43 << 0.5 << QPoint(200, 50) << From::New << QPoint(80, 50);
    QTest::newRow("cover left up enters from bottom right") << 11 << 0.5 << QPoint(200, 140) << From::New << QPoint(80, 60);
    QTest::newRow("cover center vertical in brings halves from the sides") << 6 << 0.5 << QPoint(10, 80) << From::New << QPoint(70, 80);
    QTest::newRow("cover center vertical in leaves old in the middle") << 6 << 0.5 << QPoint(100, 80) << From::Old << QPoint(100, 80);
    QTest::newRow("uncover center horizontal out splits old outwards") << 81 << 0.5 << QPoint(30, 10) << From::Old << QPoint(30, 50);
    QTest::newRow("quad cover slides the bottom right quarter in") << 46 << 0.5 << QPoint(230, 150) << From::New << QPoint(170, 110);
    // scales
    QTest::newRow("expand right down grows new from the top left") << 28 << 0.5 << QPoint(60, 40) << From::New << QPoint(121, 81);
    QTest::newRow("expand right down leaves old elsewhere") << 28 << 0.5 << QPoint(200, 140) << From::Old << QPoint(200, 140);
    QTest::newRow("shrink center keeps old in the middle") << 64 << 0.5 << QPoint(120, 80) << From::Old << QPoint(121, 81);
    QTest::newRow("shrink center uncovers the corners") << 64 << 0.5 << QPoint(5, 5) << From::New << QPoint(5, 5);
    QTest::newRow("squash down presses old to the bottom") << 76 << 0.5 << QPoint(100, 120) << From::Old << QPoint(100, 81);
    QTest::newRow("unsquash left grows new from the right") << 101 << 0.5 << QPoint(180, 20) << From::New << QPoint(121, 20);
    QTest::newRow("zoom right down leaves background off the diagonal") << 131 << 0.5 << QPoint(200, 20) << From::Background << QPoint();
    QTest::newRow("zoom in magnifies the old picture") << 125 << 0.25 << QPoint(10, 10) << From::Old << QPoint(47, 33);
    QTest::newRow("quad shrink copy shows a whole copy per quarter") << 51 << 0.5 << QPoint(180, 120) << From::Old << QPoint(121, 81);
    // folds show the back of the folded part, mirrored and darker
    QTest::newRow("fold down reveals new at the top") << 33 << 0.25 << QPoint(100, 20) << From::New << QPoint(100, 20);
    QTest::newRow("fold down flap is the mirrored old top") << 33 << 0.25 << QPoint(100, 50) << From::OldShaded << QPoint(100, 29);
    QTest::newRow("fold down keeps old below the flap") << 33 << 0.25 << QPoint(100, 120) << From::Old << QPoint(100, 120);
    QTest::newRow("unfold down shows new at the top") << 94 << 0.75 << QPoint(100, 20) << From::New << QPoint(100, 20);
    QTest::newRow("unfold down flap is mirrored new") << 94 << 0.75 << QPoint(100, 100) << From::NewShaded << QPoint(100, 139);
    QTest::newRow("unfold down keeps old at the bottom") << 94 << 0.75 << QPoint(100, 150) << From::Old << QPoint(100, 150);
    // strips, shapes and spirals
    QTest::newRow("blinds horizontal open each slat from its top") << 0 << 0.5 << QPoint(100, 58) << From::New << QPoint(100, 58);
    QTest::newRow("blinds horizontal slat bottom still old") << 0 << 0.5 << QPoint(100, 78) << From::Old << QPoint(100, 78);
    QTest::newRow("skip horizontal first pass fills even strips from the left") << 71 << 0.25 << QPoint(60, 5) << From::New << QPoint(60, 5);
    QTest::newRow("skip horizontal odd strips wait") << 71 << 0.25 << QPoint(60, 20) << From::Old << QPoint(60, 20);
    QTest::newRow("pour down runs from the top") << 38 << 0.5 << QPoint(100, 10) << From::New << QPoint(100, 10);
    QTest::newRow("pour down has not reached the bottom") << 38 << 0.5 << QPoint(100, 159) << From::Old << QPoint(100, 159);
    QTest::newRow("lens grows from the centre") << 57 << 0.2 << QPoint(120, 80) << From::New << QPoint(120, 80);
    QTest::newRow("lens not yet in the corner") << 57 << 0.2 << QPoint(3, 3) << From::Old << QPoint(3, 3);
    QTest::newRow("broad star's top point reaches up first") << 56 << 0.3 << QPoint(120, 35) << From::New << QPoint(120, 35);
    QTest::newRow("broad star is not a disc") << 56 << 0.3 << QPoint(120, 125) << From::Old << QPoint(120, 125);
    QTest::newRow("spiral clockwise starts top left") << 62 << 0.05 << QPoint(2, 2) << From::New << QPoint(2, 2);
    QTest::newRow("spiral clockwise ends in the middle") << 62 << 0.05 << QPoint(120, 80) << From::Old << QPoint(120, 80);
}

void TestTransitionRenderer::tracedPixels()
{
    QFETCH(int, position);
    QFETCH(double, t);
    QFETCH(QPoint, at);
    QFETCH(From, from);
    QFETCH(QPoint, source);
    const QRgb pixel = frameAt(position, t).pixel(at);
    if (from == From::Background) {
        QCOMPARE(pixel, Background);
        return;
    }
    int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const bool shaded = from == From::OldShaded || from == From::NewShaded;
    const int blue = (from == From::Old || from == From::OldShaded) ? OldBlue : NewBlue;
    if (shaded) {
        // a darkened pixel: three quarters of the source, give or take rounding
        QVERIFY2(std::abs(b - blue * 3 / 4) <= 1, qPrintable(QString::number(b)));
        r = r * 4 / 3;
        g = g * 4 / 3;
    } else {
        QCOMPARE(b, blue);
    }
    // scaled pictures may round to a neighbouring source pixel
    const int tolerance = shaded ? 2 : 1;
    QVERIFY2(std::abs(r - source.x()) <= tolerance && std::abs(g - source.y()) <= tolerance,
             qPrintable(QStringLiteral("came from (%1, %2)").arg(r).arg(g)));
}

void TestTransitionRenderer::replaceAndCut()
{
    for (int position : {TransitionTable::NonePosition, 20}) {
        QCOMPARE(frameAt(position, 0.001), newFrame());
        QCOMPARE(frameAt(position, 0.5), newFrame());
    }
}

void TestTransitionRenderer::cutThroughBlack()
{
    QImage black(W, H, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(frameAt(21, 0.01), black);
    QCOMPARE(frameAt(21, 0.49), black);
    QCOMPARE(frameAt(21, 0.5), newFrame());
    QCOMPARE(frameAt(21, 0.9), newFrame());
}

void TestTransitionRenderer::fadeThroughBlack()
{
    const QImage half = frameAt(30, 0.5);
    QCOMPARE(half.pixel(200, 150), qRgb(0, 0, 0));
    const QImage quarter = frameAt(30, 0.25);
    QVERIFY(std::abs(qRed(quarter.pixel(200, 150)) - 100) <= 1);
    QVERIFY(std::abs(qBlue(quarter.pixel(200, 150)) - OldBlue / 2) <= 1);
    const QImage late = frameAt(30, 0.75);
    QVERIFY(std::abs(qBlue(late.pixel(200, 150)) - NewBlue / 2) <= 1);
}

void TestTransitionRenderer::dissolveIsSeededAndProportional()
{
    const int dissolve = 22;
    QCOMPARE(frameAt(dissolve, 0.4, 4, 7), frameAt(dissolve, 0.4, 4, 7));
    QVERIFY(frameAt(dissolve, 0.4, 4, 7) != frameAt(dissolve, 0.4, 4, 8));
    for (double t : {0.2, 0.5, 0.8}) {
        const double share = shareEqual(frameAt(dissolve, t, 2, 3), newFrame());
        QVERIFY2(std::abs(share - t) < 0.05, qPrintable(QString::number(share)));
    }
    // blocks of one grain: every 4 x 4 block comes whole from one picture
    const QImage frame = frameAt(dissolve, 0.5, 4, 3);
    for (int by = 0; by < H; by += 4)
        for (int bx = 0; bx < W; bx += 4) {
            const int blue = qBlue(frame.pixel(bx, by));
            for (int y = by; y < by + 4; ++y)
                for (int x = bx; x < bx + 4; ++x)
                    QCOMPARE(qBlue(frame.pixel(x, y)), blue);
        }
    // a revealed block stays revealed
    const QImage earlier = frameAt(dissolve, 0.3, 4, 3);
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4)
            if (qBlue(earlier.pixel(x, y)) == NewBlue)
                QCOMPARE(qBlue(frame.pixel(x, y)), NewBlue);
}

void TestTransitionRenderer::dissolveLinesAreWholeLines()
{
    const QImage rows = frameAt(23, 0.5);
    for (int y = 0; y < H; ++y)
        for (int x = 1; x < W; ++x)
            QCOMPARE(qBlue(rows.pixel(x, y)), qBlue(rows.pixel(0, y)));
    const QImage cols = frameAt(24, 0.5);
    for (int x = 0; x < W; ++x)
        for (int y = 1; y < H; ++y)
            QCOMPARE(qBlue(cols.pixel(x, y)), qBlue(cols.pixel(x, 0)));
}

void TestTransitionRenderer::hostileValues()
{
    TransitionRenderer renderer;
    // grains beyond any sense are clamped: every effect still draws
    for (int grain : {0, -7, std::numeric_limits<int>::max()}) {
        for (int p = 0; p < TransitionTable::Count; ++p) {
            QVERIFY(renderer.begin(oldFrame(), newFrame(), TransitionTable::code(p), options(grain)));
            QCOMPARE(renderer.render(0.5).size(), QSize(W, H));
        }
    }
    // progress outside 0..1 and NaN
    renderer.begin(oldFrame(), newFrame(), TransitionTable::code(0), options());
    QCOMPARE(renderer.render(-3), oldFrame());
    QCOMPARE(renderer.render(std::numeric_limits<double>::quiet_NaN()), oldFrame());
    QCOMPARE(renderer.render(42), newFrame());
    QCOMPARE(renderer.render(std::numeric_limits<double>::infinity()), newFrame());
    // an unknown code replaces like None
    for (int code : {-1, 134, 99999}) {
        QVERIFY(renderer.begin(oldFrame(), newFrame(), code, options()));
        QCOMPARE(renderer.render(0.5), newFrame());
    }
    // empty and oversized frames are refused without drawing
    QVERIFY(!renderer.begin(QImage(), newFrame(), 0, options()));
    QVERIFY(renderer.render(0.5).isNull());
    const QImage wide(TransitionRenderer::MaxSide + 1, 1, QImage::Format_RGB32);
    QVERIFY(!renderer.begin(wide, wide, 0, options()));
    QVERIFY(!renderer.isReady());
}

void TestTransitionRenderer::framesOfOtherSizes()
{
    // tiny frames: every effect copes with one pixel and one row
    for (QSize size : {QSize(1, 1), QSize(7, 1), QSize(1, 9), QSize(3, 2)}) {
        QImage a(size, QImage::Format_RGB32), b(size, QImage::Format_RGB32);
        a.fill(Qt::red);
        b.fill(Qt::blue);
        for (int p = 0; p < TransitionTable::Count; ++p)
            for (double t : {0.0, 0.3, 0.7, 1.0})
                QCOMPARE(gd::renderTransitionFrame(TransitionTable::code(p), a, b, t).size(), size);
    }
    // a new frame of another size is scaled to the old one's; pictures with
    // alpha and other formats are taken as opaque RGB32
    QImage small(20, 10, QImage::Format_ARGB32);
    small.fill(qRgba(0, 0, 255, 255));
    const QImage frame = gd::renderTransitionFrame(TransitionTable::code(120), oldFrame(), small, 1.0);
    QCOMPARE(frame.size(), QSize(W, H));
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    QCOMPARE(frame.pixel(W - 1, H - 1), qRgb(0, 0, 255));
}

void TestTransitionRenderer::drawingAgainIntoItsOwnFramesGivesTheSameFrames_data()
{
    QTest::addColumn<int>("position");
    for (int p = 0; p < TransitionTable::Count; ++p)
        QTest::addRow("%d %s", p, TransitionTable::at(p).name) << p;
}

// The renderer writes only what changed into a frame it drew before (as the
// presenter's three buffers take turns): every frame must still equal one drawn
// afresh, whatever the order of the instants, after a write by someone else,
// and after the transition started over on other pictures.
void TestTransitionRenderer::drawingAgainIntoItsOwnFramesGivesTheSameFrames()
{
    QFETCH(int, position);
    const int code = TransitionTable::code(position);
    TransitionRenderer renderer;
    QVERIFY(renderer.begin(oldFrame(), newFrame(), code, options()));
    QImage buffers[3] = {QImage(W, H, QImage::Format_RGB32), QImage(W, H, QImage::Format_RGB32),
                         QImage(W, H, QImage::Format_RGB32)};
    for (QImage& buffer : buffers)
        buffer.fill(Qt::green);
    const double instants[] = {0.01, 0.05, 0.1, 0.2, 0.21, 0.35, 0.5, 0.5, 0.45, 0.7, 0.9, 0.3, 0.99, 1.0, 0.6, 0.0, 0.8};
    int turn = 0;
    QImage before; // the frame drawn last
    int changesTold = 0;
    const auto check = [&](double t, QImage& buffer) {
        renderer.render(t, buffer);
        const QImage fresh = gd::renderTransitionFrame(code, renderer.fromFrame(), renderer.toFrame(), t, options());
        QVERIFY2(buffer == fresh, qPrintable(QStringLiteral("t = %1").arg(t)));
        // what a window showing the frame before must take: every pixel that differs
        if (const std::optional<QRect> change = renderer.lastChange(); change && !before.isNull()) {
            ++changesTold;
            // and its parts: within the change, holding every changed pixel
            QRegion parts;
            for (const QRect& part : renderer.lastChangeParts()) {
                QVERIFY2(change->contains(part), qPrintable(QStringLiteral("t = %1: a part outside the change").arg(t)));
                parts += part;
            }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (fresh.pixel(x, y) != before.pixel(x, y) && (!change->contains(x, y) || !parts.contains(QPoint(x, y))))
                        QFAIL(qPrintable(QStringLiteral("t = %1: (%2, %3) changed outside the change told").arg(t).arg(x).arg(y)));
        }
        before = fresh;
    };
    for (double t : instants) {
        check(t, buffers[turn]);
        turn = (turn + 1) % 3;
    }
    // two of them taking turns
    for (double t : instants) {
        check(t, buffers[turn % 2]);
        ++turn;
    }
    // one buffer drawn into again and again, as the window's own frame is
    for (double t : instants)
        check(t, buffers[0]);
    // The fade changes every pixel and writes its rows itself: its change is
    // not told, the whole frame counts.
    const QList<int> ownRows = {TransitionTable::FadeThroughBlackCode};
    if (!ownRows.contains(code))
        QVERIFY2(changesTold > 0, "the change is told for the effects drawn by the engines");
    // another writer: the renderer cannot know what the buffer holds now
    buffers[1].setPixel(W / 2, H / 2, qRgb(1, 2, 3));
    buffers[1].scanLine(3)[7] = 0x55;
    check(0.4, buffers[1]);
    check(0.42, buffers[0]);
    // a new transition on other pictures draws into the same buffers
    QVERIFY(renderer.begin(newFrame(), oldFrame(), code, options(4, 9)));
    const auto checkSecond = [&](double t, QImage& buffer) {
        renderer.render(t, buffer);
        QVERIFY2(buffer == gd::renderTransitionFrame(code, newFrame(), oldFrame(), t, options(4, 9)),
                 qPrintable(QStringLiteral("second transition, t = %1").arg(t)));
    };
    checkSecond(0.45, buffers[1]);
    checkSecond(0.5, buffers[0]);
    checkSecond(0.55, buffers[1]);

    // buffers said to hold the old frame (a window's last frame before this
    // transition): the frames drawn into them, and the change told against
    // the old frame for the first one
    QVERIFY(renderer.begin(oldFrame(), newFrame(), code, options()));
    QImage shown[3] = {oldFrame().copy(), oldFrame().copy(), oldFrame().copy()};
    for (const QImage& buffer : shown)
        renderer.adoptOldFrame(buffer);
    before = oldFrame();
    changesTold = 0;
    check(0.3, shown[0]);
    check(0.35, shown[1]);
    check(0.4, shown[2]);
    check(0.45, shown[0]);
    check(1.0, shown[1]);
}

void TestTransitionRenderer::largeFramesByTwoThreadsAreTheSame_data()
{
    drawingAgainIntoItsOwnFramesGivesTheSameFrames_data();
}

// A large frame is drawn by two threads, each a share of the rows: the frames
// (drawn afresh and drawn again into the buffers) and their changes are those
// one thread draws.
void TestTransitionRenderer::largeFramesByTwoThreadsAreTheSame()
{
    QFETCH(int, position);
    static const auto frame = [](bool second) {
        QImage image(1600, 900, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = second ? qRgb(y & 0xff, x & 0xff, 255 - (x >> 8) * 16 - (y >> 8))
                                 : qRgb(x & 0xff, y & 0xff, (x >> 8) * 16 + (y >> 8));
        }
        return image;
    };
    static const QImage from = frame(false);
    static const QImage to = frame(true);
    gd::TransitionOptions one = options(), two = options();
    one.threads = 1;
    two.threads = 2;
    TransitionRenderer single, pair;
    QVERIFY(single.begin(from, to, TransitionTable::code(position), one));
    QVERIFY(pair.begin(from, to, TransitionTable::code(position), two));
    QImage singleBuffers[3], pairBuffers[3];
    int turn = 0;
    for (double t : {0.1, 0.3, 0.32, 0.6, 0.9, 0.5}) {
        single.render(t, singleBuffers[turn]);
        pair.render(t, pairBuffers[turn]);
        QVERIFY2(pairBuffers[turn] == singleBuffers[turn], qPrintable(QStringLiteral("t = %1").arg(t)));
        QCOMPARE(pair.lastChange(), single.lastChange());
        QCOMPARE(pair.lastChangeParts(), single.lastChangeParts());
        turn = (turn + 1) % 3;
    }
}

void TestTransitionRenderer::blend()
{
    QImage out;
    gd::blendFrames(oldFrame(), newFrame(), 128, out);
    QCOMPARE(qBlue(out.pixel(10, 10)), (OldBlue + NewBlue) / 2);
    QCOMPARE(qRed(out.pixel(10, 10)), 10);
    gd::blendFrames(oldFrame(), QImage(3, 3, QImage::Format_RGB32), 128, out);
    QVERIFY(out.isNull());
}

QTEST_GUILESS_MAIN(TestTransitionRenderer)
#include "tst_transitionrenderer.moc"
