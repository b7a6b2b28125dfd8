/*
 * Tests the slide-show player, its preview window and the saver's exit rules. Before each test,
 * init writes three solid-colour 32x24 PNGs and one undecodable .jpg into a temporary folder. Most
 * tests call Timer1Timer directly instead of waiting for the timer, call finishTransition so the
 * new picture lands at once, and then read pixel (0,0) of the surface. SaverShow builds a
 * document, a surface and a player that is already playing as the installed saver. The preview
 * tests queue their input with QTimer::singleShot before calling runPreview, so the input arrives
 * while the preview runs, and closing the preview lets the test carry on.
 */
#include "effects/effectsimage.h"
#include "playback/showendwatch.h"
#include "playback/slideshowplayer.h"
#include "playback/slideshowpreviewwindow.h"
#include "project/projectdocument.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gd;

namespace {

// The image is filled with one colour so that any pixel, and pixel (0,0) in shownColour, names the
// slide. The path is returned for use in a slide list.
QString writePicture(const QTemporaryDir& dir, const QString& name, QColor colour)
{
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = dir.filePath(name);
    picture.save(path);
    return path;
}

QColor shownColour(const EffectsImage& surface)
{
    // An empty surface gives an invalid QColor, so a comparison with a real colour fails instead
    // of reading a pixel from a null image.
    return surface.picture().isNull() ? QColor() : surface.picture().pixelColor(0, 0);
}

// Synthetic input as the window system would deliver it.
void sendMove(QWidget* target, QPoint global)
{
    // The local position is derived from the global one through the target, so the two positions
    // agree as they would for real input.
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

void sendPress(QWidget* target, Qt::MouseButton button)
{
    // The press lands at local (5,5), with the same button given as both the pressed button and
    // the held buttons.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void sendKey(QWidget* target)
{
    // A plain A key press with the text "a".
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(target, &key);
}

// A shown saver surface with the player drawing into it.
struct SaverShow {
    // The slides are set and the surface is shown before play, so the first tick already has
    // slides to show and a shown surface.
    explicit SaverShow(const QStringList& slides)
    {
        document.Slides = slides;
        surface.resize(64, 48);
        surface.show();
        player.play({&surface}, ShowHost::Saver);
    }
    ProjectDocument document;
    EffectsImage surface;
    // Members are built in declaration order, so document and surface exist before the player is
    // given references to them.
    SlideShowPlayer player{document, surface};
};

} // namespace

class tst_SlideShowPlayer : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test, so each test starts with freshly written picture files in the
    // same folder.
    void init();
    void inOrderShowsTheNextSlideAndWraps();
    void unreadableSlideKeepsThePreviousPicture();
    void indexPastTheEndRestartsAtTheFirst();
    void noEffectCheckedPlaysNone();
    void oneSlideNeverChanges();
    void outsideAShowTicksOnlyClearAndColour();
    void nothingHappensOnThe3DPage();
    void timerIntervalFollowsTheField();
    void previewEndsOnInput_data();
    void previewEndsOnInput();
    void previewRandomOrderPlaysCoverCenter();
    void previewStartsOnAPictureDecodedForTheScreen_data();
    void previewStartsOnAPictureDecodedForTheScreen();
    void saverExitRules_data();
    void saverExitRules();

private:
    QTemporaryDir m_dir;
    // The four paths point into m_dir, and the folder lives as long as the test object.
    QString m_red, m_green, m_blue, m_broken;
};

void tst_SlideShowPlayer::init()
{
    QVERIFY(m_dir.isValid());
    m_red = writePicture(m_dir, "red.png", Qt::red);
    m_green = writePicture(m_dir, "green.png", Qt::green);
    m_blue = writePicture(m_dir, "blue.png", Qt::blue);
    m_broken = m_dir.filePath("broken.jpg");
    QFile broken(m_broken);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The file has a .jpg name but content that does not decode as a picture.
    broken.write("\xff\xd8\xff\xe0 not really a jpeg");
}

void tst_SlideShowPlayer::inOrderShowsTheNextSlideAndWraps()
{
    SaverShow show({m_red, m_green, m_blue});
    auto& [document, surface, player] = show;

    // the index starts at 0, so the first change shows the second slide
    const QList<QColor> expected{Qt::green, Qt::blue, Qt::red, Qt::green};
    for (const QColor& colour : expected) {
        // The index goes 0→1→2→0→1, showing green, blue, red and then green again, which leaves it
        // at 1.
        player.Timer1Timer();
        surface.finishTransition();
        QCOMPARE(shownColour(surface), colour);
    }
    QCOMPARE(player.slideIndex(), 1);
}

void tst_SlideShowPlayer::unreadableSlideKeepsThePreviousPicture()
{
    SaverShow show({m_red, m_broken, m_blue});
    auto& [document, surface, player] = show;
    surface.setBackgroundColor(Qt::white);
    surface.setPicture(QImage(m_red));
    // An interval and a background colour that no slide would produce show whether the failing
    // tick touched either of them.
    player.timer().setInterval(4321);
    document.BackgroundColour = QStringLiteral("clYellow");

    // The tick throws on the broken slide after advancing the index but before changing the
    // picture, the background colour or the interval.
    QVERIFY_THROWS_EXCEPTION(std::exception, player.Timer1Timer());
    QCOMPARE(player.slideIndex(), 1);         // the index has moved on
    QCOMPARE(shownColour(surface), QColor(Qt::red)); // the picture has not
    QCOMPARE(surface.backgroundColor(), QColor(Qt::white));
    QCOMPARE(player.timer().interval(), 4321);

    // The next tick shows blue and applies the document's background colour, clYellow, so the
    // colour is only applied on a tick that loads a picture.
    player.Timer1Timer(); // the following slide plays
    surface.finishTransition();
    QCOMPARE(shownColour(surface), QColor(Qt::blue));
    QCOMPARE(surface.backgroundColor(), QColor(Qt::yellow));
}

void tst_SlideShowPlayer::indexPastTheEndRestartsAtTheFirst()
{
    // slides removed between two shows leave the index past the end
    SaverShow show({m_red, m_green, m_blue});
    auto& [document, surface, player] = show;
    // With three slides, index 7 is treated as the first slide and then advanced: the tick lands
    // on index 1, which is green.
    player.setSlideIndex(7);
    player.Timer1Timer();
    surface.finishTransition();
    QCOMPARE(player.slideIndex(), 1);
    QCOMPARE(shownColour(surface), QColor(Qt::green));
}

void tst_SlideShowPlayer::noEffectCheckedPlaysNone()
{
    ProjectDocument document;
    document.Slides = {m_red, m_green};
    // With an empty effect pool, chooseEffect returns 36 and the control plays position 37, which
    // changes the picture at once with no transition to finish.
    document.SelectedEffects.clear();
    EffectsImage surface;
    surface.resize(64, 48);
    surface.show();
    SlideShowPlayer player(document, surface);
    player.play({&surface}, ShowHost::Saver);
    for (int i = 0; i < 3; ++i) {
        player.Timer1Timer();
        QCOMPARE(surface.selectionPosition(), 37); // "None": replaced at once
        QVERIFY(!surface.isTransitionRunning());
    }
}

void tst_SlideShowPlayer::oneSlideNeverChanges()
{
    SaverShow show({m_green});
    auto& [document, surface, player] = show;
    surface.setPicture(QImage(m_red));
    // With one slide the index has nowhere to move. The hand-set red picture survives three ticks
    // and the index stays 0.
    for (int i = 0; i < 3; ++i)
        player.Timer1Timer();
    QCOMPARE(shownColour(surface), QColor(Qt::red));
    QCOMPARE(player.slideIndex(), 0);
}

void tst_SlideShowPlayer::outsideAShowTicksOnlyClearAndColour()
{
    ProjectDocument document;
    document.Slides = {m_red, m_green};
    document.BackgroundColour = QStringLiteral("$0000FF"); // red, lowest byte
    EffectsImage surface;
    surface.resize(64, 48);
    surface.setPicture(QImage(m_blue));
    SlideShowPlayer player(document, surface); // the editor: neither preview nor saver
    // Outside a show the tick keeps the blue picture, applies the background colour and still
    // advances the index.
    player.Timer1Timer();
    QCOMPARE(shownColour(surface), QColor(Qt::blue));
    QCOMPARE(surface.backgroundColor(), QColor(Qt::red));
    QCOMPARE(player.slideIndex(), 1); // the index still walks

    document.Slides.clear();
    // With the slide list emptied, a tick outside a show clears the picture.
    player.Timer1Timer();
    QVERIFY(!surface.hasPicture());
}

void tst_SlideShowPlayer::nothingHappensOnThe3DPage()
{
    SaverShow show({m_red, m_green});
    auto& [document, surface, player] = show;
    // While the pause check returns true, a tick neither loads a picture nor moves the index.
    player.setPausedWhen([] { return true; });
    player.Timer1Timer();
    QVERIFY(!surface.hasPicture());
    QCOMPARE(player.slideIndex(), 0);
}

void tst_SlideShowPlayer::timerIntervalFollowsTheField()
{
    ProjectDocument document; // SlideInterval "600"
    EffectsImage surface;
    SlideShowPlayer player(document, surface);
    QCOMPARE(player.timer().interval(), 100); // until the first tick
    // 600 is the document's current value, so the interval keeps its start-up 100 ms.
    player.slideIntervalChanged(QStringLiteral("600")); // the value the field shows: no change
    QCOMPARE(player.timer().interval(), 100);
    player.slideIntervalChanged(QStringLiteral("250"));
    // The field counts hundredths of a second: 250 becomes 2500 ms.
    QCOMPARE(player.timer().interval(), 2500);
    player.slideIntervalChanged(QStringLiteral("abc")); // not a number: unchanged
    QCOMPARE(player.timer().interval(), 2500);
    document.SlideInterval = QStringLiteral("80");
    // Each tick rereads SlideInterval from the document: 80 becomes 800 ms.
    player.Timer1Timer();
    QCOMPARE(player.timer().interval(), 800);
}

void tst_SlideShowPlayer::previewEndsOnInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ends");
    QTest::newRow("any key") << "key" << true;
    QTest::newRow("left button") << "left" << true;
    QTest::newRow("right button") << "right" << true;
    QTest::newRow("middle button") << "middle" << true;
    QTest::newRow("3 px across") << "move 3 0" << true;
    QTest::newRow("3 px down") << "move 0 3" << true;
    // A diagonal move of 2 px on each axis stays below the 3 px that ends a preview.
    QTest::newRow("jitter of 2 px never ends it") << "move 2 2" << false;
    QTest::newRow("jitter adds up to nothing") << "creep" << false;
}

