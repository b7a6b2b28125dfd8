#pragma once

#include "project/projectdocument.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

namespace gd {

// "Prepare textures...": the 3D preview. Converts the project's textures
// for the engine with a progress display, starts the engine in the
// ProgramFolder, plays the music while it runs and closes when the engine's
// "Started" window has gone.
// Contract: created once at start, reused for every preview; GUI thread.
class TResForm : public QDialog {
    Q_OBJECT
public:
    explicit TResForm(QWidget* parent = nullptr);
    ~TResForm() override;

    // The preview dispatcher's entry: shows the window modally, centred on
    // its parent, and returns when it has closed (the engine ended, the user
    // closed it, or a texture could not be made). document must outlive the call.
    void runPreview(const ProjectDocument& document);

    // Where the engine and its files live; the running program's folder by default.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    const QString& programFolder() const { return m_programFolder; }

    static constexpr QSize ClientSize{324, 70};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormActivate();
    void Timer1Timer();
    void stopPlaying();

    QString m_programFolder;
    const ProjectDocument* m_document = nullptr;
    bool m_activationPending = false;

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QTimer* Timer1 = nullptr;
};

} // namespace gd
