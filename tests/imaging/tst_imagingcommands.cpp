// glimmerdeck-tool's decode and filter commands, run as a script would.

#include "common/toolrun.h"
#include "imaging/pictureformatregistry.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using Run = gd::test::ToolRun;
using gd::test::runTool;

class TestImagingCommands : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        QVERIFY(picture.save(m_dir.filePath("photo.png")));
        QFile broken(m_dir.filePath("broken.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF\xE0 not really a JPEG");
    }

    void decode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QSize>("written"); // size of OUT.png; empty when none is written
        QTest::newRow("full decode") << QStringList{"photo.png", "out.png"} << 0 << QSize(400, 300);
        // A 400x300 picture made to cover 100x100 keeps its aspect: its height reaches 100 and its
        // width 400 * 100 / 300 = 133.3, which the tool writes as 134.
        QTest::newRow("--fit uses the display decode") << QStringList{"photo.png", "out.png", "--fit", "100x100"} << 0 << QSize(134, 100);
        QTest::newRow("undecodable picture") << QStringList{"broken.jpg", "out.png"} << 1 << QSize();
        QTest::newRow("extension without entry") << QStringList{"photo.gif", "out.png"} << 1 << QSize();
        // Exit code 2 marks a faulty command line (missing output, a --fit size without an "x", or
        // no size at all), while 1 marks a picture that cannot be decoded.
        QTest::newRow("missing output") << QStringList{"photo.png"} << 2 << QSize();
        QTest::newRow("bad --fit size") << QStringList{"photo.png", "out.png", "--fit", "100"} << 2 << QSize();
        QTest::newRow("--fit without size") << QStringList{"photo.png", "out.png", "--fit"} << 2 << QSize();
    }
    void decode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QSize, written);
        // A file left by an earlier row would otherwise count as written by this one.
        QFile::remove(m_dir.filePath("out.png"));
        // Only arguments with a dot are file names and are moved into the temporary folder;
        // "--fit" and "100x100" stay as they are.
        for (QString& argument : arguments) {
            if (argument.contains('.'))
                argument = m_dir.filePath(argument);
        }
        const Run run = runTool(QStringList{"decode"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (written.isEmpty())
            QVERIFY(!QFile::exists(m_dir.filePath("out.png")));
        else
            QCOMPARE(QImage(m_dir.filePath("out.png")).size(), written);
        // A decode failure prints exactly one line with the tool's prefix; other lines on standard
        // error are allowed.
        if (exitCode == 1) // one line saying why (Qt may add its own warnings about the environment)
            QCOMPARE(run.err.count("glimmerdeck-tool: "), 1);
    }

    void filterPrintsTheProgramsFilter()
    {
        // Builds the registry the way the program does, so the tool's "filter" output must match
        // it exactly, plus a trailing newline.
        gd::PictureFormatRegistry registry;
        gd::registerPictureDecoders(registry);
        gd::registerMainWindowFormats(registry);
        const Run run = runTool({"filter"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out), registry.filter() + '\n');
        QCOMPARE(runTool({"filter", "extra"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestImagingCommands)
#include "tst_imagingcommands.moc"
