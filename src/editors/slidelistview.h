#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

namespace gd {

class PictureFormatRegistry;
class ThumbnailCache;

// The slide list `lv`: one row per slide, its stored path as the row's text
// and a thumbnail beside it (showAsPathList). Picture files dropped from a file manager are
// offered to the page in the order dropped; a drop with no picture in it
// (a project file, say) is left to the window behind the list.
class SlideListView : public QListWidget {
    Q_OBJECT
public:
    SlideListView(ThumbnailCache& thumbnails, const PictureFormatRegistry& registry, QWidget* parent = nullptr);

signals:
    void picturesDropped(const QStringList& paths);
};

// How the pages list file paths (slides, textures, music): each row as wide
// as the list, its path elided in the middle, no horizontal scroll bar, the
// same after Add, drop and Open; with thumbnails, each row's picture beside
// it, decoded only for the rows that are painted.
void showAsPathList(QListWidget* list, ThumbnailCache* thumbnails);

// The rows of showAsPathList: at most the viewport's width, and the
// thumbnail from the cache when there is one.
class PathListDelegate : public QStyledItemDelegate {
public:
    PathListDelegate(ThumbnailCache* thumbnails, QListWidget* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ThumbnailCache* m_thumbnails;
    QListWidget* m_list;
};

} // namespace gd