void tst_SlideShowPlayer::previewEndsOnInput()
{
    QFETCH(QString, input);
    QFETCH(bool, ends);
    ProjectDocument document;
    document.Slides = {m_red, m_green};
    EffectsImage mainSurface;
    mainSurface.resize(64, 48);
    SlideShowPlayer player(document, mainSurface);
    TForm2 preview;
    // The preview takes both the player and the editor's own surface, which the last checks
    // inspect after the preview closes.
    preview.attach(player, mainSurface);

    bool stillShowingAfterInput = false;
    QTimer::singleShot(50, &preview, [&] {
        QWidget* target = &preview.surface();
        // Moves are measured from wherever the real cursor is when the timer fires.
        const QPoint start = QCursor::pos();
        if (input == "key") {
            // A key goes to the preview window itself, while buttons and moves go to its surface.
            sendKey(&preview);
        } else if (input == "left") {
            sendPress(target, Qt::LeftButton);
        } else if (input == "right") {
            sendPress(target, Qt::RightButton);
        } else if (input == "middle") {
            sendPress(target, Qt::MiddleButton);
        } else if (input == "creep") {
            for (int i = 1; i <= 10; ++i) // 2 px per reported movement
                sendMove(target, start + QPoint(2 * i, 2 * i));
        } else {
            const QStringList parts = input.split(' ');
            sendMove(target, start + QPoint(parts[1].toInt(), parts[2].toInt()));
        }
        // Visibility is read before close, so it reflects only the input that was sent.
        stillShowingAfterInput = preview.isVisible();
        preview.close();
    });
    preview.runPreview(document);
    QCOMPARE(!stillShowingAfterInput, ends);
    QVERIFY(player.timer().isActive()); // the slide timer keeps running
    QVERIFY(!mainSurface.isEnabled());  // the hidden surface stays disabled after a preview
}

