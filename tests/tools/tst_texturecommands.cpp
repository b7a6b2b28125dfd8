// glimmerdeck-tool textures export, as the distribution scripts run it.
#include "common/toolrun.h"

#include "project/projectfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using gd::test::ToolRun;
using gd::test::runTool;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_TextureCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A project of `count` textures (the last one `last` when given) and a
    // folder with temp_photos/ to export into.
    QString project(const QString& name, int count, int scene, const QString& last = {})
    {
        // Each project gets its own folder under m_dir, named by the caller, so that rows never
        // share outputs.
        const QString root = m_dir.path() + QLatin1Char('/') + name;
        // mkpath makes the root, out and temp_photos folders at once. The export is given out and
        // is expected to fill temp_photos.
        QDir().mkpath(root + QStringLiteral("/out/temp_photos"));
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString picturePath = root + QStringLiteral("/photo.png");
        picture.save(picturePath);
        // Starts from the program-start document and changes only SceneIndex and Textures.
        gd::ProjectDocument document = gd::ProjectDocument::atProgramStart();
        document.SceneIndex = scene;
        for (int i = 0; i < count; ++i)
            document.Textures << picturePath;
        if (!last.isEmpty())
            document.Textures.last() = last;
        const QString path = root + QStringLiteral("/project.gld");
        gd::ProjectFile::write(path, document);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void exportsAndReportsCountAndProgress_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("scene");
        QTest::addColumn<int>("progress");
        QTest::newRow("one texture") << 1 << 0 << 100;
        QTest::newRow("three textures end at 99") << 3 << 4 << 99;
        QTest::newRow("eight Magic glass textures end at 96") << 8 << 10 << 96;
    }
    void exportsAndReportsCountAndProgress()
    {
        QFETCH(int, count);
        QFETCH(int, scene);
        QFETCH(int, progress);
        // The data tag, with its spaces turned into underscores, names the row's folder.
        const QString gld = project(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')), count, scene);
        const QString out = QFileInfo(gld).path() + QStringLiteral("/out");
        const ToolRun run = runTool({QStringLiteral("textures"), QStringLiteral("export"), gld, out});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject json = QJsonDocument::fromJson(run.out).object();
        // The expected progress equals count times 100 / count in integer arithmetic: 1 × 100 =
        // 100, 3 × 33 = 99 and 8 × 12 = 96.
        QCOMPARE(json, (QJsonObject{{"textures", count}, {"progress", progress}}));
        for (int n = 1; n <= count; ++n)
            QCOMPARE(QImage(out + QStringLiteral("/temp_photos/%1.jpg").arg(n)).size(), QSize(512, 512));
        // Splitting on LF leaves a CR at the end of each line, because the file ends its lines
        // with CRLF.
        const QList<QByteArray> lines = fileBytes(out + QStringLiteral("/3dtemp.dat")).split('\n');
        QCOMPARE(lines.size(), 8); // seven lines, each ended
        // The sixth line holds the scene index and the seventh the texture count.
        QCOMPARE(lines[5], QByteArray::number(scene) + '\r');
        QCOMPARE(lines[6], QByteArray::number(count) + '\r');
    }

    void unloadablePictureExitsWithOne()
    {
        const QString missing = m_dir.path() + QStringLiteral("/nowhere/missing photo.jpg");
        // Two textures, the second pointing at a file that does not exist.
        const QString gld = project(QStringLiteral("broken"), 2, 0, missing);
        const QString out = QFileInfo(gld).path() + QStringLiteral("/out");
        const ToolRun run = runTool({QStringLiteral("textures"), QStringLiteral("export"), gld, out});
        QCOMPARE(run.exitCode, 1);
        // The message must name the missing file, with its path as given.
        QVERIFY2(run.err.contains(missing.toUtf8()), run.err.constData());
        QVERIFY(run.out.isEmpty());
        // No 3dtemp.dat is written when a picture cannot be loaded.
        QVERIFY(!QFile::exists(out + QStringLiteral("/3dtemp.dat")));
    }

    void wrongUsageExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no subcommand") << QStringList{QStringLiteral("textures")};
        QTest::newRow("unknown subcommand") << QStringList{"textures", "import", "a.gld", "out"};
        QTest::newRow("missing folder") << QStringList{"textures", "export", "a.gld"};
        // An unreadable project is wrong usage, exit 2, not a failed export.
        QTest::newRow("unreadable project") << QStringList{"textures", "export", "/nonexistent/a.gld", "/tmp"};
    }
    void wrongUsageExitsWithTwo()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(runTool(arguments).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(tst_TextureCommands)
#include "tst_texturecommands.moc"
