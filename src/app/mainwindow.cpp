#include "app/mainwindow.h"

#include "app/application.h"
#include "app/buttonpictures.h"
#include "app/makeraddresses.h"
#include "app/savershows.h"
#include "app/settingsbox.h"
#include "base/failure.h"
#include "base/failureguard.h"
#include "base/numbers.h"
#include "base/programrandom.h"
#include "distribution/distributionchecks.h"
#include "distribution/distributiondialog.h"
#include "editors/documentpage.h"
#include "editors/editormediaplayer.h"
#include "editors/effectslistwindow.h"
#include "editors/filedrops.h"
#include "editors/flashpage.h"
#include "editors/scene3dpage.h"
#include "editors/musicpage.h"
#include "editors/slideshowpage.h"
#include "editors/videopage.h"
#include "effects/colornames.h"
#include "effects/effectsimage.h"
#include "imaging/pictureformatregistry.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"
#include "playback/flashplayerwindow.h"
#include "playback/musicplaylist.h"
#include "playback/previewdispatcher.h"
#include "playback/showendwatch.h"
#include "playback/slideshowplayer.h"
#include "playback/slideshowpreviewwindow.h"
#include "playback/texturepreparationwindow.h"
#include "playback/videoplayerwindow.h"
#include "project/installedproject.h"
#include "project/saversettingsfile.h"
#include "project/choicelists.h"
#include "sceneeditor/sceneeditordialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <cmath>

namespace gd {

namespace {

constexpr int kMenuBarHeight = 21;

// Geometry of the editor's elements in window coordinates, as designed; the
// client widget below the menu bar is offset by the menu bar's height.
struct ButtonPlace {
    const char* caption;
    ButtonPicture picture;
    QRect geometry;
};

constexpr std::array<ButtonPlace, 5> kModeButtons{{
    {"  SlideShow ", ButtonPicture::SlideShow, {-1, 21, 120, 37}},
    {"  3D Saver", ButtonPicture::Scene3D, {118, 21, 120, 37}},
    {"  Flash Saver", ButtonPicture::FlashMovie, {237, 21, 119, 37}},
    {"  Video Saver", ButtonPicture::VideoMovie, {355, 21, 129, 37}},
    {"  Add Music", ButtonPicture::Music, {483, 21, 126, 37}},
}};

constexpr std::array<ButtonPlace, 3> kCommandButtons{{
    {"  Preview / test designed screensaver  ", ButtonPicture::Preview, {342, 272, 250, 39}},
    {"  Distribution / screensaver installation  ", ButtonPicture::Distribution, {342, 310, 250, 39}},
    {"  Shut down Glimmerdeck", ButtonPicture::ShutDown, {342, 348, 250, 41}},
}};

constexpr QRect kPageContainer{0, 57, 610, 371};

QRect inClient(QRect windowGeometry)
{
    return windowGeometry.translated(0, -kMenuBarHeight);
}

const char* const kPageNames[] = {"slideShowPage", "scene3DPage", "flashPage", "videoPage", "musicPage"};

// The list that takes the focus when the page is shown at start.
const char* const kPageListNames[] = {"lv", "textu", "LMDMemo1", nullptr, nullptr};

// Halves go to the even neighbour, as the settings box centres itself.
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

const QColor TForm1::WindowColour{234, 233, 215};

TForm1::TForm1(const QStringList& arguments, const ExecutableFolders& folders, QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    // A project given by a file manager starts the editor with it, whatever
    // its path's second character would otherwise select.
    const QString projectFile = projectFileArgument(arguments);
    const QStringList switches = projectFile.isEmpty() ? arguments : QStringList();
    // The settings box and the installed saver never show the editor's pages,
    // menus and buttons: only the editor builds them (they are most of what
    // the window costs to create).
    createComponents(runModeFrom(launchSwitchFrom(switches)) == RunMode::Editor);
    // The host applies its switch handling once the components exist, before
    // the creation handler runs.
    m_hostDecision = classifyHostArguments(switches);
    runGuarded("screensaver host", [&] {
        if (!applyHostDecision(this, m_hostDecision))
            m_keepsRunning = false;
    });
    runGuarded("TForm1 creation", [&] { FormCreate(switches, folders); });
    if (!projectFile.isEmpty())
        runGuarded("Open", [&] { m_commands.openFile(projectFile); });
}

TForm1::~TForm1() = default;

void TForm1::attachWindows(Tlistform* effectsList, TScEdit* sceneEditor)
{
    m_effectsList = effectsList;
    m_sceneEditor = sceneEditor;
    if (m_slideShowPage)
        m_slideShowPage->attachEffectsList(effectsList);
    if (m_sceneEditor)
        // Queued: the editor's modal loop has ended before the test starts.
        connect(m_sceneEditor, &TScEdit::testRequested, this,
                [this] { runGuarded("Scene editor test", [this] { testCustomScene(); }); }, Qt::QueuedConnection);
}

void TForm1::testCustomScene()
{
    selectPage(EditorPage::Scene3D);
    m_document.SceneIndex = CustomScenePosition;
    if (auto* page = qobject_cast<DocumentPage*>(m_pages->widget(int(EditorPage::Scene3D))))
        page->documentReplaced();
    previewCommand();
}

void TForm1::attachTexturePreparation(TResForm* texturePreparation)
{
    m_texturePreparation = texturePreparation;
}

void TForm1::attachSlidePreview(TForm2* slidePreview)
{
    m_slidePreview = slidePreview;
    if (m_slidePreview)
        m_slidePreview->attach(*m_player, *m_slideSurface, [this] {
            return m_slideShowPage ? m_slideShowPage->mainSurfacePicture() : QString();
        });
}

void TForm1::createComponents(bool editor)
{
    QMainWindow::setWindowTitle(QString::fromLatin1(ProjectCommands::UntitledTitle));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, WindowColour);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    if (editor)
        createMenus();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);

