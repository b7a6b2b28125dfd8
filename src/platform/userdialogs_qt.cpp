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

QString dialogFilter(const QString& pipeSeparatedFilter)
{
    const QStringList parts = pipeSeparatedFilter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace gd
