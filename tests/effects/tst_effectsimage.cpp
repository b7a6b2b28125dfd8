/*
 * Tests gd::EffectsImage, a control that shows a picture and changes to the next one through a
 * transition picked by its selection position. On a shown, enabled control, each new picture moves
 * the position on by one, wrapping from 133 to 0, and emits transitionStarted with the new
 * position. The transition then runs for duration milliseconds before transitionFinished. Hiding
 * or disabling the control ends a running transition at once, and a new picture on such a control
 * shows immediately. The Shown fixture and the two helpers keep each test short, and the last two
 * tests compare the grabbed X window with currentFrame.
 */
#include "base/failure.h"
#include "effects/composition.h"
#include "effects/effectsimage.h"
#include "project/transitiontable.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using gd::EffectsImage;
using gd::TransitionTable;

namespace {

QImage solid(QColor colour, QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Exact per-pixel comparison that stops at the first mismatch; an empty image counts as uniform
// because the loops never run.
bool isUniform(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

// A shown control with a first picture already in place.
struct Shown {
    EffectsImage image;
    Shown()
    {
        image.resize(160, 120);
        // A zero duration makes the first picture appear without a transition.
        image.setDuration(0);
        image.show();
        image.setPicture(solid(Qt::red));
        // 60 s keeps any transition a test starts running while the test inspects it, unless the
        // test sets a shorter duration.
        image.setDuration(60000);
    }
    // what the X server shows in the control's window
    QImage onScreen() const
    {
        return image.screen()->grabWindow(image.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

class TestEffectsImage : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void selectionPositionStore_data();
    void selectionPositionStore();
    void newPictureAdvancesPosition();
    void wrapsAfterTheLastPosition();
    void disabledShowsAtOnce();
    void noneShowsAtOnce();
    void cutHoldsForTheDuration();
    void cutThroughBlackStartsBlack();
    void transitionEndsOnNewPicture();
    void hidingOrDisablingEndsEarly();
    void durationAndGrainAreClamped();
    void fitModesAndBackground();
    void clearAndTake();
    void noPictureShowsTheBackground();
    void loadFromFile();
    void cursor();
    void screenShowsTheFrames();
    void transitionsBackToBackOnScreen();
};

void TestEffectsImage::defaults()
{
    EffectsImage image;
    QCOMPARE(image.selectionPosition(), -1);
    // By default the selection list holds the TransitionTable codes in table order.
    QCOMPARE(image.selectionList().size(), TransitionTable::Count);
    for (int p = 0; p < TransitionTable::Count; ++p)
        QCOMPARE(image.selectionList().at(p), TransitionTable::code(p));
    QVERIFY(!image.hasPicture());
    QCOMPARE(image.grainSize(), 8);
}

void TestEffectsImage::selectionPositionStore_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("-1 kept") << -1 << -1;
    QTest::newRow("0 kept") << 0 << 0;
    QTest::newRow("133 kept") << 133 << 133;
    // Stored positions are -1 or 0..133; anything else, including 134 and the int extremes,
    // becomes -1.
    QTest::newRow("134 becomes -1") << 134 << -1;
    QTest::newRow("-2 becomes -1") << -2 << -1;
    QTest::newRow("huge becomes -1") << std::numeric_limits<int>::max() << -1;
    QTest::newRow("most negative becomes -1") << std::numeric_limits<int>::min() << -1;
}

void TestEffectsImage::selectionPositionStore()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    EffectsImage image;
    // Setting 5 first shows that a -1 result comes from the new value, not from the default.
    image.setSelectionPosition(5);
    image.setSelectionPosition(given);
    QCOMPARE(image.selectionPosition(), stored);
}

void TestEffectsImage::newPictureAdvancesPosition()
{
    Shown s;
    QSignalSpy started(&s.image, &EffectsImage::transitionStarted);
    s.image.setSelectionPosition(9);
    s.image.setPicture(solid(Qt::blue));
    QCOMPARE(started.size(), 1);
    // The position moves from 9 to 10, and the start signal carries that new position.
    QCOMPARE(started.at(0).at(0).toInt(), 10);
    QCOMPARE(s.image.selectionPosition(), 10);
    QVERIFY(s.image.isTransitionRunning());
    s.image.setPicture(solid(Qt::green));
    QCOMPARE(started.at(1).at(0).toInt(), 11);
    // an invalid position starts over at 0
    s.image.setSelectionPosition(500);
    s.image.setPicture(solid(Qt::red));
    QCOMPARE(started.at(2).at(0).toInt(), 0);
}

void TestEffectsImage::wrapsAfterTheLastPosition()
{
    Shown s;
    // 132 advances to 133, the last position, and the next picture wraps to 0.
    s.image.setSelectionPosition(132);
    s.image.setPicture(solid(Qt::blue));
    QCOMPARE(s.image.selectionPosition(), 133);
    s.image.setPicture(solid(Qt::green));
    QCOMPARE(s.image.selectionPosition(), 0);
}

void TestEffectsImage::disabledShowsAtOnce()
{
    Shown s;
    s.image.setSelectionPosition(3);
    s.image.setEnabled(false);
    QSignalSpy started(&s.image, &EffectsImage::transitionStarted);
    s.image.setPicture(solid(Qt::blue));
    // A disabled control neither starts a transition nor moves the position, and the frame is at
    // once the new picture.
    QCOMPARE(started.size(), 0);
    QCOMPARE(s.image.selectionPosition(), 3);
    QVERIFY(!s.image.isTransitionRunning());
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)));
}