void tst_SlideShowPlayer::previewRandomOrderPlaysCoverCenter()
{
    ProjectDocument document;
    document.Slides = {m_red, m_green, m_blue};
    // SlideOrder 1 is random order, and every one of the four changes is expected to play effect
    // position 7.
    document.SlideOrder = 1;
    EffectsImage mainSurface;
    SlideShowPlayer player(document, mainSurface);
    TForm2 preview;
    preview.attach(player, mainSurface);
    QList<int> effects;
    QTimer::singleShot(0, &preview, [&] {
        for (int i = 0; i < 4; ++i) {
            player.Timer1Timer();
            effects << preview.surface().selectionPosition();
            preview.surface().finishTransition();
        }
        preview.close();
    });
    preview.runPreview(document);
    QCOMPARE(effects, (QList<int>{7, 7, 7, 7}));
}

void tst_SlideShowPlayer::previewStartsOnAPictureDecodedForTheScreen_data()
{
    QTest::addColumn<bool>("editorShowsIt");
    QTest::newRow("the picture the editor shows") << true;
    QTest::newRow("a freshly opened project: its first slide at once") << false;
}

// The editor's slide surface is small and hidden; a preview that took its
// picture would start on an enlarged thumbnail.
void tst_SlideShowPlayer::previewStartsOnAPictureDecodedForTheScreen()
{
    QFETCH(bool, editorShowsIt);
    QImage photo(2400, 1800, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString path = m_dir.filePath("large.jpg");
    // A 2400x1800 photo saved as JPEG is much larger than the 100x30 editor surface, so a picture
    // taken from that surface would be far smaller than the screen needs.
    QVERIFY(photo.save(path, "JPEG", 90));
    ProjectDocument document;
    document.Slides = {path, m_red};
    EffectsImage mainSurface;
    mainSurface.resize(100, 30); // a hidden child's default size
    if (editorShowsIt)
        mainSurface.loadFromFile(path);
    SlideShowPlayer player(document, mainSurface);
    TForm2 preview;
    // The third argument returns the path the editor shows, or an empty QString when nothing is
    // shown.
    preview.attach(player, mainSurface, [&] { return editorShowsIt ? path : QString(); });
    QSize started;
    QSize surfaceSize;
    QTimer::singleShot(0, &preview, [&] {
        started = preview.surface().picture().size();
        surfaceSize = preview.surface().size();
        preview.close();
    });
    preview.runPreview(document);
    QVERIFY(!started.isEmpty());
    // At least as large as the screen's surface needs (or the photo itself).
    const QSize needed = photo.size().scaled(surfaceSize, Qt::KeepAspectRatio);
    QVERIFY2(started.width() >= needed.width() || started.height() >= needed.height(),
             qPrintable(QStringLiteral("%1x%2 for a %3x%4 surface")
                            .arg(started.width()).arg(started.height())
                            .arg(surfaceSize.width()).arg(surfaceSize.height())));
}

void tst_SlideShowPlayer::saverExitRules_data()
{
    QTest::addColumn<bool>("exitOnMouse");
    QTest::addColumn<bool>("exitOnKey");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ends");
    QTest::newRow("key, key rule on") << false << true << false << "key" << true;
    QTest::newRow("key, key rule off") << true << false << false << "key" << false;
    QTest::newRow("button, mouse rule on") << true << false << false << "button" << true;
    QTest::newRow("button, mouse rule off") << false << true << false << "button" << false;
    QTest::newRow("3 px move, mouse rule on") << true << false << false << "move3" << true;
    QTest::newRow("2 px move never") << true << true << false << "move2" << false;
    QTest::newRow("both off: nothing ends it") << false << false << false << "key" << false;
    QTest::newRow("host preview ignores keys") << true << true << true << "key" << false;
    QTest::newRow("host preview ignores moves") << true << true << true << "move3" << false;
}

void tst_SlideShowPlayer::saverExitRules()
{
    QFETCH(bool, exitOnMouse);
    QFETCH(bool, exitOnKey);
    QFETCH(bool, preview);
    QFETCH(QString, input);
    QFETCH(bool, ends);
    QWidget window;
    auto* surface = new EffectsImage(&window);
    surface->resize(64, 48);
    window.resize(64, 48);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Placing the cursor at (100,100) makes "move3" a 3 px step to (103,100) and "move2" a 2 px
    // step to (102,100).
    QCursor::setPos(100, 100);
    ShowEndWatch watch(window);
    // When the preview flag is set, the same settings are judged as the saver preview area, which
    // ignores keys and moves.
    watch.start(showEndRules(SaverKind::SlideShow, preview ? ShowHost::SaverPreviewArea : ShowHost::Saver,
                             exitOnMouse, exitOnKey),
                [&](ShowEnd) { window.close(); });
    if (input == "key")
        sendKey(surface);
    else if (input == "button")
        sendPress(surface, Qt::LeftButton);
    else
        sendMove(surface, QPoint(input == "move3" ? 103 : 102, 100));
    QCOMPARE(!window.isVisible(), ends);
}

QTEST_MAIN(tst_SlideShowPlayer)
#include "tst_slideshowplayer.moc"
