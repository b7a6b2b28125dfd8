#pragma once

#include <QListWidget>
#include <QStyledItemDelegate>

namespace gd {

class PictureFormatRegistry;
class ThumbnailCache;

// The slide list `lv`: one row per slide, its stored path as the row's text
// and a thumbnail beside it. Picture files dropped from a file manager are
// offered to the page in the order dropped; a drop with no picture in it
// (a project file, say) is left to the window behind the list.
class SlideListView : public QListWidget {
    Q_OBJECT
public:
    SlideListView(ThumbnailCache& thumbnails, const PictureFormatRegistry& registry, QWidget* parent = nullptr);

signals:
    void picturesDropped(const QStringList& paths);
};

// Draws each row's thumbnail from the cache; asks for decodes of the rows
// that are painted, so only what the user scrolls to is decoded.
class SlideThumbnailDelegate : public QStyledItemDelegate {
public:
    SlideThumbnailDelegate(ThumbnailCache& thumbnails, QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ThumbnailCache& m_thumbnails;
};

} // namespace gd
