/*
 * Draws one clip on the track as a rounded strip of thumbnail tiles, with a repeating name strip
 * and a border for selection or drag hover, and starts and accepts drags. setData takes the record
 * the combined timeline hands each slice and keeps the clip and its transition. It places one
 * marker widget: the transition drawn inside the slice, or an add button at the clip's end
 * parented where the record says. requestThumbImgs works out the tile keys of the visible part and
 * asks KsResCollection for missing ones. Queued imageCreated replies pass acceptImage into a cache
 * of scaled pixmaps that paintEvent copies. forgetClip and resetForReuse clear per-clip state so a
 * slice can be reused.
 */
#include "KsZebTrackSliceWidget.h"

#include "IKsCompClip.h"
#include "KsDropMimeData.h"
#include "KsResCollection.h"
#include "KsSwapClipDataTime.h"
#include "KsZebEffectWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTextOption>

#include <algorithm>

namespace {
// Thumbnails are asked for at this size; tiles are laid out on a grid of their own width.
const QSize kThumbSize(160, 90);
// Tile width scales with the UI factor: 230 px at scale 1, 345 px at 1.5.
const int kTileBaseWidth = 230;
} // namespace

struct KsZebTrackSliceWidget::Private
{
    double scale = 1.0;
    KsZebTimeLineData model;
    std::shared_ptr<IKsCompClip> clip;
    std::shared_ptr<IKsCompEffect> transition;
    // QPointer turns null if the marker is deleted elsewhere, so later checks see no marker
    // instead of a dangling one.
    QPointer<KsZebEffectWidget> marker;
    int markerX = 0;
    int markerY = 0;
    QWidget *markerParent = nullptr; // as the record gave it
    // Clip end in milliseconds, compared in holds to spot a changed length.
    int clipEndMs = 0;
    bool markerVisible = false;
    bool selected = false;
    bool dragHover = false;
    QFont font;
    KsResCollection *thumbnails = nullptr;
    // Tiles already scaled to the tile height, so a paint only copies pixels.
    QMap<int64_t, QPixmap> cache;
    // Keys of the last request; only replies for these keys are accepted.
    QVector<int64_t> requested;
    bool pressed = false;
    QPoint pressPos;
    // The name strip's text for the width it was made for.
    int nameWidth = -1;
    QString nameUrl;
    QString nameText;

    int tile() const { return int(kTileBaseWidth * scale); }
};

KsZebTrackSliceWidget::KsZebTrackSliceWidget(
    KsResCollection *thumbnails, const KsZebTimeLineData &model, const double &scale, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    // Registration comes before the queued connections, whose arguments must be known types.
    registerTimelineMetaTypes();
    d->scale = scale;
    d->model = model;
    d->thumbnails = thumbnails;
    d->font.setFamily(QStringLiteral("MicrosoftYaHei"));
    d->font.setPixelSize(int(12 * scale));
    if (thumbnails) {
        using MapForm = void (KsResCollection::*)(std::shared_ptr<IKsCompClip>, QMap<int64_t, QImage>);
        using OneForm = void (KsResCollection::*)(std::shared_ptr<IKsCompClip>, int64_t, QImage);
        using MapSlot = void (KsZebTrackSliceWidget::*)(std::shared_ptr<IKsCompClip>, QMap<int64_t, QImage>);
        using OneSlot = void (KsZebTrackSliceWidget::*)(std::shared_ptr<IKsCompClip>, int64_t, QImage);
        // The casts pick one of the two imageCreated overloads each. Queued delivery runs the
        // slots from this widget's event loop.
        connect(thumbnails, static_cast<MapForm>(&KsResCollection::imageCreated), this,
            static_cast<MapSlot>(&KsZebTrackSliceWidget::onImageCreated), Qt::QueuedConnection);
        connect(thumbnails, static_cast<OneForm>(&KsResCollection::imageCreated), this,
            static_cast<OneSlot>(&KsZebTrackSliceWidget::onImageCreated), Qt::QueuedConnection);
    }
    setAcceptDrops(true);
    setFixedHeight(int(130 * scale));
}

