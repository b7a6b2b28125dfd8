#include "playback/texturepreparationwindow.h"

#include "base/failure.h"
#include "base/failureguard.h"
#include "base/folders.h"
#include "imaging/pictureformatregistry.h"
#include "platform/userdialogs.h"
#include "playback/textureexport.h"
#include "project/engineparameterfile.h"

#include <QHideEvent>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace gd {

namespace {

// The window's own folder check: the export writes beside the program, so
// a read-only installation is told plainly instead of failing unseen.
bool folderWritable(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

void warnCannotPrepare(QWidget* parent, const QString& reason)
{
    UserDialogs::instance().warning(parent, {QStringLiteral("Cannot prepare the textures."), reason});
}

} // namespace

TResForm::TResForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TResForm"));
    setWindowTitle(QStringLiteral("Prepare textures..."));
    setFixedSize(ClientSize);

    Label1 = new QLabel(QStringLiteral("Please wait a few seconds..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 4, 308, 18);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(8, 24, 308, 18);

    Label2 = new QLabel(QStringLiteral("None"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 46, 308, 18);
    Label2->setTextFormat(Qt::PlainText);

    m_programFolder = ExecutableFolders::ofRunningProgram().ProgramFolder;
}

TResForm::~TResForm() = default;

void TResForm::runPreview(const ProjectDocument& document)
{
    m_document = &document;
    ProgressBar1->setValue(0);
    Label2->setText(QStringLiteral("None"));
    // Centred on the main window, which is active when the preview starts.
    if (QWidget* owner = parentWidget() ? parentWidget() : QApplication::activeWindow())
        move(owner->frameGeometry().center() - rect().center());
    m_activationPending = true;
    exec();
    m_document = nullptr;
}

void TResForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_endWatch.stop();
    // The work starts once the window is on screen, so its progress shows.
    if (m_activationPending) {
        m_activationPending = false;
        QTimer::singleShot(0, this, [this] { runGuarded("TResForm activation", [this] { FormActivate(); }); });
    }
}

void TResForm::FormActivate()
{
    if (!m_document || !isVisible())
        return;
    ProgressBar1->setValue(0);
    const QString textureFolder =
        joinPath(m_programFolder, QString::fromLatin1(EngineParameterFile::TextureFolderName));
    for (const QString& folder : {m_programFolder, textureFolder}) {
        if (!folderWritable(folder)) {
            warnCannotPrepare(this, QStringLiteral("The folder %1 is not writable.").arg(QDir::toNativeSeparators(folder)));
            close();
            return;
        }
    }
    const QSize screenSize = screen() ? screen()->size() : QApplication::primaryScreen()->size();
    try {
        TextureExport::run(*m_document, m_programFolder, screenSize, PictureFormatRegistry::instance(),
                           [this](const TextureExport::Progress& step) {
                               if (step.converted) {
                                   ProgressBar1->setValue(step.progress);
                                   ProgressBar1->repaint();
                               } else {
                                   Label2->setText(QDir::toNativeSeparators(step.picturePath));
                                   Label2->repaint();
                               }
                           });
    } catch (const TextureExport::WriteFailure& failure) {
        // A picture that cannot be loaded ends the step without a word; a
        // texture that cannot be written is the installation's problem and
        // is said, as the build says it.
        warnCannotPrepare(this, QString::fromUtf8(failure.what()));
        close();
        return;
    }

    // The engine draws full screen; this window is the 3D show's stage only
    // in name (it stays where it is, its progress done).
    ShowStage stage;
    stage.surface = this;
    stage.engineFolder = m_programFolder;
    m_show.prepare(stage);
    const auto outcome = m_show.startEngine();
    if (outcome == EngineLaunch::StartOutcome::TimedOut) {
        close(); // said already
        return;
    }
    if (outcome != EngineLaunch::StartOutcome::Started)
        return;
    m_endWatch.start(showEndRules(SaverKind::Scene3D, ShowHost::EditorPreview), [this](ShowEnd end) {
                         if (end == ShowEnd::EngineGone)
                             close(); // hidden or closed: over already
                     },
                     [this] { return m_show.running(); });
    m_music.start(m_document->MusicFiles, m_document->RestartMusic);
}

void TResForm::stopPlaying()
{
    m_endWatch.stop();
    m_music.stop();
}

void TResForm::hideEvent(QHideEvent* event)
{
    // Closing by the frame's button, Escape or the engine's end all hide the window.
    stopPlaying();
    QDialog::hideEvent(event);
}

} // namespace gd
