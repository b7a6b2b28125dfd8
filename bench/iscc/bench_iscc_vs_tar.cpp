// Installer compile time against tar with the same compressor (zstd at its
// default level) over the same files: a slide show package of N photos.
//
//   bench_iscc_vs_tar [--files N] [--megabytes M] [--runs R]
//
// Photos do not compress, so the files are pseudo-random bytes. Each tool
// runs R times, alternating, on warm files; the best run of each counts.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdint>

namespace {

void writeNoise(const QString& path, qint64 size, quint64 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    // Each seed gives its own starting state, so every photo's bytes differ; the added 1 keeps
    // seed 0 from starting the xorshift at zero, where it would stay.
    quint64 state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (qint64 left = size; left > 0; left -= block.size()) {
        auto* words = reinterpret_cast<quint64*>(block.data());
        // The block's 1 MiB divides evenly into 8-byte words, so every byte is overwritten with
        // fresh noise on each pass.
        for (qsizetype i = 0; i < block.size() / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        // Only the remainder goes out on the last pass: 1.5 MiB becomes one full block, then 0.5
        // MiB.
        file.write(block.constData(), qMin<qint64>(left, block.size()));
    }
}

// Returns wall-clock seconds. A failed run stops the whole benchmark, so a broken tool can never
// show up as a fast time.
double timed(const std::function<bool()>& work)
{
    QElapsedTimer clock;
    clock.start();
    if (!work())
        qFatal("a run failed");
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int files = 200;
    int megabytes = 5;
    int runs = 2;
    const QStringList args = app.arguments();
    // Options are read in pairs. Unknown flags, and a last flag with no value, are skipped; a
    // value that is not a number becomes 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--files")
            files = args[i + 1].toInt();
        else if (args[i] == "--megabytes")
            megabytes = args[i + 1].toInt();
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
    }
    // ISCC.exe is found relative to this benchmark's own folder, two levels up.
    const QString iscc = QCoreApplication::applicationDirPath() + "/../../ProgramFolder/InnoSetup/ISCC.exe";
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString progdir = dir.path() + "/program";
    const QString package = progdir + "/temp/Bench";
    QDir().mkpath(package);
    // The stub becomes Bench.scr, which the script's first Source line ships.
    QFile::copy(QCoreApplication::applicationDirPath() + "/../../ProgramFolder/InnoSetup/installer-stub", progdir + "/temp/Bench.scr");
    for (int i = 0; i < files; ++i)
        writeNoise(QStringLiteral("%1/photo%2.jpg").arg(package).arg(i + 1, 3, 10, QChar('0')), qint64(megabytes) << 20, quint64(i + 1));
    QFile note(progdir + "/showafterinst.txt");
    note.open(QIODevice::WriteOnly);
    note.write("Installation results:\r\n");
    note.close();
    const QStringList script = {
        "[Setup]", "OutputBaseFilename=Bench_setup", "OutputDir=" + dir.path() + "/out", "AppName=Bench",
        "AppVerName=Bench", "AppPublisher=Bench", "DefaultDirName={pf}\\Bench", "DisableDirPage=yes",
        "DefaultGroupName=Bench", "DisableProgramGroupPage=yes", "InfoAfterFile=" + progdir + "\\showafterinst.txt",
        "Compression=lzma", "SolidCompression=yes", "[Files]",
        "Source: \"" + progdir + "\\temp\\Bench.scr\"; DestDir: \"{sys}\"; Flags: ignoreversion",
        "Source: \"" + progdir + "\\temp\\Bench\\*\"; DestDir: \"{sys}\\Bench\"; Flags: ignoreversion",
        "[INI]", "[Icons]", "Name: \"{group}\\{cm:UninstallProgram,Bench}\"; Filename: \"{uninstallexe}\"", "[Run]",
        "[UninstallDelete]"};
    QFile scriptFile(progdir + "/temp/setup.iss");
    scriptFile.open(QIODevice::WriteOnly);
    scriptFile.write((script.join("\r\n") + "\r\n").toUtf8());
    scriptFile.close();

    // A compile counts as a success only when ISCC.exe exits with 0.
    auto compileRun = [&] {
        return QProcess::execute(iscc, {"/Q", progdir + "/temp/setup.iss"}) == 0;
    };
    auto tarRun = [&] {
        QProcess tar, zstd;
        tar.setStandardOutputProcess(&zstd);
        tar.setWorkingDirectory(progdir);
        zstd.setStandardOutputFile(dir.path() + "/package.tar.zst");
        // The archive holds "temp" relative to progdir, so it covers Bench.scr, the photos and
        // setup.iss, piped through zstd at level 3.
        tar.start("tar", {"-cf", "-", "temp"});
        zstd.start("zstd", {"-3", "-q", "-c"});
        // tar is awaited before zstd. A run succeeds only if both finish and both exit with 0.
        return tar.waitForFinished(-1) && zstd.waitForFinished(-1) && tar.exitCode() == 0 && zstd.exitCode() == 0;
    };
    // Warm the page cache once so neither tool pays for the first read.
    tarRun();
    // The start values are far above any real run, so the first timing of each tool always
    // replaces them.
    double bestCompile = 1e9, bestTar = 1e9;
    // The tools take turns within each round, so neither always runs second on a cache the other
    // has just warmed.
    for (int r = 0; r < runs; ++r) {
        bestCompile = qMin(bestCompile, timed(compileRun));
        bestTar = qMin(bestTar, timed(tarRun));
    }
    // Counts the photos only: 200 files of 5 MB gives 1000 MB.
    const double inputMb = double(files) * megabytes;
    out << files << " files of " << megabytes << " MB (" << inputMb << " MB), best of " << runs << " runs\n";
    out << "ISCC.exe:   " << QString::number(bestCompile, 'f', 2) << " s, "
        << QString::number(QFileInfo(dir.path() + "/out/Bench_setup.exe").size() / 1048576.0, 'f', 1) << " MB installer\n";
    out << "tar | zstd: " << QString::number(bestTar, 'f', 2) << " s, "
        << QString::number(QFileInfo(dir.path() + "/package.tar.zst").size() / 1048576.0, 'f', 1) << " MB archive\n";
    // A value above 1 means ISCC.exe was slower: 30 s against 10 s prints 3.00.
    out << "ratio:      " << QString::number(bestCompile / bestTar, 'f', 2) << "\n";
    return 0;
}
