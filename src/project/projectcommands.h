#pragma once

#include "base/readresult.h"
#include "project/projectdocument.h"

#include <QString>

namespace gd {

// What the project commands need from the editor around them. The editor
// implements it; the commands stay free of widgets and dialogs.
class ProjectCommandsHost {
public:
    virtual ~ProjectCommandsHost() = default;

    // The open and save dialogs; an empty path means the user cancelled.
    virtual QString askProjectToOpen() = 0;
    virtual QString askProjectSaveName() = 0;

    // Before Open reads: stop the slide timer, disable the player surface.
    virtual void suspendSlideShow() = 0;
    // After a complete Open: background colour, surface enabled, timer started.
    virtual void resumeSlideShow() = 0;
    // The document changed under the pages (Open or New): refresh them and
    // run their change actions.
    virtual void documentReplaced() = 0;

    virtual void setWindowTitle(const QString& title) = 0;
    // A save that could not write; the previous file is whole.
    virtual void reportSaveFailure(const QString& path, const QString& reason) = 0;
};

// New, Open, Save and Save as over one document. ProjectPath is set before a
// file is read or written, so a failed Open or Save leaves it pointing at the
// file that failed.
class ProjectCommands {
public:
    ProjectCommands(ProjectDocument& document, ProjectCommandsHost& host);

    static constexpr char UntitledTitle[] = " Untitled - Glimmerdeck";
    // "holiday.gld- Glimmerdeck": the file name part, then "- Glimmerdeck".
    static QString titleFor(const QString& projectPath);

    void newProject();
    // The editor's Open: asks for a file. Returns how the reading ended
    // (success also when the user cancelled).
    ReadResult open();
    // The installed saver's Open: reads the given file without a dialog.
    ReadResult openFile(const QString& path);
    // Returns true when the file was written.
    bool save();
    bool saveAs();

    const QString& projectPath() const { return m_projectPath; }
    // The build names a never-saved project after the saver's title, so its
    // Save asks for no file name.
    void setProjectPath(const QString& path) { m_projectPath = path; }

private:
    ReadResult readProject(const QString& path);
    bool writeTo(const QString& path);

    ProjectDocument& m_document;
    ProjectCommandsHost& m_host;
    QString m_projectPath;
};

} // namespace gd
