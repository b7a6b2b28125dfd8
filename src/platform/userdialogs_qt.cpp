/*
 * Implements the dialogs with Qt's QFileDialog and QMessageBox and supplies the base-class
 * defaults and the filter conversion. instance() hands out one function-local QtUserDialogs unless
 * setInstance() put another object in its place; that object is not owned, so whoever installs it
 * must clear the pointer before the object is destroyed. Each message box takes the application
 * name as its title and shows the given lines joined by newlines. Choosing several files uses a
 * QFileDialog subclass so that a typed name that does not exist yet can be accepted.
 */
#include "platform/userdialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <QMessageBox>

namespace gd {

namespace {

// Several files at once, and like the one-file picture dialog it takes a
// typed name that does not exist (the list may name files to come).
class OpenFilesDialog : public QFileDialog {
public:
    OpenFilesDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        : QFileDialog(parent, title, folder, filter)
    {
        // Keeps Qt's own widget dialog in use, so the accept() override below is the code that
        // decides what gets accepted.
        setOption(QFileDialog::DontUseNativeDialog);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        // Checks whether any selected name is missing on disk. For example, with "a.jpg" existing
        // and "b.jpg" typed but missing, the dialog closes through QDialog::accept and skips
        // QFileDialog's existence check; an empty selection goes to QFileDialog::accept.
        const bool typedNew = !files.isEmpty() && std::any_of(files.cbegin(), files.cend(), [](const QString& file) {
            return !QFileInfo::exists(file);
        });
        if (typedNew)
            QDialog::accept(); // the multi-file mode would refuse a name that does not exist
        else
            QFileDialog::accept();
    }
};

class QtUserDialogs final : public UserDialogs {
public:
    QString chooseOpenFile(QWidget* parent, const FileRequest& request) override
    {
        return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
    }

    QStringList chooseOpenFiles(QWidget* parent, const FileRequest& request) override
    {
        OpenFilesDialog dialog(parent, request.title, request.folder, request.filter);
        // ExistingFiles allows several files to be selected; the accept() override lifts its rule
        // that every name must exist.
        dialog.setFileMode(QFileDialog::ExistingFiles);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }

    QString chooseSaveFile(QWidget* parent, const FileRequest& request) override
    {
        QFileDialog dialog(parent, request.title, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        // The emptiness check must come before first(), which needs at least one element.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    QString chooseFolder(QWidget* parent, const QString& title, const QString& start) override
    {
        return QFileDialog::getExistingDirectory(parent, title, start);
    }

    void warning(QWidget* parent, const QStringList& lines) override
    {
        QMessageBox::warning(parent, title(), lines.join(QLatin1Char('\n')));
    }

    void information(QWidget* parent, const QStringList& lines) override
    {
        QMessageBox::information(parent, title(), lines.join(QLatin1Char('\n')));
    }

    bool question(QWidget* parent, const QStringList& lines) override
    {
        // Yes is the default button; any other answer, including closing the box, gives false.
        return QMessageBox::question(parent, title(), lines.join(QLatin1Char('\n')),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::Yes;
    }

private:
    static QString title() { return QCoreApplication::applicationName(); }
};

// The replacement set by setInstance(); null means the Qt dialogs are used.
UserDialogs* installedDialogs = nullptr;

} // namespace

// Falls back to the one-file chooser: a cancelled choice ("") gives an empty list, and "a.jpg"
// gives ["a.jpg"].
QStringList UserDialogs::chooseOpenFiles(QWidget* parent, const FileRequest& request)
{
    const QString file = chooseOpenFile(parent, request);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

UserDialogs::SaveChanges UserDialogs::askSaveChanges(QWidget* parent, const QString& name)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    QStringLiteral("Save changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    box.setDefaultButton(QMessageBox::Save);
    // With this set, Escape and the close box return Cancel; any result not matched below is also
    // treated as Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChanges::Save;
    case QMessageBox::Discard:
        return SaveChanges::Discard;
    default:
        return SaveChanges::Cancel;
    }
}

QString dialogFilterFrom(const QString& describedPatterns)
{
    // Pairs of a description and its patterns; the dialogs want the patterns
    // inside the description, separated by blanks.
    const QStringList parts = describedPatterns.split(QLatin1Char('|'));
    QStringList entries;
    // Steps through description/pattern pairs, and a trailing unpaired part is ignored. For
    // example, "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png" becomes "JPEG (*.jpg
    // *.jpeg);;PNG (*.png)". An empty input splits into one part and gives "".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        // Drops the last " (...)" already in the description so the patterns are not listed twice.
        const int bracket = description.lastIndexOf(QLatin1String(" ("));
        if (bracket >= 0)
            description.truncate(bracket);
        // SkipEmptyParts removes the empty pieces that "*.a;;*.b" or a trailing ';' would leave.
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

UserDialogs& UserDialogs::instance()
{
    static QtUserDialogs qtDialogs;
    return installedDialogs ? *installedDialogs : qtDialogs;
}

void UserDialogs::setInstance(UserDialogs* dialogs)
{
    installedDialogs = dialogs;
}

} // namespace gd
