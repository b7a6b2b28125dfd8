#pragma once

#include "editors/documentpage.h"

#include <QTimer>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace gd {

class EditorMediaPlayer;

// The music page: the project's music list (`mu`), its buttons, the restart
// setting, and a progress panel in which the user tries one entry through
// the editor's shared player. Files can be added several at once, or dropped
// from a file manager (other extensions are skipped).
class MusicPage : public DocumentPage {
    Q_OBJECT
public:
    MusicPage(ProjectDocument& document, EditorMediaPlayer& mediaPlayer, QWidget* parent = nullptr);

    void documentReplaced() override;
    // StopMusicPreview: the player closed, the progress timer off, the panel hidden.
    void stopTryOut() override;

    QListWidget* mu = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* stopButton = nullptr;
    QCheckBox* restartBox = nullptr;
    QWidget* progressPanel = nullptr;
    QLabel* trackLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* lengthLine = nullptr;
    QTimer progressTimer;

private:
    void addFiles();
    void appendFiles(const QStringList& paths);
    void deleteFile();
    void moveSelected(int step);
    void playMusic();
    void stopMusic();
    void progressTick();
    void showList(int selected);

    EditorMediaPlayer& m_media;
};

} // namespace gd