void TestEffectsImage::noneShowsAtOnce()
{
    Shown s;
    QSignalSpy finished(&s.image, &EffectsImage::transitionFinished);
    // Advancing from one before NonePosition lands on it: nothing runs, yet transitionFinished is
    // still emitted once.
    s.image.setSelectionPosition(TransitionTable::NonePosition - 1);
    s.image.setPicture(solid(Qt::blue));
    QCOMPARE(s.image.selectionPosition(), TransitionTable::NonePosition);
    QVERIFY(!s.image.isTransitionRunning());
    QCOMPARE(finished.size(), 1);
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)));
}

void TestEffectsImage::cutHoldsForTheDuration()
{
    Shown s;
    s.image.setDuration(300);
    QSignalSpy finished(&s.image, &EffectsImage::transitionFinished);
    s.image.setSelectionPosition(19); // 20 is "Cut"
    s.image.setPicture(solid(Qt::blue));
    QVERIFY(s.image.isTransitionRunning());
    // Cut shows the new picture at once but counts as running until the 300 ms duration is over.
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)));
    QCOMPARE(finished.size(), 0);
    QVERIFY(finished.wait(5000));
    QVERIFY(!s.image.isTransitionRunning());
}

void TestEffectsImage::cutThroughBlackStartsBlack()
{
    Shown s;
    s.image.setDuration(400);
    s.image.setSelectionPosition(20); // 21 is "Cut through black"
    s.image.setPicture(solid(Qt::blue));
    // Right after the start the frame is all black; within the duration it becomes the blue
    // picture.
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 0)));
    QTRY_VERIFY_WITH_TIMEOUT(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)), 5000);
}

void TestEffectsImage::transitionEndsOnNewPicture()
{
    Shown s;
    s.image.setDuration(250);
    QSignalSpy finished(&s.image, &EffectsImage::transitionFinished);
    s.image.setSelectionPosition(111); // 112 "Wipe down"
    s.image.setPicture(solid(Qt::blue));
    QVERIFY(s.image.isTransitionRunning());
    // frames in between show both pictures
    QTRY_VERIFY_WITH_TIMEOUT(s.image.currentFrame().pixel(80, 0) == qRgb(0, 0, 255)
                                 && s.image.currentFrame().pixel(80, 119) == qRgb(255, 0, 0),
                             5000);
    QVERIFY(finished.wait(5000));
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)));
}

