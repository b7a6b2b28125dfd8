#include "playback/texturepreparationwindow.h"

#include "base/failure.h"
#include "base/failureguard.h"
#include "base/folders.h"
#include "imaging/pictureformatregistry.h"
#include "platform/userdialogs.h"
#include "playback/enginelaunch.h"
#include "playback/textureexport.h"

#include <QHideEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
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

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(Engine::WatchIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { runGuarded("TResForm timer", [this] { Timer1Timer(); }); });

    m_programFolder = ExecutableFolders::ofRunningProgram().ProgramFolder;
}

TResForm::~TResForm() = default;

void TResForm::runPreview(const ProjectDocument& document)
{
    m_document = &document;
    ProgressBar1->setValue(0);
    Label2->setText(QStringLiteral("None"));
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    m_activationPending = true;
    exec();
    m_document = nullptr;
}

void TResForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Timer1->stop();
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
    if (!folderWritable(m_programFolder)) {
        UserDialogs::instance().warning(
            this, {QStringLiteral("Cannot prepare the textures."),
                   QStringLiteral("The folder %1 is not writable.").arg(QDir::toNativeSeparators(m_programFolder))});
        close();
        return;
    }
    const QSize screenSize = screen() ? screen()->size() : QGuiApplication::primaryScreen()->size();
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

    const auto outcome = Engine::startAndWait(m_programFolder, m_programFolder, [this] { return isVisible(); });
    if (outcome == Engine::StartOutcome::TimedOut) {
        Engine::warnNotStarted(this);
        close();
        return;
    }
    if (outcome != Engine::StartOutcome::Started)
        return;
    Timer1->start();
}

void TResForm::Timer1Timer()
{
    if (!Engine::isRunning() && isVisible()) {
        Timer1->stop();
        close();
    }
}

void TResForm::stopPlaying()
{
    Timer1->stop();
}

void TResForm::hideEvent(QHideEvent* event)
{
    // Closing by the frame's button, Escape or the engine's end all hide the window.
    stopPlaying();
    QDialog::hideEvent(event);
}

} // namespace gd