    m_pages = new QStackedWidget(client);
    m_pages->setObjectName(QStringLiteral("pageContainer"));
    m_pages->setFrameShape(QFrame::NoFrame);
    m_pages->setGeometry(inClient(kPageContainer));
    if (editor) {
        createPages();
    } else {
        // The active page still tells which kind plays; the pages stay empty.
        for (const char* name : kPageNames) {
            auto* page = new QWidget(m_pages);
            page->setObjectName(QString::fromLatin1(name));
            m_pages->addWidget(page);
        }
    }
    m_pages->setCurrentIndex(int(EditorPage::SlideShow));

    createSlidePanel(client);
    setFixedSize(EditorClientSize);
    if (!editor)
        return;
    // The page's settings reach the player's surface and its slide timer as
    // the user changes them; Add, Delete and Clear load into the surface.
    m_slideShowPage->setMainSlideSurface(m_slideSurface);
    connect(m_slideShowPage, &SlideShowPage::slideIntervalChanged, this,
            [this] { m_player->slideIntervalChanged(m_document.SlideInterval); });
    createModeButtons(client);
    createCommandButtons(client);
    m_modeButtons[0]->setChecked(true);
}

void TForm1::createPages()
{
    m_slideShowPage = new SlideShowPage(m_document, m_pages);
    m_pages->addWidget(m_slideShowPage);
    m_scene3DPage = new Scene3DPage(m_document, m_pages);
    m_pages->addWidget(m_scene3DPage);
    m_editorMedia = std::make_unique<EditorMediaPlayer>();
    for (const char* name : kPageNames) {
        if (m_pages->findChild<QWidget*>(QString::fromLatin1(name)))
            continue; // a real page already
        QWidget* page = nullptr;
        if (qstrcmp(name, "videoPage") == 0)
            page = new VideoPage(m_document, *m_editorMedia, m_pages);
        else if (qstrcmp(name, "musicPage") == 0)
            page = new MusicPage(m_document, *m_editorMedia, m_pages);
        else if (qstrcmp(name, "flashPage") == 0)
            page = new FlashPage(m_document, m_pages);
        else
            page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(name));
        m_pages->addWidget(page);
    }
}

