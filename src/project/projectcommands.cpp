#include "project/projectcommands.h"

#include "base/failure.h"
#include "base/folders.h"
#include "project/projectfile.h"

namespace gd {

ProjectCommands::ProjectCommands(ProjectDocument& document, ProjectCommandsHost& host)
    : m_document(document), m_host(host)
{
}

QString ProjectCommands::titleFor(const QString& projectPath)
{
    return fileNamePart(projectPath) + QStringLiteral("- Glimmerdeck");
}

void ProjectCommands::newProject()
{
    m_document.resetForNewProject();
    m_host.documentReplaced();
    m_host.setWindowTitle(QString::fromLatin1(UntitledTitle));
    m_projectPath.clear();
}

ReadResult ProjectCommands::open()
{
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
    m_projectPath = path;
    m_host.setWindowTitle(titleFor(path));
    // The two lists are emptied before the file is even opened.
    m_document.Slides.clear();
    m_document.MusicFiles.clear();
    const ReadResult result = ProjectFile::read(path, m_document);
    m_host.documentReplaced();
    // A failed read leaves the slide show stopped, as it was suspended.
    if (result.ok)
        m_host.resumeSlideShow();
    return result;
}

bool ProjectCommands::save()
{
    if (m_projectPath.isEmpty()) {
        const QString path = m_host.askProjectSaveName();
        if (path.isEmpty())
            return false;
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
        m_host.reportSaveFailure(path, QString::fromStdString(failure.what()));
        return false;
    }
    m_host.setWindowTitle(titleFor(path));
    return true;
}

} // namespace gd
