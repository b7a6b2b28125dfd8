// The sample show assembled into ProgramFolder/samples: the project the
// README tells a new user to open must read whole and play.

#include "base/linefile.h"
#include "imaging/pictureformatregistry.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

class tst_SampleProject : public QObject {
    Q_OBJECT

private slots:
    void readsWholeWithItsFilesBeside();
};

void tst_SampleProject::readsWholeWithItsFilesBeside()
{
    const QDir built(qEnvironmentVariable("GD_BUILD_DIR") + QStringLiteral("/ProgramFolder/samples"));
    QVERIFY2(QFileInfo::exists(built.filePath(QStringLiteral("Sample.gld"))), qPrintable(built.path()));
    // A copied ProgramFolder: the sample must open from wherever it now is.
    QTemporaryDir copy;
    const QDir samples(copy.path());
    for (const QString& name : built.entryList(QDir::Files))
        QVERIFY(QFile::copy(built.filePath(name), samples.filePath(name)));
    const QString path = samples.filePath(QStringLiteral("Sample.gld"));

    ProjectDocument document;
    QCOMPARE(ProjectFile::read(path, document), ReadResult::success());
    // every line was taken: nothing of the file is left over or dropped
    QCOMPARE(encodeLines(ProjectFile::toLines(document)), [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    ProjectFile::resolveRelativePaths(document, samples.absolutePath());

    QCOMPARE(document.Slides.size(), 12);
    const PictureFormatRegistry& registry = PictureFormatRegistry::instance();
    for (const QString& slide : document.Slides) {
        QCOMPARE(QFileInfo(slide).absolutePath(), samples.absolutePath());
        const QImage picture = registry.load(slide);
        QVERIFY2(picture.width() >= 1024 && picture.height() >= 576, qPrintable(slide));
    }
    QVERIFY(document.SelectedEffects.size() >= 10);
    QVERIFY(document.StretchToScreen);

    QCOMPARE(document.MusicFiles.size(), 1);
    QCOMPARE(QFileInfo(document.MusicFiles.first()).absolutePath(), samples.absolutePath());
    QFile music(document.MusicFiles.first());
    QVERIFY2(music.open(QIODevice::ReadOnly), qPrintable(music.fileName()));
    const QByteArray header = music.read(12);
    QVERIFY(header.startsWith("RIFF") && header.endsWith("WAVE"));
    QVERIFY(music.size() > 100 * 1024); // seconds of sound, not an empty file
}

QTEST_GUILESS_MAIN(tst_SampleProject)
#include "tst_sampleproject.moc"
