/*
 * Turns an installer script into a self-extracting installer. compile parses the script, and
 * collectFiles expands each file entry into source files with targets below "sys/", which must be
 * the saver "sys/<AppName>.scr" or lie in "sys/<AppName>/". compile then copies the bare stub
 * program into a temporary file in the output folder and appends through one PayloadWriter: each
 * collected file, then, when runtime pack folders are given, pack files the script does not
 * already carry, and finally the payload info. A rename puts the finished file in place, so a
 * failure before it leaves no installer under the final name.
 */
#include "iscc/compiler.h"

#include "base/linefile.h"
#include "base/midisignature.h"
#include "iscc/payload.h"
#include "iscc/runtimepack.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gd::iscc {

namespace {

bool hasWildcard(const QString& name)
{
    return name.contains('*') || name.contains('?');
}

// Greedy matching that backtracks only to the last "*" seen, letting it absorb one more name
// character. For "ab.txt" against "*.txt", the "*" is recorded with starN 0; "." then fails on "a"
// and on "b", each time moving starN on by one, until "." meets "." at position 2 and "txt"
// follows. Comparison is case-sensitive, and "?" stands for any one character.
bool matchFrom(const QString& name, qsizetype n, const QString& pattern, qsizetype p)
{
    // Iterative "*" matching with one backtrack point: linear enough for names.
    qsizetype starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // A new "*" replaces the backtrack point; earlier stars are never revisited.
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "a*" matches "a" and "*" matches an empty name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// With an empty folder the name stands alone, so no target gets a leading or doubled "/".
QString joinTarget(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + '/' + name;
}

// The target is "sys" or "sys/<destDir>", then the subfolder found while recursing, then the file
// name: destDir "Data", subfolder "img" and file "a.png" give "sys/Data/img/a.png". The executable
// flag comes from the source file's permissions.
void addFile(QList<SourceFile>& files, const FileEntry& entry, const QFileInfo& info, const QString& relativeFolder)
{
    SourceFile file;
    file.line = entry.line;
    file.sourcePath = info.absoluteFilePath();
    const QString destination = entry.destDir.relative.isEmpty() ? QStringLiteral("sys") : QStringLiteral("sys/") + entry.destDir.relative;
    file.target = joinTarget(destination, joinTarget(relativeFolder, info.fileName()));
    file.executable = info.isExecutable();
    files.append(file);
}

void collectEntry(QList<SourceFile>& files, const FileEntry& entry, const QString& scriptFolder)
{
    // Relative sources are taken from the script's folder.
    const QString source = QDir::isAbsolutePath(entry.source) ? entry.source : scriptFolder + '/' + entry.source;
    const qsizetype slash = source.lastIndexOf('/');
    // A source directly under the root, such as "/x", has its slash at 0 and takes "/" as its
    // folder.
    const QString folder = slash <= 0 ? QStringLiteral("/") : source.left(slash);
    const QString pattern = source.mid(slash + 1);
    // Wildcards match in the file name part only; in the folder part "*" and
    // "?" are characters of a folder's name.
    const qsizetype before = files.size();
    // Without a wildcard the path must name a file; a folder of that name adds nothing.
    if (!hasWildcard(pattern)) {
        const QFileInfo info(source);
        if (info.isFile())
            addFile(files, entry, info, {});
    } else {
        // Files of this folder first, then each subfolder's (not through links).
        QStringList folders{QString()};
        // folders grows while it is walked, so each subfolder found is visited after the current
        // one. Entries come sorted by name, and symbolic links to folders are not followed, which
        // keeps a link loop from recursing forever.
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const QString relative = folders[i];
            const QDir dir(relative.isEmpty() ? folder : folder + '/' + relative);
            const QFileInfoList entries = dir.entryInfoList(
                QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& info : entries) {
                if (info.isDir()) {
                    if (entry.recurseSubdirs && !info.isSymLink())
                        folders.append(joinTarget(relative, info.fileName()));
                } else if (info.isFile() && matchesWildcard(info.fileName(), pattern)) {
                    addFile(files, entry, info, relative);
                }
            }
        }
    }
    // Only files added by this entry count, because files already holds those of earlier entries.
    if (files.size() == before && !entry.skipIfSourceDoesntExist) {
        if (hasWildcard(pattern))
            throw ScriptError(entry.line, QStringLiteral("No files found matching \"%1\".").arg(QDir::toNativeSeparators(source)));
        throw ScriptError(entry.line, QStringLiteral("Source file \"%1\" does not exist.").arg(QDir::toNativeSeparators(source)));
    }
}

QString resolved(const QString& path, const QString& scriptFolder)
{
    // Only relative paths are cleaned; an absolute path is returned as written.
    return QDir::isAbsolutePath(path) ? path : QDir::cleanPath(scriptFolder + '/' + path);
}

// Returns an empty note when there is no InfoAfterFile directive. A file that cannot be read is a
// ScriptError at the directive's line; the text is rejoined with "\n".
QString readNote(const SetupScript& script, const QString& scriptFolder)
{
    const QString name = script.directive("InfoAfterFile");
    if (name.isEmpty())
        return {};
    const QString path = resolved(name, scriptFolder);
    std::optional<LineReader> reader = LineReader::open(path);
    if (!reader)
        throw ScriptError(script.directiveLine("InfoAfterFile"), QStringLiteral("Cannot read the file \"%1\".").arg(path));
    QStringList lines;
    while (!reader->atEnd())
        lines << reader->next();
    return lines.join('\n');
}

// Case-insensitive: "none" gives level 1, a name ending in "/max", "/ultra" or "/ultra64" (as in
// "lzma2/ultra64") gives 9, and anything else, empty included, gives ZstdDefaultLevel.
int compressionLevel(const QString& compression)
{
    const QString lower = compression.toLower();
    if (lower == "none")
        return 1;
    if (lower.endsWith("/max") || lower.endsWith("/ultra") || lower.endsWith("/ultra64"))
        return 9;
    return ZstdDefaultLevel;
}

void copyStub(const QString& stubPath, QIODevice& out, qint64& stubSize)
{
    QFile stub(stubPath);
    if (!stub.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read the installer program \"%1\": %2").arg(stubPath, stub.errorString()));
    // A stub that already carries a payload would hide ours behind its own.
    if (PayloadReader::hasPayload(stub))
        throw Failure(QStringLiteral("\"%1\" is an installer, not the bare installer program.").arg(stubPath));
    // hasPayload may have moved the read position, so copying starts again from byte 0.
    stub.seek(0);
    // stubSize is where the payload begins; PayloadWriter receives it in compile.
    stubSize = 0;
    while (!stub.atEnd()) {
        const QByteArray block = stub.read(1 << 20);
        // An empty block before atEnd means the read failed, which is reported as a failed write.
        if (block.isEmpty() || out.write(block) != block.size())
            throw Failure(QStringLiteral("Cannot write the installer: %1").arg(out.errorString()));
        stubSize += block.size();
    }
}

