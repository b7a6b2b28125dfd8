#include "editors/slidelistview.h"

#include "editors/filedrops.h"
#include "editors/thumbnailcache.h"

namespace gd {

SlideListView::SlideListView(ThumbnailCache& thumbnails, const PictureFormatRegistry& registry, QWidget* parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("lv"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // 500 rows lay out without measuring each
    setIconSize(ThumbnailCache::Size);
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new SlideThumbnailDelegate(thumbnails, this));
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    // Drags arrive at the viewport; the rule decides before the view's own handlers.
    takeFileDrops(
        viewport(), FileDropRule::pictures(registry), [this](const QStringList& paths) { emit picturesDropped(paths); },
        "slide drop");
    connect(&thumbnails, &ThumbnailCache::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
}

SlideThumbnailDelegate::SlideThumbnailDelegate(ThumbnailCache& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent), m_thumbnails(thumbnails)
{
}

void SlideThumbnailDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const ThumbnailCache::Thumbnail thumbnail = m_thumbnails.thumbnail(index.data(Qt::DisplayRole).toString());
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = ThumbnailCache::Size;
    option->icon = QIcon(thumbnail.pixmap);
}

} // namespace gd