// The slide player's own surface, hidden: the editor's slide page loads
// into it, and the player keeps its colour between shows.
void TForm1::createSlidePanel(QWidget* client)
{
    m_slidePanel = new QWidget(client);
    m_slidePanel->setObjectName(QStringLiteral("slidePanel"));
    QPalette black = m_slidePanel->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_slidePanel->setPalette(black);
    m_slidePanel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_slidePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_slideSurface = new EffectsImage(m_slidePanel);
    m_slideSurface->setObjectName(QStringLiteral("abcEffectsImage1"));
    layout->addWidget(m_slideSurface);
    m_slidePanel->hide();

    m_player = std::make_unique<SlideShowPlayer>(m_document, *m_slideSurface);
    m_player->setPausedWhen([this] { return activePage() == EditorPage::Scene3D; });
}

void TForm1::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setFixedHeight(kMenuBarHeight);
    auto page = [this](EditorPage target) { return [this, target] { selectPage(target); }; };
    auto guarded = [](const char* name, std::function<void()> command) {
        return [name, command] { runGuarded(name, command); };
    };

    // The shortcuts every desktop program has; the menus' texts stay as designed.
    QMenu* project = bar->addMenu(QStringLiteral("Project"));
    project->addAction(QStringLiteral("New"), this, guarded("New", [this] { m_commands.newProject(); }))
        ->setShortcut(QKeySequence::New);
    project->addSeparator();
    project->addAction(QStringLiteral("Open"), this, guarded("Open", [this] { m_commands.open(); }))
        ->setShortcut(QKeySequence::Open);
    project->addSeparator();
    project->addAction(QStringLiteral("Save"), this, guarded("Save", [this] { m_commands.save(); }))
        ->setShortcut(QKeySequence::Save);
    project->addAction(QStringLiteral("Save as..."), this, guarded("Save as", [this] { m_commands.saveAs(); }))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    project->addSeparator();
    project->addAction(QStringLiteral("Exit"), this, &QWidget::close)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* mode = bar->addMenu(QStringLiteral("Mode"));
    mode->addAction(QStringLiteral("Slide show"), this, page(EditorPage::SlideShow));
    mode->addAction(QStringLiteral("3D screensaver"), this, page(EditorPage::Scene3D));
    mode->addAction(QStringLiteral("Flash screensaver"), this, page(EditorPage::FlashMovie));
    mode->addAction(QStringLiteral("Movie screensaver"), this, page(EditorPage::VideoMovie));

    const QString kindEntries[] = {QStringLiteral("Slide show screensaver"), QStringLiteral("3D screensaver"),
                                   QStringLiteral("Flash screensaver"), QStringLiteral("Video screensaver")};
    QMenu* wizard = bar->addMenu(QStringLiteral("Wizard"));
    QMenu* design = wizard->addMenu(QStringLiteral("Step1: design screensaver"));
    for (int i = 0; i < 4; ++i)
        design->addAction(kindEntries[i], this, page(EditorPage(i)));
    wizard->addAction(QStringLiteral("Step2: add music"), this, page(EditorPage::Music));
    QMenu* preview = wizard->addMenu(QStringLiteral("Step3: preview screensaver"));
    for (int i = 0; i < 4; ++i)
        preview->addAction(kindEntries[i], this, [this, i] {
            selectPage(EditorPage(i));
            m_previewButton->click();
        });
    wizard->addAction(QStringLiteral("Step4: save your project"), this,
                      guarded("Save", [this] { m_commands.save(); }));
    wizard->addAction(QStringLiteral("Step5: output installer..."), this,
                      guarded("Build", [this] { buildCommand(); }));

    QMenu* scene = bar->addMenu(QStringLiteral("3D Scene Editor"));
    scene->addAction(QStringLiteral("Open 3D Scene Editor"), this, guarded("Scene editor", [this] {
                         if (m_sceneEditor) {
                             m_sceneEditor->setPreviewSource(m_document);
                             m_sceneEditor->exec();
                         }
                     }));

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->addAction(QStringLiteral("Help content"), this, guarded("Help", [this] { helpContentCommand(); }))
        ->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(QStringLiteral("Support"), this,
                    guarded("Support", [this] { openAddress(QString::fromLatin1(MakerAddresses::SupportPage)); }));
    help->addSeparator();
    help->addAction(QStringLiteral("Home page"), this,
                    guarded("Home page", [this] { openAddress(QString::fromLatin1(MakerAddresses::HomePage)); }));
}

