#pragma once

#include "playback/musicplaylist.h"
#include "playback/scene3dshow.h"
#include "playback/showendwatch.h"
#include "project/projectdocument.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

namespace gd {

// "Prepare textures...": the 3D preview. Converts the project's textures
// for the engine with a progress display, starts the engine in the
// ProgramFolder, plays the music while it runs and closes when the engine
// has ended (the end-of-show watch's engine rule). A folder the textures
// cannot be written to is said in a warning, as the build says it.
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

    // The project's music, playing while the engine runs.
    const MusicPlaylistHost& music() const { return m_music; }

    static constexpr QSize ClientSize{324, 70};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormActivate();
    void stopPlaying();

    QString m_programFolder;
    const ProjectDocument* m_document = nullptr;
    bool m_activationPending = false;

    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    MusicPlaylistHost m_music{20, this};
    Scene3DShow m_show;
    ShowEndWatch m_endWatch{*this};
};

} // namespace gd