void TestEffectsImage::hidingOrDisablingEndsEarly()
{
    Shown s;
    QSignalSpy finished(&s.image, &EffectsImage::transitionFinished);
    s.image.setPicture(solid(Qt::blue));
    QVERIFY(s.image.isTransitionRunning());
    // Hiding ends the running transition, emits transitionFinished and leaves the new picture as
    // the frame; disabling below does the same.
    s.image.hide();
    QVERIFY(!s.image.isTransitionRunning());
    QCOMPARE(finished.size(), 1);
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)));

    s.image.show();
    s.image.setPicture(solid(Qt::green));
    QVERIFY(s.image.isTransitionRunning());
    s.image.setEnabled(false);
    QVERIFY(!s.image.isTransitionRunning());
    QCOMPARE(finished.size(), 2);
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 255, 0)));

    // a hidden control takes a new picture at once, but still advances p
    s.image.setEnabled(true);
    s.image.hide();
    const int before = s.image.selectionPosition();
    s.image.setPicture(solid(Qt::red));
    QVERIFY(!s.image.isTransitionRunning());
    // On the hidden control the position still advances by one.
    QCOMPARE(s.image.selectionPosition(), before + 1);
}

void TestEffectsImage::durationAndGrainAreClamped()
{
    EffectsImage image;
    image.setDuration(800);
    QCOMPARE(image.duration(), quint16(800));
    image.setDuration(65535);
    QCOMPARE(image.duration(), quint16(65535));
    // The duration is clamped to the quint16 range: 100000 becomes 65535 and -5 becomes 0.
    image.setDuration(100000);
    QCOMPARE(image.duration(), quint16(65535));
    image.setDuration(-5);
    QCOMPARE(image.duration(), quint16(0));
    // The grain is clamped to 1..TransitionRenderer::MaxGrain.
    image.setGrainSize(0);
    QCOMPARE(image.grainSize(), 1);
    image.setGrainSize(std::numeric_limits<int>::max());
    QCOMPARE(image.grainSize(), gd::TransitionRenderer::MaxGrain);
}

void TestEffectsImage::fitModesAndBackground()
{
    EffectsImage image;
    image.resize(100, 80);
    // Disabling lets setPicture show at once without a shown window.
    image.setEnabled(false);
    image.setBackgroundColor(QColor(0, 0, 200));
    image.setPicture(solid(Qt::red, QSize(20, 10)));
    QCOMPARE(image.fitMode(), gd::FitMode::Stretch);
    QVERIFY(isUniform(image.currentFrame(), qRgb(255, 0, 0)));
    // In Centre the 20x10 picture sits at ((100 - 20) / 2, (80 - 10) / 2) = (40, 35) on the 100x80
    // control. So (40, 35) is red and (39, 35), one column left, is background.
    image.setFitMode(gd::FitMode::Centre);
    QCOMPARE(image.currentFrame().pixel(0, 0), qRgb(0, 0, 200));
    QCOMPARE(image.currentFrame().pixel(50, 40), qRgb(255, 0, 0));
    QCOMPARE(image.currentFrame().pixel(40, 35), qRgb(255, 0, 0));
    QCOMPARE(image.currentFrame().pixel(39, 35), qRgb(0, 0, 200));
    image.setBackgroundColor(QColor()); // no colour: unchanged
    QCOMPARE(image.backgroundColor(), QColor(0, 0, 200));
    // A new background colour redraws the current frame at once.
    image.setBackgroundColor(Qt::yellow);
    QCOMPARE(image.currentFrame().pixel(0, 0), qRgb(255, 255, 0));
}

