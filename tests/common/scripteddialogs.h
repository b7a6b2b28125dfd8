#pragma once

// Test doubles for the program's dialogs and shell: they answer from a script
// and record what the program asked, so GUI tests never block on a dialog.
#include "platform/shell.h"
#include "platform/userdialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace gd::test {

class ScriptedDialogs : public UserDialogs {
public:
    struct Message {
        QString kind; // "warning", "information", "question", "saveChanges"
        QStringList lines;
    };

    ScriptedDialogs() { UserDialogs::setInstance(this); }
    ~ScriptedDialogs() override { UserDialogs::setInstance(nullptr); }

    QQueue<QString> fileAnswers;    // next answers of the file dialogs; empty string = cancel
    QList<FileRequest> openRequests;
    QList<FileRequest> saveRequests;
    QList<Message> messages;
    bool questionAnswer = true;
    SaveChanges saveChangesAnswer = SaveChanges::Discard;

    QString chooseOpenFile(QWidget*, const FileRequest& request) override
    {
        openRequests << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    // Several files: one answer holds them separated by "\n".
    QStringList chooseOpenFiles(QWidget*, const FileRequest& request) override
    {
        openRequests << request;
        const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
        return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
    }
    QString chooseSaveFile(QWidget*, const FileRequest& request) override
    {
        saveRequests << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override
    {
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    void warning(QWidget*, const QStringList& lines) override { messages << Message{"warning", lines}; }
    void information(QWidget*, const QStringList& lines) override { messages << Message{"information", lines}; }
    bool question(QWidget*, const QStringList& lines) override
    {
        messages << Message{"question", lines};
        return questionAnswer;
    }
    SaveChanges askSaveChanges(QWidget*, const QString& name) override
    {
        messages << Message{"saveChanges", {name}};
        return saveChangesAnswer;
    }
};

class RecordingShell : public Shell {
public:
    struct Call {
        QString verb;
        QString target;
        QStringList arguments;
        QString workingFolder;
    };

    RecordingShell() { Shell::setInstance(this); }
    ~RecordingShell() override { Shell::setInstance(nullptr); }

    QList<Call> calls;
    bool handsOver = true; // false: as without a browser or file manager

    bool open(const QString& target, const QStringList& arguments, const QString& workingFolder) override
    {
        calls << Call{"open", target, arguments, workingFolder};
        return handsOver;
    }
    bool edit(const QString& file, const QString& workingFolder) override
    {
        calls << Call{"edit", file, {}, workingFolder};
        return handsOver;
    }
    bool explore(const QString& folder) override
    {
        calls << Call{"explore", folder, {}, {}};
        return handsOver;
    }
};

} // namespace gd::test
