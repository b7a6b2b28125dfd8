/*
 * Collects the installer's identity and output folder in a modal dialog. On Create! it runs the
 * checks, the save and the staging plan, then hands the build to the progress window. runBuild
 * lends the dialog the document and the commands only for the length of its exec(). Each button
 * handler runs through runGuarded under the button's object name. Without m_progress, Create!
 * stops right after saving.
 */
#include "distribution/distributiondialog.h"

#include "base/failureguard.h"
#include "distribution/buildprogresswindow.h"
#include "distribution/distributionchecks.h"
#include "distribution/stagingplan.h"
#include "platform/userdialogs.h"
#include "project/projectcommands.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace gd {

TForm9::TForm9(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral(" Distribute screensaver"));
    setModal(true);
    // Folders are resolved only when an application object exists; otherwise m_folders keeps its
    // defaults.
    if (QCoreApplication::instance())
        m_folders = ExecutableFolders::ofRunningProgram();

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Please enter the information for screensaver installer creation:"), this);
    heading->setObjectName(QStringLiteral("heading"));
    layout->addWidget(heading);

    auto* fields = new QGridLayout;
    layout->addLayout(fields);
    // Each field fills one grid row, with the caption in column 0 and the edit in column 1. The
    // output-folder row also holds the browse button in column 2.
    const auto addField = [&](const char* objectName, const char* label, int row) {
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setMinimumWidth(300);
        caption->setBuddy(edit);
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    m_author = addField("author", "* Author/company :", 0);
    m_webSite = addField("webSite", "Web-site: (optional)", 1);
    m_eMail = addField("eMail", "E-mail: (optional)", 2);
    m_title = addField("title", "* Screensaver title:", 3);
    m_outputFolder = addField("outputFolder", "* Installer output directory:", 4);
    // Read-only, so the folder changes only through the browse button or setOutputFolder.
    m_outputFolder->setReadOnly(true);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("browseOutputFolder"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choose output folder"));
    fields->addWidget(browse, 4, 2);
    connect(browse, &QToolButton::clicked, this, [this] { runGuarded("TForm9 browse", [this] { chooseOutputFolder(); }); });

    auto* buttons = new QHBoxLayout;
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // objectName points at a string literal, which has static storage, so capturing the pointer in
    // the click lambda is valid for the dialog's lifetime.
    const auto addButton = [&](const char* objectName, const char* caption, void (TForm9::*handler)()) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(objectName));
        // With auto-default off, Enter triggers only the default button, Create!.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler, objectName] {
            runGuarded(objectName, [this, handler] { (this->*handler)(); });
        });
        buttons->addWidget(button);
        return button;
    };
    addButton("abcPicBtn2", " About", &TForm9::abcPicBtn2Click);
    buttons->addStretch();
    addButton("abcPicBtn6", " Create!", &TForm9::abcPicBtn6Click)->setDefault(true);
    addButton("abcPicBtn1", " Cancel", &TForm9::abcPicBtn1Click);
    // SetFixedSize fixes the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

DistributionRequest TForm9::request() const
{
    // The fields are listed in the aggregate's order: author, web site, e-mail, title, output
    // folder.
    return {m_author->text(), m_webSite->text(), m_eMail->text(), m_title->text(), m_outputFolder->text()};
}

void TForm9::setOutputFolder(const QString& folder)
{
    m_outputFolder->setText(folder);
}

void TForm9::runBuild(QWidget* mainWindow, SaverKind kind, ProjectDocument& document, ProjectCommands& commands)
{
    m_mainWindow = mainWindow;
    m_kind = kind;
    m_document = &document;
    m_commands = &commands;
    centreOnWindow(this, mainWindow);
    exec();
    // Both pointers are cleared after the modal loop; Create! checks them and does nothing without
    // them.
    m_document = nullptr;
    m_commands = nullptr;
}

void TForm9::chooseOutputFolder()
{
    const QString folder =
        UserDialogs::instance().chooseFolder(this, QStringLiteral("Choose output folder"), m_outputFolder->text());
    // An empty result leaves the current folder in place.
    if (!folder.isEmpty())
        m_outputFolder->setText(folder);
}

void TForm9::abcPicBtn6Click()
{
    if (!m_document || !m_commands)
        return;
    const DistributionRequest typed = request();
    const CreateCheck check = checkCreate(m_kind, *m_document, typed);
    // StayInDialog keeps the typed values for correction; CloseDialog warns and then rejects the
    // dialog.
    if (check.outcome == CreateCheck::StayInDialog) {
        UserDialogs::instance().warning(this, check.warning);
        return;
    }
    if (check.outcome == CreateCheck::CloseDialog) {
        UserDialogs::instance().warning(this, check.warning);
        reject();
        return;
    }
    // Media that are gone would leave the saver black where they should be.
    if (const QStringList missing = missingMediaFiles(m_kind, *m_document); !missing.isEmpty()) {
        // Declining returns to the dialog with the fields kept; the same holds for the name-clash
        // question below.
        if (!UserDialogs::instance().question(
                this, listingQuestion(QStringLiteral("These files of the project no longer exist:"), missing,
                                      QStringLiteral("The screensaver will not show them. Build anyway?"))))
            return;
    }
    // Files that would land on one name in the package: go on or go back.
    if (const QStringList clashes = sameFileNameWarnings(m_kind, *m_document); !clashes.isEmpty()) {
        if (!UserDialogs::instance().question(this, listingQuestion({}, clashes, QStringLiteral("Build anyway?"))))
            return;
    }
    // The save comes before planning, so planStaging sees the project path that saveForBuild may
    // have just set.
    if (!saveForBuild(m_kind, *m_document, *m_commands, typed.Title))
        return; // the Save command has said why
    if (!m_progress)
        return;
    // The plan takes the typed request and the running program's folder and path.
    const StagingPlan plan = planStaging(m_kind, *m_document, m_commands->projectPath(), typed,
                                         m_folders.ProgramFolder, m_folders.ExecutablePath);
    m_progress->build(m_mainWindow, plan, *m_document);
    // Closing the progress window closes this dialog too.
    accept();
}

void TForm9::abcPicBtn2Click()
{
    UserDialogs::instance().information(
        this, {QStringLiteral("Installers build using"), QStringLiteral("Inno Setup version 4.2.6"),
               QStringLiteral("script language, compiled by Glimmerdeck's own installer compiler."),
               QStringLiteral("Inno Setup is copyright (C) 1997-2004 Jordan Russell."),
               QStringLiteral("Home page: http://www.innosetup.com/"),
               QStringLiteral("Support: http://www.jrsoftware.org/")});
}

void TForm9::abcPicBtn1Click()
{
    // Cancel does the same as Escape: the dialog closes and nothing is saved.
    reject();
}

} // namespace gd
