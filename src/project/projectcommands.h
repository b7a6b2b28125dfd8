#pragma once

#include "base/readresult.h"
#include "project/projectdocument.h"

#include <QString>
#include <QStringList>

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
    // An Open that could not read the file; the previous document is whole.
    // lines: what went wrong, one line each.
    // Hosts without a user (the command-line tool) may ignore it.
    virtual void reportOpenFailure(const QString& path, const QStringList& lines);

    enum class SaveChoice { Save, Discard, Cancel };
    // "Save changes to NAME?" before work would be discarded. Hosts without a
    // user have nothing to ask and nothing modified: Discard.
    virtual SaveChoice askSaveChanges(const QString& name);
};

// New, Open, Save and Save as over one document. Open reads into a fresh
// copy and takes it only when the whole file was read, so a failed Open keeps
// the previous document, ProjectPath and title and says why. Save sets
// ProjectPath before writing, so a failed Save leaves it pointing at the file
// that failed. The document counts as modified when it differs from what was
// last opened, saved or made new; New, the editor's Open and
// keepOrSaveChanges() ask before such work is discarded.
class ProjectCommands {
public:
    ProjectCommands(ProjectDocument& document, ProjectCommandsHost& host);

    static constexpr char UntitledTitle[] = " Untitled - Glimmerdeck";
    // "holiday.gld- Glimmerdeck": the file name part, then "- Glimmerdeck".
    static QString titleFor(const QString& projectPath);

    // Returns false when the user kept the modified project (Cancel).
    bool newProject();
    // The editor's Open: asks for a file. Returns how the reading ended
    // (success also when the user cancelled).
    ReadResult open();
    // Open without a dialog: the installed saver's project, a file given on
    // the command line or dropped. Asks nothing; callers that may discard
    // work call keepOrSaveChanges() first.
    ReadResult openFile(const QString& path);
    // Before work is discarded: true when it may go (nothing changed, saved,
    // or the user chose Discard), false when the user cancelled or the save
    // did not happen.
    bool keepOrSaveChanges();
    bool isModified() const { return m_document != m_lastStored; }
    // The project's name in questions: the file name, or "Untitled".
    QString displayName() const;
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

    void markStored() { m_lastStored = m_document; }

    ProjectDocument& m_document;
    ProjectCommandsHost& m_host;
    QString m_projectPath;
    ProjectDocument m_lastStored; // the document as last opened, saved or made new
};

} // namespace gd
