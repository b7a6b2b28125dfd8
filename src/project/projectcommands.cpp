/*
 * Carries out New, Open, Save and Save as on a shared document, asking the host for file names and
 * confirmations and telling it when the document or the title changes. Each successful command
 * ends in markStored(), the snapshot isModified() compares against; a failed or cancelled command
 * leaves that snapshot, so unsaved work still counts as modified. The default host answers report
 * no open failure and always choose Discard.
 */
#include "project/projectcommands.h"

#include "base/failure.h"
#include "base/folders.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFileInfo>

namespace gd {

void ProjectCommandsHost::reportOpenFailure(const QString&, const QStringList&) {}

ProjectCommandsHost::SaveChoice ProjectCommandsHost::askSaveChanges(const QString&)
{
    return SaveChoice::Discard;
}

ProjectCommands::ProjectCommands(ProjectDocument& document, ProjectCommandsHost& host)
    : m_document(document), m_host(host), m_lastStored(document)
{
}

QString ProjectCommands::titleFor(const QString& projectPath)
{
    // For "/home/a/holiday.gld" this gives "holiday.gld- Glimmerdeck", with no space before the
    // dash.
    return fileNamePart(projectPath) + QStringLiteral("- Glimmerdeck");
}

QString ProjectCommands::displayName() const
{
    return m_projectPath.isEmpty() ? QStringLiteral("Untitled") : fileNamePart(m_projectPath);
}

bool ProjectCommands::keepOrSaveChanges()
{
    if (!isModified())
        return true;
    switch (m_host.askSaveChanges(displayName())) {
    case ProjectCommandsHost::SaveChoice::Save:
        // A save whose name dialog is cancelled, or whose write fails, returns false, just like
        // Cancel.
        return save();
    case ProjectCommandsHost::SaveChoice::Discard:
        return true;
    case ProjectCommandsHost::SaveChoice::Cancel:
        break;
    }
    return false;
}

bool ProjectCommands::newProject()
{
    if (!keepOrSaveChanges())
        return false;
    m_document.resetForNewProject();
    m_host.documentReplaced();
    m_host.setWindowTitle(QString::fromLatin1(UntitledTitle));
    m_projectPath.clear();
    markStored();
    return true;
}

ReadResult ProjectCommands::open()
{
    // Cancelling the save question returns success with nothing read, as does cancelling the file
    // dialog below.
    if (!keepOrSaveChanges())
        return ReadResult::success();
    // Suspended before the dialog; only a cancelled dialog or a complete read resumes the show.
    m_host.suspendSlideShow();
    const QString path = m_host.askProjectToOpen();
    if (path.isEmpty()) {
        m_host.resumeSlideShow();
        return ReadResult::success();
    }
    return readProject(path);
}

ReadResult ProjectCommands::openFile(const QString& path)
{
    m_host.suspendSlideShow();
    return readProject(path);
}

ReadResult ProjectCommands::readProject(const QString& path)
{
    // Read into a copy, with the two lists emptied as Open empties them, so
    // that a file that fails part-way changes nothing: otherwise the next
    // Save would write a mixture of two projects over a good file.
    ProjectDocument read = m_document;
    read.Slides.clear();
    read.MusicFiles.clear();
    const ReadResult result = ProjectFile::read(path, read);
    if (!result.ok) {
        // As before, a failed read leaves the slide show suspended.
        const QString shown = QDir::toNativeSeparators(path);
        m_host.reportOpenFailure(
            path, {QStringLiteral("Cannot open %1").arg(shown),
                   result.failedAtLine == ReadResult::CouldNotOpen
                       ? QStringLiteral("The file does not exist or cannot be read.")
                       : QStringLiteral("Line %1 of the file is not a valid value: it is not a complete "
                                        "Glimmerdeck project.")
                             .arg(result.failedAtLine),
                   QStringLiteral("The project in the editor was left as it was.")});
        return result;
    }
    // Paths are resolved against the absolute folder of the project file before the document is
    // taken.
    ProjectFile::resolveRelativePaths(read, QFileInfo(path).absolutePath());
    m_document = std::move(read);
    // The path and title change only here, after a complete read.
    m_projectPath = path;
    m_host.setWindowTitle(titleFor(path));
    m_host.documentReplaced();
    m_host.resumeSlideShow();
    markStored();
    return result;
}

bool ProjectCommands::save()
{
    if (m_projectPath.isEmpty()) {
        const QString path = m_host.askProjectSaveName();
        if (path.isEmpty())
            return false;
        // The chosen path is kept even if the write below fails, so the next Save writes there
        // without asking.
        m_projectPath = path;
    }
    return writeTo(m_projectPath);
}

bool ProjectCommands::saveAs()
{
    const QString path = m_host.askProjectSaveName();
    if (path.isEmpty())
        return false;
    m_projectPath = path;
    return writeTo(path);
}

bool ProjectCommands::writeTo(const QString& path)
{
    try {
        ProjectFile::write(path, m_document);
    } catch (const Failure& failure) {
        // The failure's text becomes the reason; the title and snapshot stay as they were, so the
        // document still counts as modified.
        m_host.reportSaveFailure(path, QString::fromStdString(failure.what()));
        return false;
    }
    m_host.setWindowTitle(titleFor(path));
    markStored();
    return true;
}

} // namespace gd
