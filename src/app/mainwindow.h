#pragma once

#include "app/runmode.h"
#include "base/folders.h"
#include "platform/saverhost.h"

#include <QMainWindow>

namespace gd {

// The main window: the editor, the settings box or the player surface,
// depending on the run mode fixed while it is created.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program name.
    explicit TForm1(const QStringList& arguments, QWidget* parent = nullptr);

    RunMode runMode() const { return m_runMode; }
    const QString& launchSwitch() const { return m_launchSwitch; }
    const ExecutableFolders& folders() const { return m_folders; }
    const HostDecision& hostDecision() const { return m_hostDecision; }
    // False when the host asked the program to end before its loop runs ("/a").
    bool keepsRunning() const { return m_keepsRunning; }

    static constexpr QSize EditorClientSize{607, 409};
    static const QColor WindowColour;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createComponents();
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void centreOnScreen();

    RunMode m_runMode = RunMode::Editor;
    QString m_launchSwitch;
    ExecutableFolders m_folders;
    HostDecision m_hostDecision;
    bool m_keepsRunning = true;
    bool m_shown = false;
};

} // namespace gd
