#pragma once

#include "app/runmode.h"
#include "base/folders.h"
#include "platform/saverhost.h"
#include "playback/savershowhost.h"
#include "playback/slidedecoder.h"
#include "project/saverkind.h"
#include "project/projectcommands.h"
#include "project/projectdocument.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>

class QButtonGroup;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace gd {

class Scene3DPage;
class EditorMediaPlayer;
class EffectsImage;
class MusicPlaylistHost;
class ShowEndWatch;
class SettingsBox;
class SlideShowPage;
class SlideShowPlayer;
class TForm2;
class TFormflash;
class TResForm;
class TScEdit;
class TForm9;
class Tlistform;
class Tvideoform;

// The main window: the editor, the settings box or the player surface,
// depending on the run mode fixed while it is created.
class TForm1 : public QMainWindow, private ProjectCommandsHost {
    Q_OBJECT
public:
    // arguments: the command line without the program name; folders: where
    // the running program (or installed saver) lives.
    explicit TForm1(const QStringList& arguments,
                    const ExecutableFolders& folders = ExecutableFolders::ofRunningProgram(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // The installed slide show's first picture, whose decode began before
    // this window was created; the project load takes it over.
    void adoptFirstSlideDecode(PendingSlide pending) { m_firstSlideDecode = std::move(pending); }
    // The windows created after this one that the editor's commands use.
    void attachWindows(Tlistform* effectsList, TScEdit* sceneEditor);
    void attachDistributionDialog(TForm9* distributionDialog) { m_distributionDialog = distributionDialog; }
    // The slide show's preview window, which the slide timer also draws into.
    void attachSlidePreview(TForm2* slidePreview);
    // The 3D preview's window (texture preparation and engine), created after this one.
    void attachTexturePreparation(TResForm* texturePreparation);
    // The video preview window, which the Preview command runs on the video page.
    void attachVideoPreview(Tvideoform* videoPreview) { m_videoPreview = videoPreview; }
    // The Flash preview window, which the Preview command runs on the Flash page.
    void attachFlashPreview(TFormflash* flashPreview) { m_flashPreview = flashPreview; }

    // The creation of the build progress window: an installed saver ("/s",
    // "/p") loads its project from the DataFolder, points its slides and
    // music there and starts the slide timer. Nothing in the other modes.
    void loadInstalledProject();

    RunMode runMode() const { return m_runMode; }
    const QString& launchSwitch() const { return m_launchSwitch; }
    const ExecutableFolders& folders() const { return m_folders; }
    const HostDecision& hostDecision() const { return m_hostDecision; }
    // False when the host asked the program to end before its loop runs ("/a").
    bool keepsRunning() const { return m_keepsRunning; }

    ProjectDocument& document() { return m_document; }
    ProjectCommands& projectCommands() { return m_commands; }
    EditorPage activePage() const;
    void selectPage(EditorPage page);
    QStackedWidget* pageContainer() const { return m_pages; }
    SettingsBox* settingsBox() const { return m_settingsBox; }
    // The editor's slide show page; null in the other run modes, which build no pages.
    SlideShowPage* slideShowPage() const { return m_slideShowPage; }

    // The main window's hidden slide surface (the slide page loads into it);
    // shows play on surfaces of their own.
    EffectsImage& slideSurface() const { return *m_slideSurface; }
    SlideShowPlayer& slideShowPlayer() const { return *m_player; }
    // Preview and Saver: what "info2.dat" said and how the saver was started.
    const SaverRunValues& saverRunValues() const { return m_saverValues; }

    // The two commands whose work lives elsewhere; the editor reaches each
    // through exactly one place.
    void previewCommand();
    // The scene editor saved the custom scene: show it on the 3D page and preview it.
    void testCustomScene();
    void buildCommand();
    void helpContentCommand();
    // A web address in the browser; without one, a box gives the address.
    void openAddress(const QString& address);

    static constexpr QSize EditorClientSize{607, 409};
    static const QColor WindowColour;

signals:
    // The main window closed: the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // ProjectCommandsHost
    QString askProjectToOpen() override;
    QString askProjectSaveName() override;
    void suspendSlideShow() override;
    void resumeSlideShow() override;
    void documentReplaced() override;
    void setWindowTitle(const QString& title) override;
    void reportSaveFailure(const QString& path, const QString& reason) override;
    void reportOpenFailure(const QString& path, const QStringList& lines) override;
    SaveChoice askSaveChanges(const QString& name) override;

    // The window's parts; `editor`: with the editor's menus, pages and buttons.
    void createComponents(bool editor);
    void createPages();
    void createSlidePanel(QWidget* client);
    void prepareInstalledSaver();
    void startInstalledSaver();
    void createMenus();
    void createModeButtons(QWidget* client);
    void createCommandButtons(QWidget* client);
    void FormCreate(const QStringList& arguments, const ExecutableFolders& folders);
    void FormShow();
    void centreOnScreen();
    void hideEditorElements();
    void becomeSettingsBox();
    void focusActivePageList();
    void pagesFollowBuild(const ProjectDocument& before);
    void tellToOpenByHand(const QString& target);

    RunMode m_runMode = RunMode::Editor;
    QString m_launchSwitch;
    ExecutableFolders m_folders;
    HostDecision m_hostDecision;
    bool m_keepsRunning = true;
    bool m_shown = false;

    ProjectDocument m_document = ProjectDocument::atProgramStart();
    ProjectCommands m_commands{m_document, *this};

    QStackedWidget* m_pages = nullptr;
    Scene3DPage* m_scene3DPage = nullptr;
    std::array<QPushButton*, 5> m_modeButtons{};
    QButtonGroup* m_modeGroup = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_buildButton = nullptr;
    QPushButton* m_shutDownButton = nullptr;
    SettingsBox* m_settingsBox = nullptr;
    SlideShowPage* m_slideShowPage = nullptr;
    QWidget* m_slidePanel = nullptr;
    EffectsImage* m_slideSurface = nullptr;
    std::unique_ptr<SlideShowPlayer> m_player;
    std::optional<PendingSlide> m_firstSlideDecode;
    TForm2* m_slidePreview = nullptr;
    TResForm* m_texturePreparation = nullptr;
    Tvideoform* m_videoPreview = nullptr;
    std::unique_ptr<EditorMediaPlayer> m_editorMedia;
    TFormflash* m_flashPreview = nullptr;
    SaverRunValues m_saverValues;
    std::unique_ptr<SaverShowHost> m_saverHost;
    std::unique_ptr<ShowEndWatch> m_unconfiguredSaverWatch;
    std::unique_ptr<MusicPlaylistHost> m_saverMusic; // the running saver's music
    Tlistform* m_effectsList = nullptr;
    TScEdit* m_sceneEditor = nullptr;
    TForm9* m_distributionDialog = nullptr;
};

} // namespace gd