KsZebTrackSliceWidget::~KsZebTrackSliceWidget()
{
    // The marker may sit on the combined timeline; it belongs to this slice all the same.
    if (d->marker)
        delete d->marker.data();
}

std::shared_ptr<IKsCompClip> KsZebTrackSliceWidget::clip() const
{
    return d->clip;
}
std::shared_ptr<IKsCompEffect> KsZebTrackSliceWidget::transition() const
{
    return d->transition;
}
KsZebEffectWidget *KsZebTrackSliceWidget::marker() const
{
    return d->marker.data();
}
bool KsZebTrackSliceWidget::isSelected() const
{
    return d->selected;
}
bool KsZebTrackSliceWidget::isDragHover() const
{
    return d->dragHover;
}
QList<int64_t> KsZebTrackSliceWidget::cachedKeys() const
{
    return d->cache.keys();
}
QVector<int64_t> KsZebTrackSliceWidget::requestedKeys() const
{
    return d->requested;
}
int KsZebTrackSliceWidget::tileWidth() const
{
    return d->tile();
}

int KsZebTrackSliceWidget::startMs() const
{
    ClipTimes times;
    if (d->clip)
        d->clip->getTimes(&times);
    // Clip times are divided by 1000 to get the milliseconds the model uses.
    return int(times.proj_start / 1000);
}

void KsZebTrackSliceWidget::createMarker()
{
    // The marker is created with no parent; setData parents it later.
    d->marker = new KsZebEffectWidget(d->scale);
    d->marker->setTimeLineData(d->model);
    // The marker's three signals are forwarded as this slice's own.
    connect(d->marker.data(), &KsZebEffectWidget::sigToAddEffect, this, &KsZebTrackSliceWidget::sigToAddEffectByMs);
    connect(d->marker.data(), &KsZebEffectWidget::sigToChangeEffect, this, &KsZebTrackSliceWidget::sigToChangeEffect);
    connect(
        d->marker.data(), &KsZebEffectWidget::sigEffectSelected, this, &KsZebTrackSliceWidget::sigClipEffectSelected);
}

bool KsZebTrackSliceWidget::holds(const KsZebSliceInfo &info, int clipEndMs) const
{
    // True only when a marker exists and every record field, plus the clip end, matches what was
    // stored. A fresh slice never holds.
    return d->marker && info.clip == d->clip && info.transition == d->transition && info.hasNext == d->markerVisible
        && info.markerX == d->markerX && info.markerY == d->markerY && info.markerParent == d->markerParent
        && clipEndMs == d->clipEndMs;
}

void KsZebTrackSliceWidget::setData(const KsZebSliceInfo &info)
{
    ClipTimes times;
    if (info.clip)
        info.clip->getTimes(&times);
    // Example: proj_start 2000000 with duration 3000000 gives an end of 5000 ms.
    const int end = int((times.proj_start + times.duration) / 1000.0);
    // Every edit hands every slice its record again; an unchanged one only re-places its
    // marker, whose transition may have changed kind or length in place.
    if (holds(info, end)) {
        // The same transition object may have changed kind or length, so it is handed over again
        // before re-placing.
        if (d->transition)
            d->marker->setTransition(d->transition, end);
        updateMarker();
        return;
    }
    d->clipEndMs = end;
    d->markerParent = info.markerParent;
    d->clip = info.clip;
    d->transition = info.transition;
    d->markerX = info.markerX;
    d->markerY = info.markerY;
    d->markerVisible = info.hasNext;
    if (!d->marker)
        createMarker();
    if (d->transition) {
        // A transition marker is always a child of this slice, whatever markerParent says, and
        // placeInSlice sizes it from the slice.
        if (d->marker->parentWidget() != this)
            d->marker->setParent(this);
        d->marker->setTransition(d->transition, end);
        d->marker->placeInSlice(size());
        d->marker->show();
        return;
    }
    d->marker->setTransition(nullptr, end);
    // Without a transition the marker is the 24 × 24 add button, scaled, hosted by markerParent or
    // by this slice.
    d->marker->setFixedSize(int(24 * d->scale), int(24 * d->scale));
    QWidget *parent = info.markerParent ? info.markerParent : this;
    if (d->marker->parentWidget() != parent)
        d->marker->setParent(parent);
    positionAddMarker();
}

