// The Flash players' pure rules: the mouse tolerance and the installed movie path.

#include "playback/flashmovie.h"

#include <QTest>

using namespace gd;

class TestFlashMovie : public QObject {
    Q_OBJECT

private slots:
    void cursorLeftStart_data();
    void cursorLeftStart();
    void installedMoviePath_data();
    void installedMoviePath();
};

void TestFlashMovie::cursorLeftStart_data()
{
    QTest::addColumn<QPoint>("now");
    QTest::addColumn<bool>("left");
    QTest::newRow("still") << QPoint(100, 100) << false;
    QTest::newRow("15 right") << QPoint(115, 100) << false;
    QTest::newRow("16 right") << QPoint(116, 100) << true;
    QTest::newRow("15 up and 15 left") << QPoint(85, 85) << false;
    QTest::newRow("16 down") << QPoint(100, 116) << true;
    QTest::newRow("16 left") << QPoint(84, 100) << true;
    QTest::newRow("diagonal 12, 12 (17 straight, not per axis)") << QPoint(112, 112) << false;
}

void TestFlashMovie::cursorLeftStart()
{
    QFETCH(QPoint, now);
    QFETCH(bool, left);
    QCOMPARE(gd::cursorLeftStart(QPoint(100, 100), now), left);
}

void TestFlashMovie::installedMoviePath_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Windows path") << "C:\\Movies\\Intro.swf" << "/home/u/savers/Demo/Intro.swf";
    QTest::newRow("Linux path") << "/home/u/movies/intro.swf" << "/home/u/savers/Demo/intro.swf";
    QTest::newRow("bare name") << "intro.swf" << "/home/u/savers/Demo/intro.swf";
}

void TestFlashMovie::installedMoviePath()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QCOMPARE(gd::installedMoviePath(QStringLiteral("/home/u/savers/Demo"), stored), expected);
}

QTEST_APPLESS_MAIN(TestFlashMovie)
#include "tst_flashmovie.moc"
