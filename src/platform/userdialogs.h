#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace gd {

// The program's modal dialogs: file choosers and message boxes. Everything
// that asks the user goes through here, so tests can answer instead.
// All calls are modal, on the GUI thread, and return when the user answered.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    struct FileRequest {
        QString title;         // empty: the system's default title
        QString filter;        // "Description (*.ext)" entries separated by ";;"
        QString defaultSuffix; // appended when the typed name has no extension
        QString folder;        // where the dialog starts; empty: the last used folder
    };

    // The chosen path, or an empty string when the user cancelled.
    virtual QString chooseOpenFile(QWidget* parent, const FileRequest& request) = 0;
    // Several existing or typed files at once, in the order chosen; empty
    // when the user cancelled. Typed names need not exist. By default the
    // one-file dialog.
    virtual QStringList chooseOpenFiles(QWidget* parent, const FileRequest& request);
    virtual QString chooseSaveFile(QWidget* parent, const FileRequest& request) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;

    // Message boxes; each element of lines is one line of the message.
    virtual void warning(QWidget* parent, const QStringList& lines) = 0;     // OK
    virtual void information(QWidget* parent, const QStringList& lines) = 0; // OK
    virtual bool question(QWidget* parent, const QStringList& lines) = 0;    // Yes / No: true for Yes

    // "Save changes to NAME?" with Save, Discard and Cancel (Escape and the
    // close box are Cancel).
    enum class SaveChanges { Save, Discard, Cancel };
    virtual SaveChanges askSaveChanges(QWidget* parent, const QString& name);

    // The program's dialogs: Qt's unless a test replaced them.
    static UserDialogs& instance();
    static void setInstance(UserDialogs* dialogs); // not owned; nullptr restores Qt's
};

// The dialogs' filter for a filter text in the "Description (*.a;*.b)|*.a;*.b|..."
// form of the picture formats: "Description (*.a *.b);;...".
QString dialogFilterFrom(const QString& describedPatterns);

} // namespace gd