void TForm1::createModeButtons(QWidget* client)
{
    // F5 is Preview, as the large button; no menu entry shows it.
    auto* previewKey = new QAction(this);
    previewKey->setObjectName(QStringLiteral("previewShortcut"));
    previewKey->setShortcut(QKeySequence(Qt::Key_F5));
    previewKey->setShortcutContext(Qt::WindowShortcut);
    connect(previewKey, &QAction::triggered, this, [this] {
        if (m_runMode == RunMode::Editor && m_previewButton->isVisible())
            m_previewButton->click();
    });
    addAction(previewKey);

    // The button of the active page stays down.
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    for (size_t i = 0; i < kModeButtons.size(); ++i) {
        const ButtonPlace& place = kModeButtons[i];
        auto* button = new QPushButton(buttonIcon(place.picture), QString::fromLatin1(place.caption), client);
        button->setObjectName(QStringLiteral("modeButton%1").arg(i));
        button->setGeometry(inClient(place.geometry));
        button->setIconSize(QSize(24, 24));
        button->setFocusPolicy(Qt::TabFocus);
        button->setCheckable(true);
        m_modeGroup->addButton(button, int(i));
        connect(button, &QPushButton::clicked, this, [this, i] { selectPage(EditorPage(i)); });
        m_modeButtons[i] = button;
    }
}

void TForm1::createCommandButtons(QWidget* client)
{
    QPushButton* buttons[3];
    for (size_t i = 0; i < kCommandButtons.size(); ++i) {
        const ButtonPlace& place = kCommandButtons[i];
        buttons[i] = new QPushButton(buttonIcon(place.picture), QString::fromLatin1(place.caption), client);
        buttons[i]->setGeometry(inClient(place.geometry));
        buttons[i]->setIconSize(QSize(22, 22));
        // The long captions must fit the designed width at every scale.
        QFont compact = buttons[i]->font();
        compact.setPointSizeF(compact.pointSizeF() * 0.9);
        buttons[i]->setFont(compact);
        buttons[i]->setFocusPolicy(Qt::TabFocus);
        buttons[i]->raise(); // they stay over the lower right of every page
    }
    m_previewButton = buttons[0];
    m_buildButton = buttons[1];
    m_shutDownButton = buttons[2];
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    m_buildButton->setObjectName(QStringLiteral("buildButton"));
    m_shutDownButton->setObjectName(QStringLiteral("shutDownButton"));
    connect(m_previewButton, &QPushButton::clicked, this, [this] { runGuarded("Preview", [this] { previewCommand(); }); });
    connect(m_buildButton, &QPushButton::clicked, this, [this] { runGuarded("Build", [this] { buildCommand(); }); });
    connect(m_shutDownButton, &QPushButton::clicked, this, &QWidget::close);
}

void TForm1::FormCreate(const QStringList& arguments, const ExecutableFolders& folders)
{
    registerMainWindowFormats(PictureFormatRegistry::instance());
    m_folders = folders;
    m_launchSwitch = launchSwitchFrom(arguments);
    m_runMode = runModeFrom(m_launchSwitch);
    switch (m_runMode) {
    case RunMode::Settings:
        becomeSettingsBox();
        return;
    case RunMode::Preview:
    case RunMode::Saver:
        hideEditorElements();
        prepareInstalledSaver();
        return;
    case RunMode::Editor:
        centreOnScreen();
        setAcceptDrops(true);
        return;
    }
}

void TForm1::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TForm1::hideEditorElements()
{
    for (QPushButton* button : m_modeButtons)
        if (button)
            button->hide();
    for (QPushButton* button : {m_previewButton, m_buildButton, m_shutDownButton})
        if (button)
            button->hide();
    // The page container leaves the layout, far to the left, so that only a
    // player surface shows.
    m_pages->move(-9000, m_pages->y());
    delete menuWidget(); // menuBar() would make one
}

