#include "editors/slidelistview.h"

#include "editors/filedrops.h"
#include "editors/thumbnailcache.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace gd {

SlideListView::SlideListView(ThumbnailCache& thumbnails, const PictureFormatRegistry& registry, QWidget* parent)
    : QListWidget(parent), m_registry(registry)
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
    connect(&thumbnails, &ThumbnailCache::thumbnailReady, viewport(), qOverload<>(&QWidget::update));
}

QStringList SlideListView::picturesIn(const QMimeData* data) const
{
    if (!data || !data->hasUrls())
        return {};
    return droppedPictureFiles(data->urls(), m_registry);
}

// Takes the drag as a copy when it carries pictures from elsewhere; otherwise
// leaves it to the window behind.
static bool offerCopy(QDropEvent* event, bool fromThisList, bool hasPictures)
{
    if (fromThisList || !hasPictures) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void SlideListView::dragEnterEvent(QDragEnterEvent* event)
{
    offerCopy(event, event->source() == this, !picturesIn(event->mimeData()).isEmpty());
}

void SlideListView::dragMoveEvent(QDragMoveEvent* event)
{
    offerCopy(event, event->source() == this, !picturesIn(event->mimeData()).isEmpty());
}

void SlideListView::dropEvent(QDropEvent* event)
{
    const QStringList pictures = picturesIn(event->mimeData());
    if (offerCopy(event, event->source() == this, !pictures.isEmpty()))
        emit picturesDropped(pictures);
}

Qt::DropActions SlideListView::supportedDropActions() const
{
    return Qt::CopyAction;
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
