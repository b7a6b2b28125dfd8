/*
 * Builds the four-page setup wizard around install() and addToXScreenSaver() and drives one
 * installation run. Committing the welcome page opens the progress page, whose initializePage
 * closes its gate and schedules runInstallation; that run writes the files with a progress
 * callback, optionally adds the saver to XScreenSaver, then opens the gate and moves on.
 * runInstallation fills m_saverPath and m_xscreensaverState, which the information and finish
 * pages read when they are initialized. While m_installing is set, both page changes and closing
 * the window are refused.
 */
#include "installer/installerwizard.h"

#include "installer/xscreensaverlist.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizardPage>

namespace gd::installer {

namespace {

// A page that lets the wizard go on only once it says so.
class GatedPage : public QWizardPage {
public:
    // Starts true; initializePage sets it false before the installation runs, and QWizard asks
    // isComplete to decide whether the page's Next/Commit button is enabled.
    bool open = true;
    bool isComplete() const override { return open; }
    void setOpen(bool value)
    {
        open = value;
        // Without this signal QWizard would not ask isComplete again, and the button would keep
        // its old state.
        emit completeChanged();
    }
};

// Plain text, so names and paths taken from the payload are shown as they are and never read as
// rich-text markup.
QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The quoted path appears in the closing "/c" line for every state, and also in a "/s" line for
// NotAdded and NotInstalled; Added instead explains how to pick the saver in XScreenSaver's
// settings.
QString usageNote(const QString& title, const QString& saverPath, XScreenSaverState state)
{
    const QString path = shellQuoted(saverPath);
    QString text = QStringLiteral("On this computer:\n");
    switch (state) {
    case XScreenSaverState::Added:
        text += QStringLiteral("%1 is in your XScreenSaver list. To choose it, open XScreenSaver's settings "
                               "(xscreensaver-settings, or xscreensaver-demo in older versions), set Mode to "
                               "\"Only One Screen Saver\" on the Display Modes tab and select %1 in the list.\n")
                    .arg(title);
        break;
    case XScreenSaverState::NotAdded:
        text += QStringLiteral("%1 was not added to your XScreenSaver list; run this installer again and leave "
                               "\"Add %1 to my XScreenSaver list\" checked to add it. To show it full screen now, run:\n%2 /s\n")
                    .arg(title, path);
        break;
    case XScreenSaverState::NotInstalled:
        text += QStringLiteral("XScreenSaver is not installed here, so %1 was added to no screensaver list. "
                               "To show it full screen, run:\n%2 /s\n")
                    .arg(title, path);
        break;
    }
    text += QStringLiteral("\nTo open its settings box, run:\n%1 /c").arg(path);
    return text;
}

// The pages are built here, but every text that depends on the installed path is filled later, in
// initializePage.
InstallerWizard::InstallerWizard(const iscc::PayloadReader& reader, QIODevice& installerFile, InstallFolders folders)
    : m_reader(reader), m_installerFile(installerFile), m_folders(std::move(folders))
{
    const iscc::PayloadInfo& info = reader.info();
    const QString title = info.appName;
    setWindowTitle(QStringLiteral("Setup - %1").arg(title));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::NoCancelButtonOnLastPage);
    setMinimumSize(560, 400);

    auto* welcome = new QWizardPage;
    welcome->setTitle(QStringLiteral("Welcome to the %1 Setup").arg(title));
    auto* welcomeLayout = new QVBoxLayout(welcome);
    // The versioned name is preferred; the plain title is used only when appVerName is empty.
    QString about = QStringLiteral("This will install the screensaver %1 for you on this computer.").arg(info.appVerName.isEmpty() ? title : info.appVerName);
    if (!info.publisher.isEmpty())
        about += QStringLiteral("\n\nPublisher: %1").arg(info.publisher);
    if (!info.publisherUrl.isEmpty())
        about += QStringLiteral("\nWeb-site: %1").arg(info.publisherUrl);
    if (!info.supportUrl.isEmpty())
        about += QStringLiteral("\nSupport: %1").arg(info.supportUrl);
    about += QStringLiteral("\n\nIt goes into %1; no administrator rights are needed.\n\nClick Install to continue, or Cancel to exit Setup.")
                 .arg(QDir::toNativeSeparators(m_folders.absolute(m_folders.savers())));
    welcomeLayout->addWidget(wrappedLabel(about));
    // The checkbox exists only when XScreenSaver is found. Otherwise m_xscreensaver stays null,
    // which runInstallation checks, and the state stays NotInstalled.
    if (xscreensaverInstalled()) {
        m_xscreensaver = new QCheckBox(QStringLiteral("Add %1 to my XScreenSaver list").arg(title));
        m_xscreensaver->setChecked(true);
        // Stays NotAdded until addToXScreenSaver succeeds, even when the box is checked.
        m_xscreensaverState = XScreenSaverState::NotAdded;
        welcomeLayout->addSpacing(12);
        welcomeLayout->addWidget(m_xscreensaver);
    }
    welcomeLayout->addStretch();
    // Past this page there is no way back: the installation has started.
    welcome->setCommitPage(true);
    welcome->setButtonText(QWizard::CommitButton, QStringLiteral("&Install"));
    setPage(WelcomePage, welcome);