void TForm1::prepareInstalledSaver()
{
    m_slideSurface->setToolTip(QString());
    // Whatever a kind's show leaves uncovered (the other monitors) is black.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    m_saverValues.preview = m_runMode == RunMode::Preview;
    m_saverValues.dataFolder = m_folders.DataFolder;

    SaverSettings settings;
    const QString settingsPath = joinPath(m_folders.DataFolder, QString::fromLatin1(SaverSettingsFile::FileName));
    if (!SaverSettingsFile::read(settingsPath, settings).ok) {
        // Nothing to show, but the saver must still end on input: without
        // its settings both exit rules count as on.
        m_saverValues.exitOnMouse = m_saverValues.exitOnKey = true;
        m_unconfiguredSaverWatch = std::make_unique<ShowEndWatch>(*this);
        const ShowEndRules rules = showEndRules(SaverKind::SlideShow, saverHost(m_saverValues));
        m_unconfiguredSaverWatch->start(
            rules, [this, rules](ShowEnd end) { endSaver(*this, rules, end); }, {}, hostWindowOf(this));
        return;
    }
    // An unknown kind plays the slide show, the page the editor starts on.
    const SaverKind kind = saverKindFromSettingsDigit(settings.Kind).value_or(SaverKind::SlideShow);
    selectPage(editorPageOf(kind));
    if (m_runMode == RunMode::Preview)
        Application::setTitle(settings.Title);
    m_saverValues.exitOnMouse = settings.ExitOnMouse;
    m_saverValues.exitOnKey = settings.ExitOnKey;
    m_saverValues.musicEnabled = settings.MusicEnabled;

    m_saverHost = std::make_unique<SaverShowHost>(*this, makeSaverShow(kind, *this), m_saverValues);
    m_saverHost->prepare();
}

void TForm1::loadInstalledProject()
{
    if (m_runMode != RunMode::Preview && m_runMode != RunMode::Saver)
        return;
    const QString projectPath = joinPath(m_folders.DataFolder, QStringLiteral("info.dat"));
    if (!m_commands.openFile(projectPath).ok)
        return;
    pointMediaIntoDataFolder(m_document, m_folders.DataFolder);
    if (m_firstSlideDecode) // after the load, which forgets what was decoded ahead
        m_player->adoptFirstSlideDecode(*std::exchange(m_firstSlideDecode, std::nullopt));
    m_player->startTimer();
    // the window is not at its final size yet; the screen covers it
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (activePage() == EditorPage::SlideShow && display)
        m_player->prefetchFirstSlide(display->size());
}

// The show step of an installed saver: its player and music start.
void TForm1::startInstalledSaver()
{
    if (m_runMode == RunMode::Saver && m_saverValues.musicEnabled && !m_document.MusicFiles.isEmpty()) {
        m_saverMusic = std::make_unique<MusicPlaylistHost>(10, this);
        m_saverMusic->start(m_document.MusicFiles, m_document.RestartMusic);
    }
    if (m_saverHost)
        m_saverHost->start(m_document);
}

void TForm1::becomeSettingsBox()
{
    hideEditorElements();
    m_pages->hide(); // the box has no player surface: the pages' own buttons go too
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QMainWindow::setWindowTitle(QStringLiteral(" Settings"));

    m_settingsBox = new SettingsBox(joinPath(m_folders.DataFolder, QString::fromLatin1(SaverSettingsFile::FileName)),
                                    centralWidget());
    m_settingsBox->move(0, 0);
    m_settingsBox->show();
    setFixedSize(SettingsBox::PanelSize);
    connect(m_settingsBox, &SettingsBox::titleLoaded, this, [](const QString& title) { Application::setTitle(title); });
    connect(m_settingsBox, &SettingsBox::finished, this, &QWidget::close);

    if (!m_settingsBox->load())
        return; // the design texts stay, and the window is not centred
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(roundHalfEven(area.width() / 2.0) - roundHalfEven(width() / 2.0),
             roundHalfEven(area.height() / 2.0) - roundHalfEven(height() / 2.0));
    }
}

