#pragma once

#include "installer/installation.h"
#include "iscc/payload.h"

#include <QWizard>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace gd::installer {

// Where the installed saver stands with XScreenSaver.
enum class XScreenSaverState { NotInstalled, NotAdded, Added };

// The information page's words on using the saver on this computer: how to
// choose it in XScreenSaver (or run it), and how to open its settings box.
QString usageNote(const QString& title, const QString& saverPath, XScreenSaverState state);

// The installer's pages: welcome (with the XScreenSaver offer where
// XScreenSaver is installed), progress, information (the after-install note
// and how to use the saver here) and finish.
class InstallerWizard : public QWizard {
    Q_OBJECT
public:
    InstallerWizard(const iscc::PayloadReader& reader, QIODevice& installerFile, InstallFolders folders);

    bool installed() const { return !m_saverPath.isEmpty(); }

    // Closing the window while files are written would leave them half done.
    void reject() override;

protected:
    void initializePage(int id) override;
    bool validateCurrentPage() override;

private:
    void runInstallation();

    enum { WelcomePage, ProgressPage, NotePage, FinishPage };
    const iscc::PayloadReader& m_reader;
    QIODevice& m_installerFile;
    InstallFolders m_folders;
    QString m_saverPath;
    bool m_installing = false;
    QProgressBar* m_progress = nullptr;
    QLabel* m_currentFile = nullptr;
    QLabel* m_finishText = nullptr;
    QLabel* m_usage = nullptr;
    QCheckBox* m_xscreensaver = nullptr;
    XScreenSaverState m_xscreensaverState = XScreenSaverState::NotInstalled;
};

} // namespace gd::installer