// False when either file cannot be opened or their sizes differ. Two empty files compare as equal,
// because the loop never runs.
bool sameContent(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray block = fa.read(1 << 20);
        if (block.isEmpty() || block != fb.read(block.size()))
            return false;
    }
    return true;
}

// Keeps the pack's path so copyFrames can reopen it, together with the index readRuntimePack
// returned.
struct RuntimeFrames {
    QString packPath;
    QList<PackFile> files;
};

RuntimeFrames loadPack(const QString& path)
{
    QFile pack(path);
    if (!pack.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read the runtime pack \"%1\": %2").arg(path, pack.errorString()));
    return {path, readRuntimePack(pack)};
}

// Each file's bytes are passed on still compressed, read from their offset in the pack, under
// prefix plus the file's pack path. bytesIn grows by the uncompressed size, and setup goes to the
// writer unchanged.
void copyFrames(PayloadWriter& writer, const RuntimeFrames& frames, const QList<PackFile>& files, const QString& prefix,
                bool setup, CompileResult& result)
{
    QFile pack(frames.packPath);
    if (!pack.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read the runtime pack \"%1\": %2").arg(frames.packPath, pack.errorString()));
    for (const PackFile& f : files) {
        if (!pack.seek(f.offset))
            throw Failure(QStringLiteral("The runtime pack %1 is cut short.").arg(frames.packPath));
        writer.addCompressedFile(prefix + f.path, pack, f.compressedSize, f.size, f.executable, setup);
        result.bytesIn += f.size;
    }
}

} // namespace

bool matchesWildcard(const QString& name, const QString& pattern)
{
    return matchFrom(name, 0, pattern, 0);
}

