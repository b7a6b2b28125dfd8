#pragma once

#include "editors/documentpage.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace gd {

class EditorMediaPlayer;

// The video page: the chosen clip and its information block (" Open Video
// File"), six buttons, the restart setting, and a preview pane that shows
// the editor's shared player.
class VideoPage : public DocumentPage {
    Q_OBJECT
public:
    VideoPage(ProjectDocument& document, EditorMediaPlayer& mediaPlayer, QWidget* parent = nullptr);

    void documentReplaced() override;
    void stopTryOut() override;

    // DescribeVideoClip: the information block for path (its first line is
    // VideoFile): the path, "File size: N Kb.", "Frames number: N",
    // "File length: N". Lines after the path are left out from the first
    // step that fails.
    void describeVideoClip(const QString& path);

    QPlainTextEdit* infoBlock = nullptr;
    QWidget* previewPane = nullptr;
    QCheckBox* loopBox = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* restartButton = nullptr;

    // How long Open waits for the player to read the clip's length.
    static constexpr int LengthWaitMs = 5000;

private:
    void openVideo();
    void closeVideo();
    void editVideo();
    void playVideo();
    void stopVideo();
    void restartVideo();
    void showInPreview();
    QString firstLine() const;

    EditorMediaPlayer& m_media;
};

} // namespace gd