void TestEffectsImage::clearAndTake()
{
    Shown s;
    s.image.setBackgroundColor(Qt::white);
    s.image.setSelectionPosition(4);
    // Clearing keeps the position, and the frame becomes the background colour.
    s.image.clearPicture();
    QVERIFY(!s.image.hasPicture());
    QCOMPARE(s.image.selectionPosition(), 4);
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(255, 255, 255)));

    EffectsImage other;
    other.setEnabled(false);
    other.setPicture(solid(Qt::green));
    s.image.setDuration(0);
    // Taking another control's picture advances the position from 4 to 5, like any new picture.
    s.image.takePictureFrom(other);
    QCOMPARE(s.image.selectionPosition(), 5);
    QCOMPARE(s.image.picture(), other.picture());
    EffectsImage empty;
    // Taking from a control without a picture leaves this one without a picture.
    s.image.takePictureFrom(empty);
    QVERIFY(!s.image.hasPicture());
}

// Without a picture the control keeps no frame of its background: it must
// still paint it, report it, and start a transition from it.
void TestEffectsImage::noPictureShowsTheBackground()
{
    Shown s;
    s.image.setBackgroundColor(QColor(10, 200, 30));
    s.image.clearPicture();
    // After a resize the background frame follows the new size even though no picture is kept.
    s.image.resize(170, 130);
    QVERIFY(isUniform(s.image.grab().toImage().convertToFormat(QImage::Format_RGB32), qRgb(10, 200, 30)));
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(10, 200, 30)));
    QCOMPARE(s.image.currentFrame().size(), QSize(170, 130));

    s.image.setSelectionPosition(110); // 111 "Wipe down", 60 s: the bottom still shows what was there
    s.image.setPicture(solid(Qt::blue, QSize(170, 130)));
    QVERIFY(s.image.isTransitionRunning());
    // The bottom row still shows the green background the wipe started from.
    QCOMPARE(s.image.currentFrame().pixel(80, 129), qRgb(10, 200, 30));
    // finishTransition jumps to the end, after which the widget paints the new picture.
    s.image.finishTransition();
    QVERIFY(isUniform(s.image.grab().toImage().convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 255)));
}

void TestEffectsImage::loadFromFile()
{
    Shown s;
    s.image.setSelectionPosition(7);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // a failed load changes nothing
    QVERIFY_THROWS_EXCEPTION(gd::Failure, s.image.loadFromFile(dir.filePath("missing.png")));
    QCOMPARE(s.image.selectionPosition(), 7);
    QVERIFY(isUniform(s.image.picture(), qRgb(255, 0, 0)));

    const QString path = dir.filePath("blue.png");
    QVERIFY(solid(Qt::blue, QSize(1600, 1200)).save(path));
    s.image.setDuration(0);
    s.image.loadFromFile(path);
    // A successful load counts as a new picture: 7 becomes 8.
    QCOMPARE(s.image.selectionPosition(), 8);
    // decoded for the control's size, not at full size
    QVERIFY(s.image.picture().width() < 1600);
    QVERIFY(s.image.picture().width() >= 160 && s.image.picture().height() >= 120);
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 255)));
}

void TestEffectsImage::cursor()
{
    EffectsImage image;
    image.setCursorHidden(true);
    QVERIFY(image.isCursorHidden());
    // Hiding the cursor sets a blank cursor shape, and showing it again gives the arrow.
    QCOMPARE(image.cursor().shape(), Qt::BlankCursor);
    image.setCursorHidden(false);
    QCOMPARE(image.cursor().shape(), Qt::ArrowCursor);
}

