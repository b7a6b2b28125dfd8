// The Flash page's small preview with the real player: a full-screen preview
// or a build must not find it still playing, and a movie dropped on it opens
// like one dropped beside it.

#include "common/scripteddialogs.h"
#include "common/swffixtures.h"
#include "editors/flashpage.h"
#include "platform/flashplayer.h"
#include "swf/swfwriter.h"

#include "common/filedrag.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

using namespace gd;

namespace {

// The page on screen with a movie opened and playing in its small preview.
struct PlayingPage {
    test::ScriptedDialogs dialogs;
    ProjectDocument document = ProjectDocument::atProgramStart();
    FlashPage page{document};

    // The preview's player, or nullptr when it did not start.
    FlashPlayer* start(const QString& movie)
    {
        page.resize(620, 280);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return nullptr;
        dialogs.fileAnswers << movie;
        page.SeSkinButton1Click(); // Open SWF
        page.SeSkinButton4Click(); // Play movie
        return page.previewPlayer();
    }
};

} // namespace

class TestFlashPagePreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stopTryOutStopsThePreview_data();
    void stopTryOutStopsThePreview();
    void movieDroppedOnThePreviewOpens();

private:
    QTemporaryDir m_dir;
    QString m_movie;
};

void TestFlashPagePreview::initTestCase()
{
    FlashPlayerLibrary::setSearchFolders({qEnvironmentVariable("GD_FLASH_FOLDER")});
    m_movie = test::writeMovieFixture(m_dir.path(), QStringLiteral("movie.swf"), SwfMovieOptions{});
    QVERIFY(!m_movie.isEmpty());
}

void TestFlashPagePreview::stopTryOutStopsThePreview_data()
{
    QTest::addColumn<QString>("before"); // what the user did with the preview
    QTest::newRow("playing") << "play";
    QTest::newRow("restarted") << "restart";
    QTest::newRow("stopped by the user") << "stop";
}

void TestFlashPagePreview::stopTryOutStopsThePreview()
{
    QFETCH(QString, before);
    PlayingPage playing;
    auto& [dialogs, document, page] = playing;
    FlashPlayer* player = playing.start(m_movie);
    QVERIFY2(player, qPrintable(dialogs.messages.value(0).lines.join(' ')));
    if (before == "restart")
        page.SeSkinButton6Click();
    else if (before == "stop")
        page.SeSkinButton5Click();
    QCOMPARE(player->Playing(), before != "stop");

    page.stopTryOut();
    QVERIFY(!player->Playing());
    QCOMPARE(player->Movie(), m_movie); // held on its frame, not unloaded
    // Play movie still works afterwards.
    page.SeSkinButton4Click();
    QVERIFY(player->Playing());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestFlashPagePreview::movieDroppedOnThePreviewOpens()
{
    PlayingPage playing;
    auto& [dialogs, document, page] = playing;
    FlashPlayer* player = playing.start(m_movie);
    QVERIFY(player);
    const QString other = test::writeMovieFixture(m_dir.path(), QStringLiteral("other.swf"), SwfMovieOptions{});

    // As a drag from a file manager arrives: at the deepest widget under the
    // pointer that takes drops, the preview's own widgets included.
    QWidget* preview = player->widget();
    QWidget* target = page.window()->childAt(preview->mapTo(page.window(), preview->rect().center()));
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    QVERIFY(target);
    const test::FileDrag drag = test::dragFiles(target, {QUrl::fromLocalFile(other)});
    QVERIFY(drag.entered);
    QVERIFY(drag.dropped);
    QCOMPARE(document.FlashMovie, other);
}

QTEST_MAIN(TestFlashPagePreview)
#include "tst_flashpagepreview.moc"