QList<SourceFile> collectFiles(const SetupScript& script, const QString& scriptFolder)
{
    const QString title = script.directive("AppName");
    // The title becomes part of every target, so it is checked before any entry is expanded.
    if (!isValidTitle(title))
        throw ScriptError(script.directiveLine("AppName"), QStringLiteral("AppName \"%1\" cannot be a file name.").arg(title));
    QList<SourceFile> files;
    for (const FileEntry& entry : script.files)
        collectEntry(files, entry, scriptFolder);

    // AppName "Stars" gives "sys/Stars.scr" and "sys/Stars/".
    const QString saver = QStringLiteral("sys/") + title + QStringLiteral(".scr");
    const QString dataPrefix = QStringLiteral("sys/") + title + '/';
    QList<SourceFile> unique;
    QHash<QString, qsizetype> position;
    for (const SourceFile& file : files) {
        // The installer refuses such a name as damaged: say so here instead.
        if (!isSafeRelativePath(file.target))
            throw ScriptError(file.line, QStringLiteral("Cannot install \"%1\": a backslash or a control character cannot be part of an installed file's name.")
                                             .arg(file.sourcePath));
        if (file.target != saver && !file.target.startsWith(dataPrefix))
            throw ScriptError(file.line, QStringLiteral("Below {sys} only %1.scr and the folder %1 can be installed, not \"%2\".")
                                             .arg(title, file.target.mid(4)));
        // A target named twice keeps the later source at the first one's position. Two entries
        // both writing "sys/Stars/a.png" yield one file, read from the second entry's source.
        if (position.contains(file.target)) {
            unique[position[file.target]] = file;
        } else {
            position.insert(file.target, unique.size());
            unique.append(file);
        }
    }
    if (!position.contains(saver))
        throw ScriptError(0, QStringLiteral("The script installs no %1.scr into {sys}.").arg(title));
    return unique;
}

