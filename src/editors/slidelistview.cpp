/*
 * Sets up list widgets that show file paths as single elided rows, optionally with thumbnails.
 * SlideListView configures itself for single selection and drops only, and passes accepted picture
 * drops to its picturesDropped signal. showAsPathList applies the shared row settings and installs
 * a PathListDelegate. The delegate caps each row's width and adds the cached thumbnail when a row
 * is painted.
 */
#include "editors/slidelistview.h"

#include "editors/filedrops.h"
#include "editors/thumbnailcache.h"

#include <algorithm>

namespace gd {

SlideListView::SlideListView(ThumbnailCache& thumbnails, const PictureFormatRegistry& registry, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("lv"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    showAsPathList(this, &thumbnails);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // DropOnly without an indicator: the list takes file drops, but its rows cannot be dragged or
    // reordered.
    setDragDropMode(QAbstractItemView::DropOnly);
    // Drags arrive at the viewport; the rule decides before the view's own handlers.
    takeFileDrops(
        viewport(), FileDropRule::pictures(registry), [this](const QStringList& paths) { emit picturesDropped(paths); },
        "slide drop");
}

void showAsPathList(QListWidget* list, ThumbnailCache* thumbnails)
{
    list->setUniformItemSizes(true); // 500 rows lay out without measuring each
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    if (thumbnails) {
        list->setIconSize(ThumbnailCache::Size);
        // When the cache reports a ready thumbnail, the viewport repaints, so painted rows fetch
        // it again in initStyleOption.
        QObject::connect(thumbnails, &ThumbnailCache::thumbnailReady, list->viewport(),
                         qOverload<>(&QWidget::update));
    }
    // The delegate is parented to the list, which owns it from then on.
    list->setItemDelegate(new PathListDelegate(thumbnails, list));
}

PathListDelegate::PathListDelegate(ThumbnailCache* thumbnails, QListWidget* list)
    : QStyledItemDelegate(list), m_thumbnails(thumbnails), m_list(list)
{
}

QSize PathListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A row no wider than the list, so the view elides the text instead of
    // widening the row past its edge.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // For example, a row whose text needs 600 px in a 280 px viewport gets width 280.
    size.setWidth(std::min(size.width(), m_list->viewport()->width()));
    return size;
}

void PathListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_thumbnails)
        return;
    // Thumbnails are looked up by the row's display text, which is the stored path, so rows with
    // the same path share one thumbnail.
    const ThumbnailCache::Thumbnail thumbnail = m_thumbnails->thumbnail(index.data(Qt::DisplayRole).toString());
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = ThumbnailCache::Size;
    option->icon = QIcon(thumbnail.pixmap);
}

} // namespace gd
