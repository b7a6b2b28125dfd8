#pragma once

#include "base/numbers.h"
#include "editors/documentpage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace gd {

class FlashPlayer;

// The Flash page: chooses the movie of a Flash saver, describes it in the
// information box from the movie's header (no player needed), and tries it
// in a small preview player that is created the first time it is played.
class FlashPage : public DocumentPage {
    Q_OBJECT
public:
    explicit FlashPage(ProjectDocument& document, QWidget* parent = nullptr);
    ~FlashPage() override;

    void documentReplaced() override;
    // The small preview stops on its current frame and stays stopped.
    void stopTryOut() override;

    // Fills the information box for the movie at path: the path, then the
    // size, frame and version lines as far as the file can be read.
    void DescribeFlashMovie(const QString& path);

    // The information box's lines, as shown.
    QStringList infoLines() const;
    // The preview player, or nullptr before the first Play movie.
    FlashPlayer* previewPlayer() const { return m_preview; }

    void SeSkinButton1Click(); // Open SWF
    void SeSkinButton2Click(); // Close SWF
    void SeSkinButton3Click(); // Edit SWF
    void SeSkinButton4Click(); // Play movie
    void SeSkinButton5Click(); // Stop movie
    void SeSkinButton6Click(); // Restart movie

private:
    void setInfoLines(const QStringList& lines);
    bool ensurePreview();

    QPlainTextEdit* m_info = nullptr;
    QCheckBox* m_loop = nullptr;
    QCheckBox* m_menu = nullptr;
    QComboBox* m_quality = nullptr;
    QGroupBox* m_previewPane = nullptr;
    FlashPlayer* m_preview = nullptr;
    bool m_previewFailed = false;
    bool m_updating = false;
};

} // namespace gd
