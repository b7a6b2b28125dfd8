#pragma once

#include "sceneprofile/sceneprofile.h"

#include <QDialog>
#include <QImage>
#include <QList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace gd {

struct ProjectDocument;
class ScenePreview;

// The 3D scene editor: edits the custom scene "My 3D Scene.pro" of the
// ProgramFolder's Profiles/, with a live preview drawn by the engine's own
// scene code. Saving writes the profile and asks the main window to test it.
// Created once at start and shown modally from the main window's menu.
class TScEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int WallPictureSize = 256;

    explicit TScEdit(QWidget* parent = nullptr);
    ~TScEdit() override;

    // Where Profiles/ and textures/ are; the running program's folder unless set.
    void setProgramFolder(const QString& folder);
    QString programFolder() const { return m_programFolder; }

    // The preview shows the project's first textures at its transition speed
    // (the custom wall picture stands in when there are none).
    void setPreviewSource(const ProjectDocument& document);

    // The controls' values, and setting them, as the profile reader does.
    SceneProfile profile() const;
    void setProfile(const SceneProfile& profile);

    // The handlers of the dialog's commands.
    void FormShow();
    void SpeedButton1Click(); // wall texture
    void SeSkinButton6Click(); // "Open Existing 3D Scene"
    void SeSkinButton1Click(); // "Save as My 3D Scene && Test"

    QString customProfilePath() const;
    QString wallPicturePath() const;

signals:
    // The custom profile was saved and the dialog closed: the main window
    // switches to the 3D page, selects "CUSTOM SCENE" and starts the preview.
    void testRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void controlChanged();
    void loadWallPictureIntoView();
    void closeLater();
    void createPreview();

    QString m_programFolder;
    QStringList m_previewTextures;
    double m_previewSpeed = 30;
    bool m_settingProfile = false;

    QDoubleSpinBox* m_zoomFactor = nullptr;
    QCheckBox* m_zoomPanning = nullptr;
    QDoubleSpinBox* m_zoomPanSpeed = nullptr;
    QDoubleSpinBox* m_topSpeed = nullptr;
    QSpinBox* m_spheres = nullptr;
    QSpinBox* m_segments = nullptr;
    QToolButton* m_wallTexture = nullptr;
    QComboBox* m_textureFlag = nullptr;
    QSpinBox* m_maxBlocks = nullptr;
    QSpinBox* m_backSegments = nullptr;
    QSlider* m_brightness = nullptr;
    QSlider* m_shiny = nullptr;
    QComboBox* m_fogMode = nullptr;
    QSlider* m_fogRange = nullptr;
    QSlider* m_fogRed = nullptr;
    QSlider* m_fogGreen = nullptr;
    QSlider* m_fogBlue = nullptr;
    QLineEdit* m_entityTexture = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QWidget* m_previewFrame = nullptr;
    ScenePreview* m_preview = nullptr; // none until shown, or without OpenGL
    QList<QImage> m_previewPictures;
    QImage m_wallPicture;
};

} // namespace gd
