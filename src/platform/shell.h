#pragma once

#include <QString>
#include <QStringList>

namespace gd {

// The desktop shell: opening files, folders and web addresses with their
// default handlers and starting programs. One instance serves the program;
// tests install their own to see what would have been opened.
class Shell {
public:
    virtual ~Shell() = default;

    // "open": an executable file is started with the given arguments and
    // working folder (an argument list, never a shell command line); any other
    // file, folder or address ("http://", "mailto:", ...) goes to the
    // desktop's default handler. Returns whether it was handed over; what the
    // handler then does is not reported. Called on the GUI thread.
    virtual bool open(const QString& target, const QStringList& arguments = {},
                      const QString& workingFolder = {}) = 0;

    // "edit": hands the file to the desktop's default handler (its viewer or
    // editor), never runs it, whatever its executable bit: pictures and
    // movies on NTFS or SMB mounts are often 0777. The desktop has no
    // separate edit action. Used for the user's own media; only a program
    // the system means to start (the finished installer, the engine) goes
    // through open().
    virtual bool edit(const QString& file, const QString& workingFolder = {}) = 0;

    // "explore": shows a folder in the file manager.
    virtual bool explore(const QString& folder) = 0;

    // The program's shell: the desktop backend unless a test replaced it.
    static Shell& instance();
    // Replaces the program's shell (not owned); nullptr restores the desktop backend.
    static void setInstance(Shell* shell);
};

} // namespace gd
