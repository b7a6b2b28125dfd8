// The editor started on its slide show page and left there maps no web
// engine library and no Flash backend: they are loaded on first use only.

#include <QFile>
#include <QProcess>
#include <QTest>

class TestFlashLoading : public QObject {
    Q_OBJECT

private slots:
    void editorOnSlidePageMapsNoWebEngine();
};

namespace {

QByteArray mapsOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

} // namespace

void TestFlashLoading::editorOnSlidePageMapsNoWebEngine()
{
    QProcess editor;
    editor.setProgram(qEnvironmentVariable("GD_PROGRAM"));
    editor.start();
    QVERIFY(editor.waitForStarted());
    // Started once its window system connection is up, then given time to
    // create every window and run its first events.
    QTRY_VERIFY_WITH_TIMEOUT(mapsOf(editor.processId()).contains("libQt6XcbQpa"), 20000);
    QTest::qWait(3000);
    QCOMPARE(editor.state(), QProcess::Running);
    const QByteArray maps = mapsOf(editor.processId());
    QVERIFY(maps.contains("libQt6Widgets"));
    QVERIFY2(!maps.contains("WebEngine"), "the editor mapped a web engine library");
    QVERIFY2(!maps.contains("libgdflashplayer"), "the editor loaded the Flash backend");
    editor.kill();
    editor.waitForFinished();
}

QTEST_GUILESS_MAIN(TestFlashLoading)
#include "tst_flashloading.moc"
