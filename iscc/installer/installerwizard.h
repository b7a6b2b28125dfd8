#pragma once

#include "installer/installation.h"
#include "iscc/payload.h"

#include <QWizard>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace gd::installer {

// The installer's pages: welcome, progress, the after-install note and the
// finish page (with the XScreenSaver offer where XScreenSaver is installed).
class InstallerWizard : public QWizard {
    Q_OBJECT
public:
    InstallerWizard(const iscc::PayloadReader& reader, QIODevice& installerFile, InstallFolders folders);

    bool installed() const { return !m_saverPath.isEmpty(); }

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
    QCheckBox* m_xscreensaver = nullptr;
};

} // namespace gd::installer
