#pragma once

#include "editors/documentpage.h"

#include <QColor>
#include <QImage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace gd {

// The 3D page: the texture list (Textures) with its buttons and preview,
// and the four settings handed to the 3D engine (CameraOnSpacebar,
// ScreenModeIndex, TransitionSpeed, SceneIndex).
class NumberField;

class Scene3DPage : public DocumentPage {
    Q_OBJECT
public:
    explicit Scene3DPage(ProjectDocument& document, QWidget* parent = nullptr);

    void documentReplaced() override;

    // Appends pictures as "Add picture" does with the files the user chose
    // (dropped files arrive here already filtered by their extension).
    void addPictures(const QStringList& paths);

    // The preview pane's frame: black while empty, the window colour while
    // it shows a picture.
    QColor previewFrameColour() const { return m_frameColour; }
    const QImage& previewPicture() const { return m_previewPicture; }

    static constexpr QSize PreviewSize{248, 163};
    static const QColor EmptyFrameColour;
    static const QColor ShowingFrameColour;

private:
    void createTextureGroup();
    void createSettingsGroup();

    void addPictureClick();
    void deletePictureClick();
    void clearPicturesClick();
    void moveUpClick();
    void moveDownClick();
    void moveSelected(int offset);
    void editPictureClick();
    void textuSelectionChanged();

    void showTextures();
    void showSettings();
    void clearPreview();
    void setFrameColour(const QColor& colour);
    int selectedPosition() const;

    QListWidget* textu = nullptr;
    QWidget* m_previewFrame = nullptr;
    QLabel* TexturePreview = nullptr;
    QCheckBox* m_cameraCheck = nullptr;
    QComboBox* m_screenModeList = nullptr;
    NumberField* m_speedField = nullptr;
    QComboBox* m_sceneList = nullptr;

    QColor m_frameColour = EmptyFrameColour;
    QImage m_previewPicture;
};

} // namespace gd