void KsZebTrackSliceWidget::updateMarker()
{
    if (d->marker && d->transition) {
        d->marker->placeInSlice(size());
        d->marker->show();
    }
    positionAddMarker();
}

void KsZebTrackSliceWidget::positionAddMarker()
{
    // Only the add button is placed here, and only while a clip is set.
    if (!d->marker || d->transition || !d->clip)
        return;
    ClipTimes times;
    d->clip->getTimes(&times);
    const double endMs = (times.proj_start + times.duration) / 1000.0;
    // The button is centred on the clip's end pixel, then shifted by the record's markerX. At
    // scale 1 an end at pixel 500 with markerX 0 gives x 488.
    const int x = int(d->model.mapToPixel(QPointF(endMs, 0)).x() - 12 * d->scale) + d->markerX;
    d->marker->move(x, d->markerY);
    // The button shows only when the record said another clip follows.
    d->marker->setVisible(d->markerVisible);
}

void KsZebTrackSliceWidget::forgetClip()
{
    if (d->marker)
        d->marker->hide();
    if (d->selected) {
        d->selected = false;
        update();
    }
    d->pressed = false;
    // Cached tiles belong to the old clip and must not paint for the next one.
    d->cache.clear();
    d->requested.resize(0); // keeps the capacity for the next clip
    d->clip.reset();
    d->transition.reset();
}

void KsZebTrackSliceWidget::resetForReuse()
{
    forgetClip();
    // The slice is detached from its parent, not deleted.
    setParent(nullptr);
}

void KsZebTrackSliceWidget::setSelected(bool selected, bool fromCmd)
{
    // An unchanged state emits nothing and doesn't repaint.
    if (selected == d->selected)
        return;
    d->selected = selected;
    // Only selecting emits; deselecting just repaints.
    if (selected)
        emit sigClipEffectSelected(d->clip, 1, startMs(), true, fromCmd);
    update();
}

void KsZebTrackSliceWidget::setTransitionSelected(bool selected)
{
    if (!d->marker)
        return;
    d->marker->updateBorder(selected);
    d->marker->setSelected(selected, true);
}

void KsZebTrackSliceWidget::requestThumbImgs()
{
    qDebug() << "KsZebTrackSliceWidget::requestThumbImgs";
    QWidget *parent = parentWidget();
    if (!parent || !d->clip)
        return;
    // p is the parent's area, g the slice's geometry in the same coordinates, and v the slice's
    // visible part.
    const QRect p = parent->rect();
    const QRect g = geometry();
    if (!g.intersects(p))
        return;
    const QRect v = g.intersected(p);
    const int t = d->tile();
    // b is how far the first visible column lies inside its tile. It stays 0 when the slice's left
    // edge is visible. Example: g.left -500, p.left 0 and tile 230 give b = 500 % 230 = 40.
    int b = p.left() < v.left() ? 0 : v.left() - g.left();
    b %= t;
    // Tiles sit on the slice's own grid, so they keep their places while the view scrolls; a
    // tile is wanted when any of its columns inside the slice is visible.
    QVector<int64_t> keys;
    // With that example the loop starts at x = -40, the tile 460 px into the slice. It steps one
    // tile at a time until past the visible right or the slice's right.
    for (int x = v.left() - b; x <= v.right() && x <= g.right(); x += t)
        keys.append(int64_t(d->model.durationOfPixels(p.left() + x - g.left())) * 1000);

    // Only cached tiles still wanted survive. A key asked for earlier and not yet answered is not
    // asked again.
    QMap<int64_t, QPixmap> kept;
    QVector<int64_t> missing;
    for (int64_t key : qAsConst(keys)) {
        auto found = d->cache.constFind(key);
        if (found != d->cache.constEnd())
            kept.insert(key, found.value());
        else if (!d->requested.contains(key))
            missing.append(key);
    }
    d->cache = kept;
    // The request list is replaced, so replies for tiles that scrolled out of view are refused in
    // acceptImage.
    d->requested = keys;
    if (d->thumbnails && !missing.isEmpty())
        d->thumbnails->requestImages(d->clip, missing, kThumbSize);
}

