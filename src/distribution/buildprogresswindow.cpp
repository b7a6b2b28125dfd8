/*
 * Runs the installer build in a modal window. build() stores the plan and the document and enters
 * exec(); the show event starts the PackageBuilder on the next event-loop turn; the builder's
 * signals then drive the progress bar and the success or failure outcome. While the builder runs,
 * the close button and Escape do nothing, OK stays disabled, and only Cancel acts. A cancelled
 * build closes silently through the failure path. FormCloseQuery returns the window to its
 * starting state, so the same instance can run another build.
 */
#include "distribution/buildprogresswindow.h"

#include "base/failureguard.h"
#include "base/folders.h"
#include "distribution/distributiondialog.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace gd {

void centreOnWindow(QWidget* window, const QWidget* owner)
{
    // Without an owner the window keeps its own position. adjustSize comes first so that the frame
    // being centred already has its final size.
    if (!owner)
        return;
    window->adjustSize();
    QRect frame = window->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    window->move(frame.topLeft());
}

TForm10::TForm10(TForm9* distributionDialog, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QString::fromLatin1(Caption));
    setModal(true);
    // No buttons in the title bar: the build ends through OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setMinimumWidth(360);
    layout->addWidget(m_progressBar);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral(" OK"), this);
    m_ok->setObjectName(QStringLiteral("abcPicBtn3vv"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    buttons->addWidget(m_ok);
    // Only while the build runs: ends the compiler and removes what it made.
    m_cancel = new QPushButton(QStringLiteral(" Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelBuild"));
    m_cancel->setAutoDefault(false);
    m_cancel->setEnabled(false);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { runGuarded("TForm10 OK", [this] { abcPicBtn3vvClick(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { runGuarded("TForm10 Cancel", [this] { cancelBuild(); }); });

    connect(&m_builder, &PackageBuilder::progressChanged, m_progressBar, &QProgressBar::setValue);
    connect(&m_builder, &PackageBuilder::succeeded, this, [this] { buildSucceeded(); });
    connect(&m_builder, &PackageBuilder::failed, this, [this](const QStringList& message) { buildFailed(message); });

    // The dialog's default output folder, in every run mode.
    if (distributionDialog && QCoreApplication::instance())
        distributionDialog->setOutputFolder(
            joinPath(ExecutableFolders::ofRunningProgram().ProgramFolder, QStringLiteral("Output")));
}

int TForm10::progress() const
{
    // The value is read back from the bar, so it is 0 after FormCloseQuery or before a build
    // starts.
    return m_progressBar->value();
}

void TForm10::build(QWidget* mainWindow, const StagingPlan& plan, const ProjectDocument& document)
{
    m_mainWindow = mainWindow;
    m_plan = plan;
    m_document = &document;
    // This flag is set here and consumed by the first showEvent, so only the show that exec()
    // causes starts a build.
    m_pendingBuild = true;
    m_succeeded = false;
    centreOnWindow(this, mainWindow);
    // exec() blocks until done() is called by OK, by a cancelled build, or by reject.
    exec();
    // The document pointer is cleared after the modal loop, so it never outlives the caller's
    // reference. FormShow checks it.
    m_document = nullptr;
}

void TForm10::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later shows without a pending build, for example after hide, start nothing.
    if (!m_pendingBuild)
        return;
    m_pendingBuild = false;
    // Once the window has painted, so the user sees it while staging copies.
    QTimer::singleShot(0, this, [this] { runGuarded("TForm10 show", [this] { FormShow(); }); });
}

void TForm10::FormShow()
{
    m_progressBar->setValue(0);
    if (!m_document)
        return;
    // Cancel is enabled before start, and buildSucceeded or buildFailed disables it again.
    m_cancel->setEnabled(true);
    m_builder.start(m_plan, *m_document);
}

void TForm10::cancelBuild()
{
    if (!m_builder.isRunning())
        return;
    // buildFailed reads this flag to tell a requested stop from a real failure.
    m_cancelling = true;
    m_builder.cancel();
}

void TForm10::buildSucceeded()
{
    // The OK handler reads this flag to decide whether to offer installation.
    m_succeeded = true;
    m_cancel->setEnabled(false);
    setWindowTitle(QString::fromLatin1(DoneCaption));
    m_message->setText(QStringLiteral("The installer: %1").arg(QDir::toNativeSeparators(m_plan.InstallerPath)));
    m_message->show();
    adjustSize(); // room for the message's lines
    m_ok->setEnabled(true);
    m_ok->setFocus();
}

void TForm10::buildFailed(const QStringList& message)
{
    m_cancel->setEnabled(false);
    // std::exchange reads and clears the flag in one step, so a later real failure is reported
    // normally.
    if (std::exchange(m_cancelling, false)) {
        // The user asked for it: nothing to explain, the window closes.
        FormCloseQuery();
        done(QDialog::Rejected);
        return;
    }
    setWindowTitle(QString::fromLatin1(FailedCaption));
    // The lines are shown selectable in the window and also in a warning box below.
    m_message->setText(message.join(QLatin1Char('\n')));
    m_message->show();
    adjustSize();
    m_ok->setEnabled(true);
    m_ok->setFocus();
    UserDialogs::instance().warning(this, message);
}

void TForm10::abcPicBtn3vvClick()
{
    // The flag is read before FormCloseQuery, which clears m_succeeded.
    const bool succeeded = m_succeeded;
    FormCloseQuery();
    // The window is hidden before the follow-up dialogs, which are parented to the main window.
    hide();
    if (succeeded) {
        const bool install = UserDialogs::instance().question(
            m_mainWindow, {QStringLiteral("Screensaver successfully distributed."),
                   QStringLiteral("Do you want install to your computer?")});
        // Yes opens the installer through the shell; No opens the output folder. Either call
        // reports whether it succeeded.
        const bool opened = install ? Shell::instance().open(m_plan.InstallerPath, {}, m_plan.OutputFolder)
                                    : Shell::instance().explore(m_plan.OutputFolder);
        // No file manager (or the installer would not start): say where it is.
        if (!opened)
            UserDialogs::instance().information(
                m_mainWindow, {QStringLiteral("The installer is in the folder:"),
                               QDir::toNativeSeparators(m_plan.OutputFolder)});
    }
    // The result is Accepted in both cases, after which build() returns.
    done(QDialog::Accepted);
}

void TForm10::FormCloseQuery()
{
    // This resets the window so the next build() starts from the blank "Making installer..."
    // state.
    m_progressBar->setValue(0);
    setWindowTitle(QString::fromLatin1(Caption));
    m_ok->setEnabled(false);
    m_message->clear();
    m_message->hide();
    m_succeeded = false;
}

void TForm10::closeEvent(QCloseEvent* event)
{
    // While the compiler runs there is nothing to go back to.
    if (m_builder.isRunning()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    FormCloseQuery();
    QDialog::closeEvent(event);
}

void TForm10::reject()
{
    // Escape reaches this path too, so it is blocked while the compiler runs.
    if (m_builder.isRunning())
        return;
    FormCloseQuery();
    QDialog::reject();
}

} // namespace gd
