/*
 * Sets up a temporary program folder with a shell script named glimmerdeck, empty InnoSetup and
 * Output subfolders, and a compiler script at InnoSetup/ISCC.exe. The compiler script takes a
 * settings file as its first argument and reads OutputDir and OutputBaseFilename from it. It then
 * writes a sorted listing of that file's folder to package.txt and a copy of the file to
 * setup.iss.copy in OutputDir, and ends as the chosen CompilerBehaviour says. Tests can replace
 * either script later through writeExecutable, and the whole folder is deleted along with the
 * object.
 */
#pragma once

// A ProgramFolder for build tests: a stand-in saver executable and an
// installer compiler script whose behaviour the test picks. The stand-in
// compiler lists the staged package beside the installer it writes, so tests
// can see what the real compiler would have packed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace gd::test {

// Succeeds writes <base>.exe.part and then renames it, so the final name appears only once its
// content is written. Fails prints one line to stderr and exits 2. Hangs execs a 60-second sleep.
// MakesNothing ends after the listing and the copy.
enum class CompilerBehaviour { Succeeds, Fails, Hangs, MakesNothing };

class FakeProgramFolder {
public:
    explicit FakeProgramFolder(CompilerBehaviour behaviour = CompilerBehaviour::Succeeds)
    {
        QDir(path()).mkpath(QStringLiteral("InnoSetup"));
        QDir(path()).mkpath(QStringLiteral("Output"));
        writeExecutable(saver(), "#!/bin/sh\necho saver\n");
        // tr strips carriage returns so CRLF settings lines still give clean paths, and LC_ALL=C
        // makes the listing's sort order byte-wise whatever the locale.
        QByteArray body = "#!/bin/sh\n"
                          "script=\"$1\"\n"
                          "out=$(sed -n 's/^OutputDir=//p' \"$script\" | tr -d '\\r')\n"
                          "base=$(sed -n 's/^OutputBaseFilename=//p' \"$script\" | tr -d '\\r')\n"
                          "dir=$(dirname \"$script\")\n"
                          "(cd \"$dir\" && find . | LC_ALL=C sort) > \"$out/package.txt\"\n"
                          "cp \"$script\" \"$out/setup.iss.copy\"\n";
        switch (behaviour) {
        case CompilerBehaviour::Succeeds:
            body += "printf 'installer' > \"$out/$base.exe.part\" && mv \"$out/$base.exe.part\" \"$out/$base.exe\"\n";
            break;
        case CompilerBehaviour::Fails:
            body += "echo \"setup.iss line 7: unknown directive\" >&2\nexit 2\n";
            break;
        case CompilerBehaviour::Hangs:
            body += "exec sleep 60\n";
            break;
        case CompilerBehaviour::MakesNothing:
            break;
        }
        writeExecutable(compiler(), body);
    }

    QString path() const { return m_dir.path(); }
    QString saver() const { return m_dir.filePath(QStringLiteral("glimmerdeck")); }
    QString compiler() const { return m_dir.filePath(QStringLiteral("InnoSetup/ISCC.exe")); }
    QString output() const { return m_dir.filePath(QStringLiteral("Output")); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    static void writeExecutable(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace gd::test
