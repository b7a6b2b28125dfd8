/*
 * Filters file-manager drops and chosen paths before a page stores them. FileDropRule decides
 * which local URLs count, by lower-cased extension against a fixed list or against the picture
 * registry. takeFileDrops installs an event filter that consumes drag enter, move and drop on the
 * target and accepts only drags in which the rule finds files. The dropped files then pass through
 * storablePaths before the page's callback receives them under runGuarded. droppedProjectFile
 * picks a project file out of a drop's URLs.
 */
#include "editors/filedrops.h"

#include "base/failureguard.h"
#include "imaging/pictureformatregistry.h"
#include "platform/userdialogs.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>
#include <algorithm>

namespace gd {

QStringList storablePaths(QWidget* parent, const QStringList& paths)
{
    QStringList storable, refused;
    for (const QString& path : paths) {
        // Any one of four characters refuses a path: LF, CR, and the Unicode line and paragraph
        // separators.
        const bool breaksLine = std::any_of(path.cbegin(), path.cend(), [](QChar c) {
            return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
                   || c == QChar::ParagraphSeparator;
        });
        (breaksLine ? refused : storable) << path;
    }
    if (!refused.isEmpty()) {
        QStringList lines{QStringLiteral("A file whose name holds a line break cannot be part of a project:")};
        for (const QString& path : refused) {
            QString shown = path;
            // Only LF and CR are shown escaped, as a backslash followed by n or r. The two Unicode
            // separators appear unchanged in the warning.
            shown.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
            lines << shown;
        }
        lines << QStringLiteral("Please rename it and add it again.");
        // One warning lists every refused path, and nothing is shown when all pass. The storable
        // paths keep their input order.
        UserDialogs::instance().warning(parent, lines);
    }
    return storable;
}

namespace {

// Drag events reach the target through this filter, so the target's own drag
// handlers (an item view's, say) never accept what the rule refuses.
class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget* target, FileDropRule rule, std::function<void(const QStringList&)> take, const char* where)
        : QObject(target), m_rule(std::move(rule)), m_take(std::move(take)), m_where(where)
    {
    }

protected:
    // The watched object is always the target the filter was installed on, so the first argument
    // is not needed.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        // Drag enter and move are consumed whether the rule accepts them or not, so the target's
        // own handlers never see them.
        case QEvent::DragMove: offer(static_cast<QDropEvent*>(event)); return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The rule is applied again to the drop itself. An empty result leaves the drop
            // ignored and take uncalled.
            QStringList files = offer(drop);
            // parent() is the target widget given to the constructor, so the line-break warning is
            // parented to it.
            if (!files.isEmpty())
                files = storablePaths(qobject_cast<QWidget*>(parent()), files);
            // take is called only with a non-empty list, after the storablePaths filter has run.
            if (!files.isEmpty())
                runGuarded(m_where, [&] { m_take(files); });
            return true;
        }
        default: return false;
        }
    }

private:
    // Ignored, the event goes on to the widgets behind the target.
    QStringList offer(QDropEvent* event) const
    {
        const QStringList files = m_rule.filesIn(event->mimeData());
        if (files.isEmpty()) {
            event->ignore();
            return files;
        }
        // The copy action is requested only when the drag source offers it; otherwise the proposed
        // action stands.
        if (event->possibleActions() & Qt::CopyAction)
            event->setDropAction(Qt::CopyAction); // the files stay where they are
        event->accept();
        return files;
    }

    FileDropRule m_rule;
    std::function<void(const QStringList&)> m_take;
    const char* m_where;
};

} // namespace

FileDropRule::FileDropRule(QStringList extensions, bool firstOnly)
    : m_extensions(std::move(extensions)), m_firstOnly(firstOnly)
{
}

FileDropRule FileDropRule::pictures(const PictureFormatRegistry& registry)
{
    // With no fixed extensions, every match comes from the registry.
    FileDropRule rule({}, false);
    rule.m_registry = &registry;
    return rule;
}

FileDropRule FileDropRule::music()
{
    return FileDropRule({QStringLiteral("mid"), QStringLiteral("mp3"), QStringLiteral("wav")}, false);
}

FileDropRule FileDropRule::flashMovie()
{
    return FileDropRule({QStringLiteral("swf")}, true);
}

FileDropRule FileDropRule::video()
{
    return FileDropRule({QStringLiteral("avi")}, true);
}

bool FileDropRule::takes(const QString& path) const
{
    // suffix() is the part after the last dot, so "song.backup.MP3" gives "mp3" and "archive"
    // gives an empty string.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return false; // the loader of extensionless pictures never shows in the filter
    if (m_extensions.contains(extension))
        return true;
    // The registry is read on every call, so formats registered after the rule was made still
    // count.
    if (m_registry)
        for (const PictureFormat& format : m_registry->formats())
            if (format.extension == extension)
                return true;
    return false;
}

QStringList FileDropRule::filesIn(const QList<QUrl>& urls) const
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // The isDir test drops folders whose names end in an accepted extension, such as a folder
        // named "clips.avi".
        if (!takes(path) || QFileInfo(path).isDir())
            continue;
        files << path;
        // For single-file rules the first matching URL wins; earlier URLs that did not match are
        // simply skipped.
        if (m_firstOnly)
            break;
    }
    return files;
}

QStringList FileDropRule::filesIn(const QMimeData* data) const
{
    // Null data, or data without URLs, gives an empty list.
    return data && data->hasUrls() ? filesIn(data->urls()) : QStringList();
}

void takeFileDrops(QWidget* target, FileDropRule rule, std::function<void(const QStringList&)> take, const char* where)
{
    target->setAcceptDrops(true);
    // The filter is a child of target and is deleted with it. setAcceptDrops is needed for drag
    // events to reach the widget at all.
    target->installEventFilter(new FileDropFilter(target, std::move(rule), std::move(take), where));
}

QString droppedProjectFile(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // The isFile test also rejects folders and missing paths. The first match is returned and
        // any later URLs are ignored.
        if (info.suffix().compare(QLatin1String("gld"), Qt::CaseInsensitive) == 0 && info.isFile())
            return info.filePath();
    }
    return {};
}

} // namespace gd