CompileResult compile(const CompileOptions& options)
{
    const auto log = [&](const QString& text) {
        if (options.log)
            options.log(text);
    };
    QFile scriptFile(options.scriptPath);
    if (!scriptFile.open(QIODevice::ReadOnly))
        throw ScriptError(0, QStringLiteral("Cannot open the script: %1").arg(scriptFile.errorString()));
    // At most LineReader::MaxFileSize bytes are read; the rest of a longer script is never parsed.
    const QByteArray content = scriptFile.read(LineReader::MaxFileSize);
    const QString scriptFolder = QFileInfo(options.scriptPath).absolutePath();
    const SetupScript script = parseScript(content);

    const QList<SourceFile> files = collectFiles(script, scriptFolder);
    PayloadInfo info;
    info.appName = script.directive("AppName");
    info.appVerName = script.directive("AppVerName");
    info.publisher = script.directive("AppPublisher");
    info.publisherUrl = script.directive("AppPublisherURL");
    info.supportUrl = script.directive("AppSupportURL");
    info.updatesUrl = script.directive("AppUpdatesURL");
    info.infoAfter = readNote(script, scriptFolder);
    for (const IconEntry& icon : script.icons)
        info.menuEntries << icon.name.relative;

    // The caller's options win over the script's directives. An empty name falls back to "setup"
    // and an empty folder to "Output", resolved against the script's folder.
    QString baseName = options.outputBaseName.isEmpty() ? script.directive("OutputBaseFilename") : options.outputBaseName;
    if (baseName.isEmpty())
        baseName = QStringLiteral("setup");
    if (!isValidTitle(baseName))
        throw ScriptError(script.directiveLine("OutputBaseFilename"),
                          QStringLiteral("OutputBaseFilename \"%1\" cannot be a file name.").arg(baseName));
    QString outputDir = options.outputDir.isEmpty() ? script.directive("OutputDir") : options.outputDir;
    if (outputDir.isEmpty())
        outputDir = QStringLiteral("Output");
    outputDir = resolved(outputDir, scriptFolder);
    if (!QDir().mkpath(outputDir))
        throw Failure(QStringLiteral("Cannot create the output folder \"%1\".").arg(outputDir));
    const QString installerPath = outputDir + '/' + baseName + QStringLiteral(".exe");

    QElapsedTimer clock;
    clock.start();
    log(QStringLiteral("Compiling script: %1").arg(options.scriptPath));
    // The temporary file lies in the output folder itself, so the closing rename stays on one file
    // system; its name starts with "." and ends in random characters.
    QTemporaryFile out(outputDir + QStringLiteral("/.") + baseName + QStringLiteral(".exe.XXXXXX"));
    if (!out.open())
        throw Failure(QStringLiteral("Cannot write into the output folder \"%1\": %2").arg(outputDir, out.errorString()));
    qint64 stubSize = 0;
    copyStub(options.stubPath, out, stubSize);

    CompileResult result;
    // Payload offsets start after the stub's stubSize bytes.
    PayloadWriter writer(out, stubSize, compressionLevel(script.directive("Compression")));
    for (const SourceFile& file : files) {
        log(QStringLiteral("   Compressing: %1").arg(file.sourcePath));
        QFile source(file.sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            throw ScriptError(file.line, QStringLiteral("Cannot read \"%1\": %2").arg(file.sourcePath, source.errorString()));
        writer.addFile(file.target, source, source.size(), file.executable);
        result.bytesIn += source.size();
    }
    if (!options.runtimePacks.isEmpty()) {
        // Our own saver gets its kind's runtime in its DataFolder; the
        // installer's own files are added for what that runtime lacks.
        QSet<QString> carried;
        const QString dataPrefix = QStringLiteral("sys/") + info.appName + '/';
        for (const SourceFile& file : files)
            carried.insert(file.target);
        QString kindPack;
        // The kind's pack name is read from the first line of the info2.dat being installed; when
        // no such file exists or it cannot be opened, kindPack stays empty and no kind runtime is
        // added.
        for (const SourceFile& file : files) {
            if (file.target != dataPrefix + QStringLiteral("info2.dat"))
                continue;
            QFile settings(file.sourcePath);
            if (settings.open(QIODevice::ReadOnly))
                kindPack = runtimePackName(QString::fromLatin1(settings.readLine(16)));
        }
        const auto saver = std::find_if(files.begin(), files.end(), [&](const SourceFile& f) { return f.target == info.saverPath(); });
        QSet<QString> inRuntime;
        // The runtime is added only when the packed saver has exactly the bytes of
        // options.saverProgram.
        if (!kindPack.isEmpty() && !options.saverProgram.isEmpty() && saver != files.end()
            && sameContent(saver->sourcePath, options.saverProgram)) {
            const RuntimeFrames frames = loadPack(options.runtimePacks + '/' + kindPack + QStringLiteral(".gdpack"));
            QList<PackFile> wanted;
            for (const PackFile& f : frames.files)
                if (!carried.contains(dataPrefix + f.path))
                    wanted.append(f);
            log(QStringLiteral("   Adding the %1 runtime").arg(kindPack));
            copyFrames(writer, frames, wanted, dataPrefix, false, result);
            for (const PackFile& f : frames.files)
                inRuntime.insert(f.path);
            result.runtimePack = kindPack;
            // FluidSynth, what only it needs and the sound font play MIDI
            // music and nothing else: a package without any goes without them.
            // The saver tells MIDI by content, so this does too; its music
            // lies directly in the DataFolder.
            const bool midi = std::any_of(files.begin(), files.end(), [&](const SourceFile& f) {
                // Only files directly in the DataFolder count; a further "/" after the prefix
                // means a subfolder. The first four bytes decide whether a file is MIDI.
                if (!f.target.startsWith(dataPrefix) || f.target.indexOf('/', dataPrefix.size()) >= 0)
                    return false;
                QFile music(f.sourcePath);
                return music.open(QIODevice::ReadOnly) && startsLikeMidi(music.read(4));
            });
            if (midi) {
                const RuntimeFrames music = loadPack(options.runtimePacks + QStringLiteral("/") + MidiPackName
                                                     + QStringLiteral(".gdpack"));
                QList<PackFile> missing;
                // Left out: files the script carries and files the kind runtime already brought.
                for (const PackFile& f : music.files)
                    if (!carried.contains(dataPrefix + f.path) && !inRuntime.contains(f.path))
                        missing.append(f);
                log(QStringLiteral("   Adding the MIDI runtime"));
                copyFrames(writer, music, missing, dataPrefix, false, result);
                for (const PackFile& f : music.files)
                    inRuntime.insert(f.path);
                result.extraPacks << MidiPackName;
            }
        }
        // Whenever pack folders are given, the setup pack is added at the payload's root with
        // setup set. Paths already brought by the kind or MIDI runtime are skipped.
        const RuntimeFrames setup = loadPack(options.runtimePacks + QStringLiteral("/setup.gdpack"));
        QList<PackFile> wanted;
        for (const PackFile& f : setup.files)
            if (!inRuntime.contains(f.path))
                wanted.append(f);
        copyFrames(writer, setup, wanted, QString(), true, result);
    }
    // The info is written once, after every file.
    writer.finish(info);
    // No fsync: other programs only ever see the whole file under its final
    // name, and an installer cut short by a crash refuses itself as damaged.
    if (!out.flush())
        throw Failure(QStringLiteral("Cannot write the installer: %1").arg(out.errorString()));
    // rwxr-xr-x, so the installer can be run by anyone who can read it.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                       | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    result.bytesOut = out.size();
    // rename() replaces an installer of the same name in one step.
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(installerPath).constData()) != 0)
        throw Failure(QStringLiteral("Cannot create \"%1\": %2").arg(installerPath, QString::fromLocal8Bit(strerror(errno))));
    // Only after the rename succeeds; any earlier throw lets QTemporaryFile delete the partial
    // file.
    out.setAutoRemove(false);
    result.installerPath = installerPath;
    // Counts the script's files only, not pack files.
    result.fileCount = int(files.size());
    log(QStringLiteral("Successful compile (%1 s). Resulting installer: %2")
            .arg(QString::number(clock.elapsed() / 1000.0, 'f', 1), installerPath));
    return result;
}

} // namespace gd::iscc