EditorPage TForm1::activePage() const
{
    return EditorPage(m_pages->currentIndex());
}

void TForm1::selectPage(EditorPage page)
{
    m_pages->setCurrentIndex(int(page));
    if (QPushButton* button = m_modeButtons[size_t(page)])
        button->setChecked(true);
}

void TForm1::previewCommand()
{
    if (QMenuBar* bar = menuBar())
        bar->setFocus();
    for (int i = 0; i < m_pages->count(); ++i)
        if (auto* page = qobject_cast<DocumentPage*>(m_pages->widget(i)))
            page->stopTryOut();

    const QStringList refusal = previewRefusal(activePage(), m_document);
    if (!refusal.isEmpty()) {
        UserDialogs::instance().warning(this, refusal);
        return;
    }
    switch (activePage()) {
    case EditorPage::SlideShow:
        if (m_slidePreview)
            m_slidePreview->runPreview(m_document);
        return;
    case EditorPage::VideoMovie:
        if (m_videoPreview)
            m_videoPreview->runPreview(m_document);
        return;
    case EditorPage::Scene3D:
        if (m_texturePreparation)
            m_texturePreparation->runPreview(m_document);
        return;
    case EditorPage::FlashMovie:
        if (m_flashPreview)
            m_flashPreview->runPreview(m_document);
        return;
    case EditorPage::Music:
        return;
    }
}

void TForm1::buildCommand()
{
    for (int i = 0; i < m_pages->count(); ++i) {
        if (auto* page = qobject_cast<DocumentPage*>(m_pages->widget(i)))
            page->stopTryOut();
    }
    const std::optional<SaverKind> kind = saverKindOf(activePage());
    if (!kind) {
        UserDialogs::instance().warning(this, {QStringLiteral("Select screensaver mode at first")});
        return;
    }
    if (const QStringList warning = missingContentWarning(*kind, m_document); !warning.isEmpty()) {
        UserDialogs::instance().warning(this, warning);
        return;
    }
    if (!m_distributionDialog)
        return;
    const ProjectDocument before = m_document;
    m_distributionDialog->runBuild(this, *kind, m_document, m_commands);
    pagesFollowBuild(before);
}

// A 3D, Flash or video build empties the slides before its Save: the pages
// must list what the document now holds, or the slide page's commands would
// index a list that is no longer there.
void TForm1::pagesFollowBuild(const ProjectDocument& before)
{
    if (m_document == before)
        return;
    ProjectDocument otherFields = m_document;
    otherFields.Slides = before.Slides;
    if (otherFields != before) {
        documentReplaced();
        return;
    }
    m_player->forgetDecodedAhead();
    if (m_slideShowPage)
        m_slideShowPage->documentReplaced();
}

void TForm1::helpContentCommand()
{
    // The folder as the system reports it, case kept.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString helpFile = joinPath(folder, QStringLiteral("help.chm"));
    if (QFileInfo::exists(helpFile)) {
        if (!Shell::instance().open(helpFile, {}, folder))
            tellToOpenByHand(QDir::toNativeSeparators(helpFile));
        return;
    }
    openAddress(QString::fromLatin1(MakerAddresses::OnlineTutorial));
}

void TForm1::openAddress(const QString& address)
{
    if (!Shell::instance().open(address))
        tellToOpenByHand(address);
}

// No browser or viewer could take it (none installed, say): the user still
// learns where the help is.
void TForm1::tellToOpenByHand(const QString& target)
{
    UserDialogs::instance().information(
        this, {QStringLiteral("No program could be started to show it."), QStringLiteral("Please open by hand:"),
               target});
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runGuarded("TForm1 show", [&] { FormShow(); });
}

void TForm1::FormShow()
{
    reseedProgramRandom();
    m_player->setSlideIndex(0);
    if (isEditorSwitch(m_launchSwitch))
        focusActivePageList();
    if (m_runMode == RunMode::Preview || m_runMode == RunMode::Saver)
        startInstalledSaver();
}