    auto* progressPage = new GatedPage;
    progressPage->setTitle(QStringLiteral("Installing"));
    progressPage->setSubTitle(QStringLiteral("Please wait while Setup installs %1 on your computer.").arg(title));
    auto* progressLayout = new QVBoxLayout(progressPage);
    m_currentFile = wrappedLabel(QString());
    m_progress = new QProgressBar;
    // Per-mille scale: the progress callback maps done/total onto 0..1000.
    m_progress->setRange(0, 1000);
    progressLayout->addWidget(m_currentFile);
    progressLayout->addWidget(m_progress);
    progressLayout->addStretch();
    // Once installed there is no going back to install again.
    progressPage->setCommitPage(true);
    // This commit button stays disabled through the gate until runInstallation reopens it.
    progressPage->setButtonText(QWizard::CommitButton, QStringLiteral("&Next >"));
    setPage(ProgressPage, progressPage);

    auto* note = new QWizardPage;
    note->setTitle(QStringLiteral("Information"));
    note->setSubTitle(QStringLiteral("Please read the following information before continuing."));
    auto* noteLayout = new QVBoxLayout(note);
    if (!info.infoAfter.isEmpty()) {
        auto* text = new QPlainTextEdit(info.infoAfter);
        text->setReadOnly(true);
        noteLayout->addWidget(text);
    }
    // Left empty here because the saver's path is known only after installation.
    m_usage = wrappedLabel(QString());
    m_usage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noteLayout->addWidget(m_usage);
    setPage(NotePage, note);

    auto* finish = new QWizardPage;
    finish->setTitle(QStringLiteral("Completing the %1 Setup").arg(title));
    auto* finishLayout = new QVBoxLayout(finish);
    m_finishText = wrappedLabel(QString());
    finishLayout->addWidget(m_finishText);
    finishLayout->addStretch();
    finish->setFinalPage(true);
    setPage(FinishPage, finish);
}

// The base class runs first, so these page-specific fills come after QWizard's own setup of the
// page.
void InstallerWizard::initializePage(int id)
{
    QWizard::initializePage(id);
    if (id == ProgressPage) {
        static_cast<GatedPage*>(page(ProgressPage))->setOpen(false);
        // The zero-delay timer lets the wizard finish switching to and painting the progress page
        // before the blocking install call starts.
        QTimer::singleShot(0, this, &InstallerWizard::runInstallation);
    } else if (id == NotePage) {
        // Reads m_saverPath and m_xscreensaverState, both of which runInstallation set before
        // calling next().
        m_usage->setText(usageNote(m_reader.info().appName, m_saverPath, m_xscreensaverState));
    } else if (id == FinishPage) {
        m_finishText->setText(QStringLiteral("Setup has finished installing %1 on your computer.\n\nThe screensaver is %2.\n\n"
                                             "Click Finish to exit Setup.")
                                  .arg(m_reader.info().appName, QDir::toNativeSeparators(m_saverPath)));
    }
}

bool InstallerWizard::validateCurrentPage()
{
    // Refuses any page change while files are being written, whatever the page's own validation
    // says.
    return !m_installing && QWizard::validateCurrentPage();
}

void InstallerWizard::reject()
{
    // Escape and closing the window do nothing while m_installing is set.
    if (!m_installing)
        QWizard::reject();
}

void InstallerWizard::runInstallation()
{
    m_installing = true;
    button(QWizard::CancelButton)->setEnabled(false);
    try {
        m_saverPath = install(m_reader, m_installerFile, m_folders, [this](qint64 done, qint64 total, const QString& file) {
            m_currentFile->setText(QStringLiteral("Extracting files...\n%1").arg(QDir::toNativeSeparators(m_folders.absolute(file))));
            // For example, 250 of 1000 bytes gives 250. A total of zero shows as full (1000)
            // rather than dividing by zero.
            m_progress->setValue(total > 0 ? int(done * 1000 / total) : 1000);
            // One thread: let the page repaint between blocks.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        // Cleared before reject() below; otherwise that reject would be ignored and the window
        // would stay open.
        m_installing = false;
        // Only a damaged payload gets the extra lead-in; every other failure shows just its own
        // message.
        const bool damaged = dynamic_cast<const iscc::DamagedPayload*>(&e) != nullptr;
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Setup could not install %1. Nothing was installed.\n\n%2%3")
                                  .arg(m_reader.info().appName,
                                       damaged ? QStringLiteral("The installer is damaged and cannot be used: ") : QString(),
                                       QString::fromStdString(e.what())));
        reject();
        return;
    }
    m_installing = false;
    // Added now, so that the information page can say how to choose it.
    if (m_xscreensaver && m_xscreensaver->isChecked()) {
        try {
            addToXScreenSaver(m_folders, m_reader.info().appName, QDir::homePath());
            m_xscreensaverState = XScreenSaverState::Added;
        } catch (const std::exception& e) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The screensaver was installed, but it could not be added to your XScreenSaver list.\n%1")
                                     .arg(QString::fromStdString(e.what())));
        }
    }
    m_progress->setValue(1000);
    m_currentFile->setText(QStringLiteral("Installation complete."));
    // Opening the gate enables the progress page's button; next() then moves to the information
    // page, whose initializePage writes the usage note.
    static_cast<GatedPage*>(page(ProgressPage))->setOpen(true);
    next();
}

} // namespace gd::installer
