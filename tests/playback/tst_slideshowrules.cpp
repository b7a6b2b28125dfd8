/*
 * Tests the pure slide-show rules: which table positions make up the effect pool, how an effect is
 * drawn from it, how the next slide index is chosen in order and at random, how the interval text
 * becomes a timer interval, and which message refuses a preview on each editor page. Random
 * choices use seeded QRandomGenerator objects, so counts and sequences repeat from run to run.
 * Nothing needs a widget, so the test runs without a GUI application.
 */
#include "playback/previewdispatcher.h"
#include "playback/slideshowrules.h"
#include "project/projectdocument.h"

#include <QRandomGenerator>
#include <QTest>

using namespace gd;
using namespace gd::SlideShowRules;

class tst_SlideShowRules : public QObject {
    Q_OBJECT
private slots:
    void effectPoolIsPositionMinusOneInTableOrder_data();
    void effectPoolIsPositionMinusOneInTableOrder();
    void emptyPoolPlaysNone();
    void effectChoiceCoversThePoolUniformly();
    void inOrderWrapsAfterTheLastSlide_data();
    void inOrderWrapsAfterTheLastSlide();
    void randomNeverRepeatsAndTwoSlidesAlternate();
    void timerIntervalIsTenTimesTheField_data();
    void timerIntervalIsTenTimesTheField();
    void previewRefusals_data();
    void previewRefusals();
};

void tst_SlideShowRules::effectPoolIsPositionMinusOneInTableOrder_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("pool");
    QTest::newRow("first effect gives -1") << QList<int>{0} << QList<int>{-1};
    // The pool is sorted by table position and each position is lowered by one, whatever order the
    // positions were selected in: 40, 3, 133 becomes 2, 39, 132.
    QTest::newRow("table order, not selection order") << QList<int>{40, 3, 133} << QList<int>{2, 39, 132};
    // Only positions 0 through 133 are kept, so -5, 134 and 9999 are dropped and 7 gives 6.
    QTest::newRow("positions outside the table ignored") << QList<int>{-5, 7, 134, 9999} << QList<int>{6};
    QTest::newRow("duplicates count once") << QList<int>{12, 12} << QList<int>{11};
}

void tst_SlideShowRules::effectPoolIsPositionMinusOneInTableOrder()
{
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, pool);
    QCOMPARE(buildEffectPool(selected), pool);
}

void tst_SlideShowRules::emptyPoolPlaysNone()
{
    QRandomGenerator random(7);
    // the control plays selection + 1: position 37, "None"
    QCOMPARE(chooseEffect({}, random), 36);
}

void tst_SlideShowRules::effectChoiceCoversThePoolUniformly()
{
    QRandomGenerator random(1);
    const QList<int> pool{-1, 4, 9};
    QMap<int, int> seen;
    // Three thousand draws over three values average 1000 each, and every count must fall strictly
    // between 850 and 1150.
    for (int i = 0; i < 3000; ++i)
        ++seen[chooseEffect(pool, random)];
    // QMap keys come back sorted, and the pool is sorted, so this checks that each value was drawn
    // at least once.
    QCOMPARE(seen.keys(), pool);
    for (int count : seen)
        QVERIFY2(count > 850 && count < 1150, qPrintable(QString::number(count)));
}

void tst_SlideShowRules::inOrderWrapsAfterTheLastSlide_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    QTest::newRow("middle") << 1 << 4 << 2;
    QTest::newRow("last back to first") << 3 << 4 << 0;
    QTest::newRow("two slides") << 1 << 2 << 0;
}

void tst_SlideShowRules::inOrderWrapsAfterTheLastSlide()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, next);
    QCOMPARE(nextInOrder(index, count), next);
}

void tst_SlideShowRules::randomNeverRepeatsAndTwoSlidesAlternate()
{
    QRandomGenerator random(3);
    int index = 0;
    for (int i = 0; i < 200; ++i) {
        // With two slides, never repeating leaves only the other index, so the choice must
        // alternate.
        const int next = nextRandom(index, 2, random);
        QCOMPARE(next, 1 - index);
        index = next;
    }
    QSet<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int next = nextRandom(index, 5, random);
        QVERIFY(next != index && next >= 0 && next < 5);
        seen.insert(next);
        index = next;
    }
    // Over 500 draws from five slides, every index is reached at least once.
    QCOMPARE(seen.size(), 5);
}

void tst_SlideShowRules::timerIntervalIsTenTimesTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("interval"); // -1: not a number
    QTest::newRow("default 6 s") << "600" << 6000;
    QTest::newRow("shortest the editor allows") << "80" << 800;
    // Values that give less than 10 ms, here 0, -5 and 1, all become 10 ms.
    QTest::newRow("zero counts as the shortest, 10 ms") << "0" << 10;
    QTest::newRow("negative from a file counts as 10 ms") << "-5" << 10;
    QTest::newRow("one hundredth: 10 ms") << "1" << 10;
    // Ten times 2147483647 would overflow an int, so the result stops at the int maximum.
    QTest::newRow("huge from a file is held") << "2147483647" << std::numeric_limits<int>::max();
    // Text that does not read as a whole number, such as "6s" or an empty field, gives nullopt,
    // which value_or turns into -1.
    QTest::newRow("not a number") << "6s" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_SlideShowRules::timerIntervalIsTenTimesTheField()
{
    QFETCH(QString, field);
    QFETCH(int, interval);
    const std::optional<int> result = slideTimerInterval(field);
    QCOMPARE(result.value_or(-1), interval);
}

void tst_SlideShowRules::previewRefusals_data()
{
    // The page numbers are cast to EditorPage: 0 for slides, 1 for textures, 2 for Flash, 3 for
    // video and 4 for music, as the row names show.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QStringList>("message");
    const QString addPictures = "Please add pictures/photos to test screensaver";
    QTest::newRow("slides empty") << 0 << false << QStringList{"You have no slides in your project.", addPictures};
    QTest::newRow("slides present") << 0 << true << QStringList{};
    QTest::newRow("textures empty") << 1 << false << QStringList{"You have no textures in your project.", addPictures};
    QTest::newRow("textures present") << 1 << true << QStringList{};
    QTest::newRow("no movie")
        << 2 << false
        << QStringList{"You have no shockwave file (swf) in your project.",
                       "Please open Flash Shockwave File to test screensaver"};
    QTest::newRow("movie") << 2 << true << QStringList{};
    QTest::newRow("no video") << 3 << false
                              << QStringList{"You have no video file in your project.",
                                             "Please open a small video file to test screensaver"};
    QTest::newRow("video") << 3 << true << QStringList{};
    QTest::newRow("music page, whatever the lists hold") << 4 << true
                                                         << QStringList{"Select screensaver mode at first"};
}

void tst_SlideShowRules::previewRefusals()
{
    QFETCH(int, page);
    QFETCH(bool, filled);
    QFETCH(QStringList, message);
    ProjectDocument document;
    // A filled document has something in every list and field, so only the page decides whether a
    // refusal comes back.
    if (filled) {
        document.Slides = {"/a.jpg"};
        document.Textures = {"/t.jpg"};
        document.FlashMovie = "/m.swf";
        document.VideoFile = "/v.avi";
        document.MusicFiles = {"/s.mp3"};
    }
    // An empty QStringList means the preview is allowed to run.
    QCOMPARE(previewRefusal(EditorPage(page), document), message);
}

QTEST_GUILESS_MAIN(tst_SlideShowRules)
#include "tst_slideshowrules.moc"