void TForm1::focusActivePageList()
{
    const int page = m_pages->currentIndex();
    if (page < 0 || page >= int(std::size(kPageListNames)) || !kPageListNames[page])
        return;
    if (auto* list = m_pages->currentWidget()->findChild<QWidget*>(QString::fromLatin1(kPageListNames[page])))
        list->setFocus();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Exit, Ctrl+Q, " Shut down" and the title bar's close box all come here.
    bool keep = false;
    if (m_runMode == RunMode::Editor)
        runGuarded("Close", [&] { keep = !m_commands.keepOrSaveChanges(); });
    if (keep) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The floating effects list closes whenever the main window is activated again.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    if (m_effectsList && m_effectsList->isVisible())
        m_effectsList->close();
    if (m_saverHost)
        runGuarded("TForm1 activation", [this] { m_saverHost->activate(); });
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    QMainWindow::mousePressEvent(event);
    // A press on the editor's bare background starts the slide timer.
    if (m_runMode == RunMode::Editor)
        m_player->startTimer();
}

QString TForm1::askProjectToOpen()
{
    return UserDialogs::instance().chooseOpenFile(
        this, {QString(), QStringLiteral("Glimmerdeck project (*.gld)"), QString(), QString()});
}

QString TForm1::askProjectSaveName()
{
    return UserDialogs::instance().chooseSaveFile(
        this, {QStringLiteral("Save screensaver project as..."), QStringLiteral("Glimmerdeck project (*.gld)"),
               QStringLiteral("gld"), QString()});
}

void TForm1::suspendSlideShow()
{
    m_player->stopTimer();
    m_slideSurface->setEnabled(false);
}

void TForm1::resumeSlideShow()
{
    if (const std::optional<QColor> colour = StringToColor(m_document.BackgroundColour))
        m_slideSurface->setBackgroundColor(*colour);
    m_slideSurface->setEnabled(true);
    // The installed saver starts its timer itself, only once its project
    // has loaded (a broken one leaves it stopped).
    if (m_runMode == RunMode::Editor)
        m_player->startTimer();
}

void TForm1::documentReplaced()
{
    m_player->forgetDecodedAhead();
    // An installed saver never shows the editor: its pages need not follow
    // (and the video page's look at the clip would hold up the start).
    if (m_runMode == RunMode::Editor)
        for (int i = 0; i < m_pages->count(); ++i)
            if (auto* page = qobject_cast<DocumentPage*>(m_pages->widget(i)))
                page->documentReplaced();
    m_player->slideIntervalChanged(m_document.SlideInterval);
}

// A project file dropped on the window opens as the installed form of Open
// does, without a dialog. Files a page takes (pictures, music, a movie, a
// clip) are that page's; see takeFileDrops.
void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_runMode == RunMode::Editor && event->mimeData()->hasUrls()
        && !droppedProjectFile(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QString project =
        event->mimeData()->hasUrls() ? droppedProjectFile(event->mimeData()->urls()) : QString();
    if (m_runMode != RunMode::Editor || project.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    runGuarded("Open", [&] {
        if (m_commands.keepOrSaveChanges())
            m_commands.openFile(project);
    });
}

void TForm1::setWindowTitle(const QString& title)
{
    QMainWindow::setWindowTitle(title);
}

void TForm1::reportOpenFailure(const QString&, const QStringList& lines)
{
    // The installed saver has no one to tell; its show simply does not start.
    if (m_runMode == RunMode::Editor)
        UserDialogs::instance().warning(this, lines);
}

ProjectCommandsHost::SaveChoice TForm1::askSaveChanges(const QString& name)
{
    switch (UserDialogs::instance().askSaveChanges(this, name)) {
    case UserDialogs::SaveChanges::Save:
        return SaveChoice::Save;
    case UserDialogs::SaveChanges::Discard:
        return SaveChoice::Discard;
    case UserDialogs::SaveChanges::Cancel:
        break;
    }
    return SaveChoice::Cancel;
}

void TForm1::reportSaveFailure(const QString& path, const QString& reason)
{
    UserDialogs::instance().warning(
        this, {QStringLiteral("Cannot save %1").arg(QDir::toNativeSeparators(path)), reason});
}

} // namespace gd