// On an X server the frames of a transition go to the window through shared
// memory, not through the backing store: what the screen shows must still be
// each frame, the last one included, and a picture change in the middle must
// start from what is on screen.
void TestEffectsImage::screenShowsTheFrames()
{
    // Other platforms skip this test because it needs the X server's window contents.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real window on an X server");
    Shown s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.image));
    // QTRY waits until the first picture has actually reached the screen.
    QTRY_VERIFY(isUniform(s.onScreen(), qRgb(255, 0, 0)));

    QSignalSpy finished(&s.image, &EffectsImage::transitionFinished);
    s.image.setDuration(6000);
    s.image.setSelectionPosition(20); // 21 "Cut through black": black for the first half
    s.image.setPicture(solid(Qt::blue));
    QTRY_VERIFY(isUniform(s.onScreen(), qRgb(0, 0, 0)));
    // framesPresented counts frames handed to the window; at least one must have been, for black
    // to be on screen.
    QVERIFY(s.image.framesPresented() > 0);
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 0, 0)));

    // "Wipe down" from the black frame on screen to green
    s.image.setDuration(60000);
    s.image.setSelectionPosition(111);
    s.image.setPicture(solid(Qt::green));
    // The wipe starts from the black frame that was on screen, so the bottom row is black, not the
    // blue picture that had been set.
    QTRY_VERIFY(s.image.currentFrame().pixel(80, 0) == qRgb(0, 255, 0));
    QCOMPARE(s.image.currentFrame().pixel(80, 119), qRgb(0, 0, 0));
    QCOMPARE(finished.size(), 0);

    // a shorter duration set meanwhile ends it by its own clock
    s.image.setDuration(400);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.size(), 1);
    QTRY_VERIFY(isUniform(s.onScreen(), qRgb(0, 255, 0)));
}

// A transition that ends by its clock leaves its last frame on screen; one
// that starts right after it draws on what the window shows, and the screen
// never shows a picture of before.
void TestEffectsImage::transitionsBackToBackOnScreen()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs a real window on an X server");
    Shown s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.image));
    QTRY_VERIFY(isUniform(s.onScreen(), qRgb(255, 0, 0)));
    QSignalSpy finished(&s.image, &EffectsImage::transitionFinished);
    s.image.setDuration(300);
    s.image.setSelectionPosition(111); // 112 "Wipe down"
    s.image.setPicture(solid(Qt::green));
    QVERIFY(finished.wait(5000));
    // at once: "Dissolve" to blue, drawn as changes of the green frame
    s.image.setDuration(60000);
    // Position 21 advances to 22, the Dissolve that the comment above names.
    s.image.setSelectionPosition(21);
    s.image.setPicture(solid(Qt::blue));
    // The lambda counts blue pixels in *blue and returns false on any pixel that is neither green
    // nor blue, so an earlier red frame would fail it.
    const auto greenAndBlue = [](const QImage& image, int* blue) {
        *blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (p == qRgb(0, 0, 255))
                    ++*blue;
                else if (p != qRgb(0, 255, 0))
                    return false;
            }
        return true;
    };
    int blue = 0;
    QTRY_VERIFY(greenAndBlue(s.onScreen(), &blue) && blue > 0);
    // what the buffers hold, drawn last by turns
    for (int i = 0; i < 8; ++i) {
        QVERIFY(greenAndBlue(s.image.currentFrame(), &blue));
        QTest::qWait(20);
    }
    QVERIFY(s.image.isTransitionRunning());
    // finishTransition ends the dissolve, and the screen must then settle on all blue.
    s.image.finishTransition();
    QTRY_VERIFY(isUniform(s.onScreen(), qRgb(0, 0, 255)));

    // a transition left to end by its clock: the screen and the control's frame show the new picture
    s.image.setDuration(250);
    s.image.setSelectionPosition(119); // 120 "Wipe right"
    s.image.setPicture(solid(Qt::green));
    QVERIFY(finished.wait(5000));
    // After a transition ends by its clock, both the control's frame and the screen show the green
    // picture.
    QVERIFY(isUniform(s.image.currentFrame(), qRgb(0, 255, 0)));
    QTRY_VERIFY(isUniform(s.onScreen(), qRgb(0, 255, 0)));
}

QTEST_MAIN(TestEffectsImage)
#include "tst_effectsimage.moc"
