#include "platform/userdialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace gd {

namespace {

class QtUserDialogs final : public UserDialogs {
public:
    QString chooseOpenFile(QWidget* parent, const FileRequest& request) override
    {
        return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
    }

    QStringList chooseOpenFiles(QWidget* parent, const FileRequest& request) override
    {
        return QFileDialog::getOpenFileNames(parent, request.title, request.folder, request.filter);
    }

    QString chooseSaveFile(QWidget* parent, const FileRequest& request) override
    {
        QFileDialog dialog(parent, request.title, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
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
        return QMessageBox::question(parent, title(), lines.join(QLatin1Char('\n')),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               == QMessageBox::Yes;
    }

private:
    static QString title() { return QCoreApplication::applicationName(); }
};

UserDialogs* installedDialogs = nullptr;

} // namespace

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
