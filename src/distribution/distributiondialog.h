#pragma once

#include "base/folders.h"
#include "distribution/distributionrequest.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace gd {

class ProjectCommands;
struct ProjectDocument;
class TForm10;

// The distribution dialog: who makes the saver, its title and where the
// installer goes. Created once; the values stay from one build to the next
// while the program runs.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);

    // The progress dialog that " Create!" hands over to.
    void attachProgressDialog(TForm10* progress) { m_progress = progress; }
    // Where the build finds the program's folder and the executable that the
    // installed saver is a copy of; the running program's unless a test says.
    void setProgramFolders(const ExecutableFolders& folders) { m_folders = folders; }

    // The build command: shows the dialog modally, centred on the main
    // window, for the open kind; returns when it has closed.
    void runBuild(QWidget* mainWindow, SaverKind kind, ProjectDocument& document, ProjectCommands& commands);

    DistributionRequest request() const;
    void setOutputFolder(const QString& folder);

    // Buttons.
    void abcPicBtn6Click(); // " Create!"
    void abcPicBtn2Click(); // " About"
    void abcPicBtn1Click(); // " Cancel"
    void chooseOutputFolder();

private:
    QLineEdit* m_author = nullptr;
    QLineEdit* m_webSite = nullptr;
    QLineEdit* m_eMail = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_outputFolder = nullptr;
    TForm10* m_progress = nullptr;
    ExecutableFolders m_folders;
    QWidget* m_mainWindow = nullptr;
    SaverKind m_kind = SaverKind::SlideShow;
    ProjectDocument* m_document = nullptr;
    ProjectCommands* m_commands = nullptr;
};

} // namespace gd