bool KsZebTrackSliceWidget::acceptImage(int64_t key, const QImage &image)
{
    // Images for keys not in the current request, or already cached, are refused.
    if (!d->requested.contains(key) || d->cache.contains(key))
        return false;
    const int t = d->tile();
    // Tiles fill the height less one scaled pixel top and bottom, and are never less than 1 pixel
    // high.
    const int h = height() - 2 * int(d->scale);
    if (image.isNull()) {
        // A picture that could not be made shows as a dark tile that says so.
        QImage tile(t, qMax(1, h), QImage::Format_RGB32);
        tile.fill(QColor(0x33, 0x33, 0x33));
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QFont font = QApplication::font();
        font.setPixelSize(int(12 * d->scale));
        painter.setFont(font);
        painter.setPen(QColor(0x86, 0x86, 0x86));
        painter.drawText(tile.rect(), Qt::AlignHCenter | Qt::AlignVCenter, tr("ID_PARSE_ERROR"));
        painter.end();
        d->cache.insert(key, QPixmap::fromImage(tile));
        return true;
    }
    // A good image is stretched, ignoring aspect ratio, to exactly one tile.
    d->cache.insert(
        key, QPixmap::fromImage(image.scaled(t, qMax(1, h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    return true;
}

void KsZebTrackSliceWidget::onImageCreated(std::shared_ptr<IKsCompClip> clip, QMap<int64_t, QImage> images)
{
    // Replies for another clip, or after the clip was forgotten, are dropped.
    if (clip != d->clip || !d->clip)
        return;
    bool any = false;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        any = acceptImage(it.key(), it.value()) || any;
    if (!any || d->cache.isEmpty())
        return;
    const int t = d->tile();
    // Cache keys are sorted, so first and last give the leftmost and rightmost cached tiles.
    const int x0 = d->model.pixelsOfDuration(d->cache.firstKey() / 1000.0);
    const int x1 = d->model.pixelsOfDuration(d->cache.lastKey() / 1000.0);
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect g = geometry();
    // The repaint covers the span from the first cached tile to the end of the last, and only if
    // that span shows in the parent.
    QRect span(x0 + g.left(), g.top(), x1 + t - x0, g.height());
    span.setRight(qMin(span.right(), g.right()));
    if (span.intersects(parent->rect()))
        update(QRect(x0, 0, x1 + t - x0, height()));
}

void KsZebTrackSliceWidget::onImageCreated(std::shared_ptr<IKsCompClip> clip, int64_t key, QImage image)
{
    if (clip != d->clip || !d->clip || !acceptImage(key, image))
        return;
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect g = geometry();
    const int x = d->model.pixelsOfDuration(key / 1000.0);
    // A single tile triggers a full repaint only if it shows in the parent's area.
    if (QRect(x + g.left() - parent->rect().left(), g.top(), d->tile(), g.height()).intersects(parent->rect()))
        update();
}

// Empty slot: the cache is only ever reduced in requestThumbImgs and forgetClip.
void KsZebTrackSliceWidget::onRemoveImage() { }

QString KsZebTrackSliceWidget::nameStripText() const
{
    const QString url = d->clip ? d->clip->getFileUrl() : QString();
    // The text is rebuilt only when the width or the clip's file changes.
    if (d->nameWidth == width() && d->nameUrl == url)
        return d->nameText;
    const QFontMetrics fm(d->font);
    const QString name = QFileInfo(url).fileName();
    const QString unit = name + QStringLiteral("  ");
    const int u = fm.horizontalAdvance(unit);
    // The available width leaves out the 10 px paddings, scaled, that paintEvent puts on each
    // side.
    const int a = int(width() - 20 * d->scale);
    QString text;
    if (u > 0 && a > 0) {
        // The file name plus two spaces is repeated one time more than fits. Example: unit 100 px
        // and room 350 give four units with 50 px left over. The name itself is appended only if
        // narrower than that remainder, and the result is elided to the room.
        const int n = a / u;
        text = unit.repeated(n + 1);
        const int r = a - n * u;
        const int nameWidth = fm.horizontalAdvance(name);
        if (nameWidth < r) {
            text += name;
            if (fm.horizontalAdvance(QStringLiteral("  ")) < r - nameWidth)
                text += QStringLiteral("  ");
        }
        text = fm.elidedText(text, Qt::ElideRight, a);
    }
    d->nameWidth = width();
    d->nameUrl = url;
    d->nameText = text;
    return text;
}

void KsZebTrackSliceWidget::paintEvent(QPaintEvent *event)
{
    const double s = d->scale;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.save();
    QPainterPath path;
    // Corners are rounded by 8 px, scaled. Everything below is clipped to that shape, so tiles and
    // the strip stay inside the corners.
    path.addRoundedRect(QRectF(rect()), int(8 * s), int(8 * s), Qt::AbsoluteSize);
    painter.setClipPath(path, Qt::ReplaceClip);

    // Tiles sit inside a scaled one-pixel inset at the top, bottom and right.
    const QRect tiles = rect().adjusted(0, int(s), -int(s), -int(s));
    const int t = d->tile();
    for (auto it = d->cache.constBegin(); it != d->cache.constEnd(); ++it) {
        // Keys are slice-relative times times 1000, so they map back to pixels from the slice's
        // left edge.
        const int x = int(d->model.pixelsOfDuration(it.key() / 1000.0));
        const QPixmap &pixmap = it.value();
        // At most one tile width of each pixmap is copied, so tiles don't overlap.
        painter.drawPixmap(QPoint(x, tiles.top()), pixmap, QRect(0, 0, qMin(t, pixmap.width()), tiles.height()));
    }

    // The strip starts at the widget's left edge, which is 0: the unit grid needs no offset.
    const QRect w = rect();
    const QString text = nameStripText();
    // The name strip is 24 px high, scaled, along the bottom, over a half-transparent black fill.
    QRect strip(QPoint(w.left(), int(w.bottom() - 24 * s)), w.bottomRight());
    painter.setPen(Qt::NoPen);
    painter.fillRect(strip, QColor(0, 0, 0, 127));
    strip.adjust(int(10 * s), int(5 * s), int(-10 * s), int(-5 * s));
    painter.setFont(d->font);
    painter.setPen(QColor(0xDF, 0xDF, 0xDF));
    painter.drawText(strip, text, QTextOption());

    QColor border = d->dragHover ? QColor(Qt::darkRed) : QColor(34, 34, 34);
    // Selection's yellow wins over the dark red of drag hover.
    if (d->selected)
        border = QColor(0xFF, 0xFE, 0x54);
    painter.setPen(QPen(border, 2 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
    QWidget::paintEvent(event);
}

void KsZebTrackSliceWidget::resizeEvent(QResizeEvent *event)
{
    if (d->marker && d->transition) {
        // The transition marker is re-placed for the new size on every resize, and the add button
        // follows the clip's end.
        d->marker->placeInSlice(event->size());
        d->marker->show();
    }
    positionAddMarker();
    qDebug() << "KsZebTrackSliceWidget::resizeEvent" << event->size();
    QWidget::resizeEvent(event);
}

void KsZebTrackSliceWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        d->pressed = true;
        d->pressPos = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void KsZebTrackSliceWidget::mouseReleaseEvent(QMouseEvent *event)
{
    d->pressed = false;
    // A release selects an unselected slice and emits as setSelected does, with fromCmd false. A
    // release on a selected slice leaves it selected.
    if (!d->selected) {
        d->selected = true;
        emit sigClipEffectSelected(d->clip, 1, startMs(), true, false);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void KsZebTrackSliceWidget::mouseMoveEvent(QMouseEvent *event)
{
    qDebug() << "KsZebTrackSliceWidget::mouseMoveEvent" << event->pos() << m_lastCursor;
    // A drag starts only from a left press on this slice and once the pointer has really moved.
    const int threshold = qMax(1, int(10 * d->scale));
    if ((event->buttons() & Qt::LeftButton) && d->pressed
        && (event->pos() - d->pressPos).manhattanLength() > threshold) {
        // Clearing the press means one press starts at most one drag.
        d->pressed = false;
        startDrag(d->pressPos);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void KsZebTrackSliceWidget::startDrag(const QPoint &pos)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // The drag picture is the visible part of the slice in its own coordinates, inset 8 px at each
    // side and 1 px at top and bottom.
    const QRect visible
        = geometry().intersected(parent->rect()).translated(-geometry().topLeft()).adjusted(8, 1, -8, -1);
    // The press point is mapped to parent coordinates first, because the model maps the track's
    // pixels to times.
    const qint64 timeMs = qint64(d->model.mapToTime(QPointF(mapToParent(pos))).x());
    auto mime = std::make_unique<KsDropMimeData>();
    mime->emplace<KsSwapClipDataTime>(timeMs);
    QPixmap image = grab(visible);
    // The picture is fitted within 124 × 70 px, scaled, keeping its aspect ratio.
    const QSize target(int(124 * d->scale), int(70 * d->scale));
    if (!image.isNull())
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Ownership of the mime data moves into the drag call.
    execEditorDrag(this, std::move(mime), image, cursor().hotSpot());
}

void KsZebTrackSliceWidget::setHover(bool hover)
{
    if (hover == d->dragHover)
        return;
    d->dragHover = hover;
    update();
}

void KsZebTrackSliceWidget::dragEnterEvent(QDragEnterEvent *event)
{
    qDebug() << "KsZebTrackSliceWidget::dragEnterEvent" << event->pos() << m_lastCursor;
    // The global pointer position is kept so each drag move can report how far it went.
    m_lastCursor = QCursor::pos();
    setHover(true);
    event->acceptProposedAction();
}

void KsZebTrackSliceWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint cursor = QCursor::pos();
    // Emits the horizontal move in global pixels since the last drag event.
    emit sigDragMoveChanged(cursor.x() - m_lastCursor.x());
    m_lastCursor = cursor;
    QWidget::dragMoveEvent(event);
    event->acceptProposedAction();
}

void KsZebTrackSliceWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Leaving during a drag also clears the selection.
    if (d->selected) {
        d->selected = false;
        update();
    }
    setHover(false);
    event->accept();
}

void KsZebTrackSliceWidget::dropEvent(QDropEvent *event)
{
    // Only a payload of this process's own drag counts; it dies after this one dispatch.
    std::unique_ptr<IKsDropData> payload = takeDropData(event);
    // A drop with no payload of this process's own is left unaccepted.
    if (!payload)
        return;
    setHover(false);
    qDebug() << "KsZebTrackSliceWidget::dropEvent" << event->pos();
    event->acceptProposedAction();
    // The payload is freed when this handler returns, so receivers may use the pointer only during
    // the emission.
    emit sigToAddData(payload.get(), mapToParent(event->pos()));
}
