#pragma once

#include "distribution/packagebuilder.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace gd {

class TForm9;

// Places a dialog in the middle of the main window (nothing when there is none).
void centreOnWindow(QWidget* window, const QWidget* owner);

// The installer build progress window ("Making installer..."). Its show
// stages the package and starts the compiler; its 1000 ms timer (inside the
// PackageBuilder) waits for the installer; OK offers to install it. In
// Preview and Saver its creation loads the installed project.
class TForm10 : public QDialog {
    Q_OBJECT
public:
    static constexpr char Caption[] = "Making installer...";
    static constexpr char DoneCaption[] = " Successfully done.";
    static constexpr char FailedCaption[] = " Installer not made";

    // Sets the distribution dialog's output folder to ProgramFolder/Output.
    explicit TForm10(TForm9* distributionDialog = nullptr, QWidget* parent = nullptr);

    // Shows the window modally and builds; returns when it has closed.
    void build(QWidget* mainWindow, const StagingPlan& plan, const ProjectDocument& document);

    PackageBuilder& packageBuilder() { return m_builder; }
    int progress() const;

    void abcPicBtn3vvClick(); // " OK"
    // " Cancel", while the build runs: the build ends, the window closes.
    void cancelBuild();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void FormCloseQuery();
    void buildSucceeded();
    void buildFailed(const QStringList& message);

    PackageBuilder m_builder;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    StagingPlan m_plan;
    const ProjectDocument* m_document = nullptr;
    QWidget* m_mainWindow = nullptr;
    bool m_pendingBuild = false;
    bool m_succeeded = false;
    bool m_cancelling = false;
};

} // namespace gd
