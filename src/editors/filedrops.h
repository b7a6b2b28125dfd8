#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

namespace gd {

class PictureFormatRegistry;

// Which files dropped from a file manager a page takes: local files whose
// extension (any case) the page's open dialog offers, in the order dropped.
// Other files, folders and remote addresses are skipped. A page that holds
// one file (the Flash movie, the video) takes the first that matches.
class FileDropRule {
public:
    // Every extension the picture open dialog offers, as registered when asked.
    static FileDropRule pictures(const PictureFormatRegistry& registry);
    static FileDropRule music();      // mid, mp3, wav
    static FileDropRule flashMovie(); // the first swf
    static FileDropRule video();      // the first avi

    QStringList filesIn(const QList<QUrl>& urls) const;
    QStringList filesIn(const QMimeData* data) const;

private:
    FileDropRule(QStringList extensions, bool firstOnly);
    bool takes(const QString& path) const;

    QStringList m_extensions; // lower case, without the dot
    const PictureFormatRegistry* m_registry = nullptr;
    bool m_firstOnly = false;
};

// Makes target take the files the rule accepts: a drag that carries some is
// accepted as a copy and its files go to take, in the order dropped; any other
// drag is left to the window behind (where a dropped project opens). For an
// item view, pass its viewport. A failure in take is recorded under where.
void takeFileDrops(QWidget* target, FileDropRule rule, std::function<void(const QStringList&)> take, const char* where);

// The paths that can stand on one line of a project file. A name holding a
// line break (legal on Linux) would shift every later line of the file; such
// files are named in a warning and left out. Drops (takeFileDrops) and every
// Add and Open of a page pass through here.
QStringList storablePaths(QWidget* parent, const QStringList& paths);

// The first dropped local file that names an existing project (".gld", any
// case); empty when there is none.
QString droppedProjectFile(const QList<QUrl>& urls);

} // namespace gd
