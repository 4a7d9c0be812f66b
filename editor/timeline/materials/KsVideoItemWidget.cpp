/*
 * Drives one source tile through its import. Progress reports show the loading widget, and an
 * error number picks a caption and perhaps the retry button. setSource then makes the tile ready
 * with a thumbnail and a tooltip. updateState redraws the buttons and the caption from m_hovered,
 * m_loaded and m_errorNum, while hover, selection and the highlight timer decide the border
 * through setBorder. A left press becomes either a drag, once the pointer passes the threshold, or
 * a delayed click that previews the source unless a double click came first. All requests leave
 * the tile as signals that carry the source or the tile's index.
 */
#include "KsVideoItemWidget.h"

#include "IKsClound.h"
#include "IKsMediafeed.h"
#include "KsDropMimeData.h"
#include "KsLoadingWidget.h"
#include "KsMaterialData.h"
#include "KsMaterialItemPress.h"
#include "KsMaterialsDrag.h"
#include "KsMaterialsImages.h"
#include "KsUiScale.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using KsMaterialItemPress::kClickWaitMs;
using KsMaterialItemPress::kDragThreshold;
using KsMaterialItemPress::usage;
// How long a tile stays lit when its file is chosen again.
constexpr int kHighlightMs = 1000;
// The thumbnail is taken this far in, or at the end of a shorter source.
constexpr int64_t kThumbnailMaxMs = 10;

// Builds the whole frame sheet for m_lbThumbnailBack. setBorder only swaps the colour between the
// lit one and transparent.
QString borderStyle(const char *colour)
{
    return QStringLiteral("QLabel#m_lbThumbnailBack{border: 1px solid %1;}").arg(QLatin1String(colour));
}
} // namespace

// The timers and error captions are set up before initUi. initUi calls showFileName, which reads
// m_filePath from the initialiser list.
KsVideoItemWidget::KsVideoItemWidget(const QString &index, const QString &filePath, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_filePath(filePath)
{
    initMaterialsImages();
    m_clickTimer = new QTimer(this);
    m_clickTimer->setObjectName(QStringLiteral("clickTimer"));
    m_clickTimer->setSingleShot(true);
    // A release waits kClickWaitMs before it counts as a click, so a double click in between can
    // cancel it through m_doubleClicked.
    m_clickTimer->setInterval(kClickWaitMs);
    connect(m_clickTimer, &QTimer::timeout, this, &KsVideoItemWidget::onClickTimeout);
    // A member timer rather than a free single shot: a new highlight restarts it, and it dies
    // with the tile.
    m_highlightTimer = new QTimer(this);
    m_highlightTimer->setObjectName(QStringLiteral("highlightTimer"));
    m_highlightTimer->setSingleShot(true);
    m_highlightTimer->setInterval(kHighlightMs);
    connect(m_highlightTimer, &QTimer::timeout, this, &KsVideoItemWidget::onHighlightTimeout);
    // Only numbers 1, 2 and 5 have captions. updateState shows 1 and 5 as fixed text, and shows 2
    // as text that gives way to the retry button under the pointer. Any other number falls to the
    // default branch.
    m_errorTexts.insert(1, tr("ID_PARSE_ERROR"));
    m_errorTexts.insert(2, tr("ID_DOWNLOAD_FAIL"));
    m_errorTexts.insert(5, tr("ID_DOWNLOAD_WAIT"));
    initUi();
}

KsVideoItemWidget::~KsVideoItemWidget()
{
    qDebug() << "KsVideoItemWidget::~KsVideoItemWidget";
}

void KsVideoItemWidget::initUi()
{
    // At scale one the thumbnail frame (91) plus the spacing (5) leaves 20 pixels of the 116 for
    // the file name.
    setFixedSize(uiScaled(154), uiScaled(116));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(uiScaled(5));

    m_thumbBack = new QLabel(this);
    m_thumbBack->setObjectName(QStringLiteral("m_lbThumbnailBack"));
    m_thumbBack->setFixedSize(uiScaled(154), uiScaled(91));
    m_thumbBack->setStyleSheet(borderStyle("transparent"));
    layout->addWidget(m_thumbBack);

    const int tw = uiScaled(144), th = uiScaled(81);
    // The thumbnail sits 5 pixels inside its frame, so the 1-pixel border surrounds it with a gap:
    // 5 + 144 + 5 = 154 wide and 5 + 81 + 5 = 91 high.
    m_thumb = new QLabel(m_thumbBack);
    m_thumb->setObjectName(QStringLiteral("m_lbThumbnail"));
    m_thumb->setFixedSize(tw, th);
    m_thumb->move(uiScaled(5), uiScaled(5));
    m_thumb->setAlignment(Qt::AlignCenter);
    m_thumb->setStyleSheet(
        QStringLiteral("QLabel#m_lbThumbnail{background-color: #333333; font-size:%1px; color:#d9d9d9;}")
            .arg(uiScaled(12)));

    // The loading widget, retry button, flag and both corner buttons are children of m_thumb, so
    // they draw over its picture or caption.
    m_loading = new KsLoadingWidget(m_thumb);
    m_loading->setFixedSize(tw, th);

    m_retry = new QPushButton(m_thumb);
    m_retry->setObjectName(QStringLiteral("retry"));
    m_retry->setFixedSize(uiScaled(32), uiScaled(32));
    // The button is centred in the thumbnail. At scale one that is (144 - 32) / 2 = 56 across and
    // (81 - 32) / 2 = 24 down after integer division.
    m_retry->move((tw - m_retry->width()) / 2, (th - m_retry->height()) / 2);
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton#retry{ background-color: transparent; border-image: "
                       "url(:/img/images/video_material/retry.png); }QPushButton#retry:hover{ border-image: "
                       "url(:/img/images/video_material/retry_hover.png);}QPushButton#retry:pressed{ border-image: "
                       "url(:/img/images/video_material/retry_active.png);}"));
    m_retry->hide();

    auto *mark = new QLabel(m_thumb);
    mark->setFixedSize(uiScaled(20), uiScaled(16));
    mark->move(tw - mark->width(), 0);
    mark->setStyleSheet(QStringLiteral("border-image: url(:/img/images/video_material/video_flag.png);"));

    const int side = uiScaled(28);
    m_addBtn = new QPushButton(m_thumb);
    m_addBtn->setObjectName(QStringLiteral("m_pbAdd"));
    m_addBtn->setFixedSize(side, side);
    // Add and delete share the bottom-right corner. updateState shows at most one of them: add
    // when loaded, delete when not.
    m_addBtn->move(tw - side, th - side);
    m_addBtn->setStyleSheet(QStringLiteral(
        "background-color: transparent; border-image: url(:/img/images/video_material/add_to_timeline.png);"));
    m_addBtn->hide();
    m_delBtn = new QPushButton(m_thumb);
    m_delBtn->setObjectName(QStringLiteral("m_pbDel"));
    m_delBtn->setFixedSize(side, side);
    m_delBtn->move(tw - side, th - side);
    m_delBtn->setStyleSheet(
        QStringLiteral("background-color: transparent; border-image: url(:/img/images/video_material/del_video.png);"));
    m_delBtn->hide();
    connect(m_addBtn, &QPushButton::clicked, this, &KsVideoItemWidget::onAddClicked);
    connect(m_delBtn, &QPushButton::clicked, this, &KsVideoItemWidget::onDelClicked);
    connect(m_retry, &QPushButton::clicked, this, &KsVideoItemWidget::onRetryClicked);

    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("m_lbFileName"));
    m_fileName->setAlignment(Qt::AlignCenter);
    m_fileName->setStyleSheet(
        QStringLiteral("QLabel#m_lbFileName{background-color: transparent;font-size:%1px;color:#999999;}")
            .arg(uiScaled(14)));
    layout->addWidget(m_fileName);
    showFileName();
}

void KsVideoItemWidget::showFileName()
{
    // The name is measured in this family at the label's 14-pixel size, then cut with an ellipsis
    // to the 144-pixel thumbnail width.
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(uiScaled(14));
    const QString name = QFileInfo(m_filePath).fileName();
    m_fileName->setText(QFontMetrics(font).elidedText(name, Qt::ElideRight, uiScaled(144)));
}

// Below 1024 bytes the size shows whole bytes. Below 1048576 it shows kilobytes with up to six
// significant digits, so 1536 gives "1.5 kB". Anything larger shows megabytes with one decimal, so
// 5242880 gives "5.0 MB".
QString KsVideoItemWidget::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 kB").arg(double(bytes) / 1024, 0, 'g', 6);
    return QStringLiteral("%1 MB").arg(double(bytes) / 1048576, 0, 'f', 1);
}

// The tooltip has three lines: file name, duration and size. The duration is cast to int
// milliseconds and formatted from midnight, so 90500 gives "00:01:30", and QTime wraps past 24
// hours.
QString KsVideoItemWidget::toolTipText(const QString &filePath, qint64 durationMs, qint64 bytes)
{
    return QFileInfo(filePath).fileName() + QLatin1Char('\n')
        + QTime(0, 0).addMSecs(int(durationMs)).toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\n')
        + sizeText(bytes);
}

// The tile counts as loaded even when source is null. In that case the duration is 0, the tooltip
// shows 00:00:00, and no pixmap is set.
void KsVideoItemWidget::setSource(const std::shared_ptr<IKsMediafeed> &source)
{
    m_source = source;
    m_loaded = true;
    MediaFileInfo info;
    // The feed's durations are divided by 1000 here to get the milliseconds that toolTipText
    // expects.
    const qint64 durationMs = source && source->getMediaInfo(&info) ? qint64(info.duration / 1000) : 0;
    m_thumb->setToolTip(toolTipText(m_filePath, durationMs, QFileInfo(m_filePath).size()));
    m_loading->hide();
    m_loading->stopMovie();
    if (source) {
        // The frame time is the smaller of the source length and kThumbnailMaxMs: a 5 ms source
        // gives 5, and any longer source gives 10. It is multiplied by 1000 again for the feed.
        const int64_t t = std::min<int64_t>(source->getDuration() / 1000, kThumbnailMaxMs);
        QImage image;
        // Only a zero return with a non-null image replaces m_thumbnail. Otherwise the previous
        // pixmap is shown, which may be null.
        if (source->getDefaultThumbnail(t * 1000, &image) == 0 && !image.isNull())
            m_thumbnail = QPixmap::fromImage(image);
        m_thumb->setPixmap(m_thumbnail);
    }
    updateState();
}

// This resets the tooltip to the bare file name, dropping the duration and size lines a ready tile
// had.
void KsVideoItemWidget::setFilePath(const QString &path)
{
    m_filePath = path;
    showFileName();
    m_thumb->setToolTip(QFileInfo(path).fileName());
}

// Hover also lights the border, so the border stays lit while the pointer is over the tile.
void KsVideoItemWidget::clearSelected()
{
    m_selected = false;
    setBorder(m_hovered);
    update();
}

void KsVideoItemWidget::setBorder(bool lit)
{
    // Every timeline selection clears every tile: an unchanged sheet must not re-polish.
    if (lit == m_borderLit)
        return;
    // m_borderLit mirrors the sheet, which keeps the early return above exact for the hover,
    // selection and highlight paths alike.
    m_borderLit = lit;
    m_thumbBack->setStyleSheet(borderStyle(lit ? "#72ddf2" : "transparent"));
}

void KsVideoItemWidget::updateState()
{
    // Under the pointer, add shows when loaded and delete when not. Away from it, all three
    // buttons hide.
    if (m_hovered) {
        m_addBtn->setVisible(m_loaded);
        m_delBtn->setVisible(!m_loaded);
    } else {
        m_addBtn->hide();
        m_delBtn->hide();
        m_retry->hide();
    }
    // The caption and retry button depend only on the last error number. Progress and finish
    // reports reset that number to 0.
    switch (m_errorNum) {
    case 1:
    case 5:
        m_thumb->setText(m_errorTexts.value(m_errorNum));
        break;
    case 2:
        // Error 2 trades its caption for the retry button while the pointer is over the tile, and
        // trades back when it leaves.
        m_thumb->setText(m_hovered ? QString() : m_errorTexts.value(2));
        m_retry->setVisible(m_hovered);
        break;
    default:
        // A ready tile shows its picture; setText would drop it.
        if (m_thumbnail.isNull() || !m_loaded)
            m_thumb->setText(QString());
        m_retry->hide();
        break;
    }
    update();
}

void KsVideoItemWidget::updateBorder()
{
    setBorder(m_hovered || m_selected);
}

// Any progress report clears a recorded error, so a retried tile drops its error caption and shows
// the loading widget again.
void KsVideoItemWidget::showProgress(bool local, int progress)
{
    m_errorNum = 0;
    m_loading->setProgress(local, progress);
    m_loading->show();
    updateState();
}

void KsVideoItemWidget::onUpdateProgress(bool local, int progress)
{
    showProgress(local, progress);
}

// m_loaded follows local. A finish with local false leaves the tile unloaded: it shows delete
// under hover and ignores clicks, drags and the context menu.
void KsVideoItemWidget::onLoadFinish(bool local)
{
    qDebug() << "KsVideoItemWidget::onLoadFinish" << m_index << local;
    m_errorNum = 0;
    m_loaded = local;
    updateState();
}

// The loading animation stops, and the tile is marked unloaded so it offers delete instead of add.
void KsVideoItemWidget::onError(int errornum)
{
    qDebug() << "KsVideoItemWidget::onError" << errornum;
    m_errorNum = errornum;
    m_loaded = false;
    m_loading->hide();
    m_loading->stopMovie();
    updateState();
}

// Restarting the member timer keeps the border lit for kHighlightMs after the latest highlight.
void KsVideoItemWidget::onHighlightExist()
{
    setBorder(true);
    m_highlightTimer->start();
}

void KsVideoItemWidget::onHighlightTimeout()
{
    // While hovered, the border stays lit. leaveEvent's updateBorder turns it off later.
    if (!m_hovered)
        setBorder(false);
}

void KsVideoItemWidget::onAddClicked()
{
    // The add button appears on any loaded tile, but setSource marks a tile loaded even with a
    // null source, so this check is needed.
    if (!m_source) {
        qDebug() << "KsVideoItemWidget::onAddClicked"
                 << "frame source is empty.";
        return;
    }
    usage("id_addvideo_click");
    emit sigToAddMediafeed(m_source);
    qDebug() << "KsVideoItemWidget::onAddClicked";
}

void KsVideoItemWidget::onDelClicked()
{
    emit sigToRemove(m_index);
}

void KsVideoItemWidget::onRetryClicked()
{
    emit sigToRetry(m_index);
}

// The action is matched by its translated text, so these strings must equal the ones given to
// addAction in contextMenuEvent.
void KsVideoItemWidget::onMenuTriggered(QAction *action)
{
    if (!action)
        return;
    if (action->text() == tr("ID_ADD_TO_TRACK")) {
        usage("id_addvideo_contextmenu");
        emit sigToAddMediafeed(m_source);
    } else if (action->text() == tr("ID_DELETE_VIDEO")) {
        emit sigToRemove(m_index);
    }
}

void KsVideoItemWidget::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a drag and clears the double-click mark.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_doubleClicked = false;
        m_pressPos = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void KsVideoItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release of any button restarts the click delay. onClickTimeout then previews only if the
    // tile is loaded and no double click arrived.
    m_clickTimer->start();
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void KsVideoItemWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    // Qt delivers the second press of a double click as this event. m_doubleClicked therefore
    // stays set through the next release, and the restarted timer does nothing.
    m_doubleClicked = true;
    if (!m_loaded)
        return;
    usage("id_addvideo_doubleclick");
    emit sigToAddMediafeed(m_source);
}

void KsVideoItemWidget::onClickTimeout()
{
    // The grid's handler for sigToPreviewVideo is a direct connection that clears every tile's
    // selection during the emit. This tile marks itself selected only after that.
    if (!m_loaded || m_doubleClicked)
        return;
    emit sigToPreviewVideo(m_source);
    m_selected = true;
    updateState();
    updateBorder();
}

void KsVideoItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Moves under the threshold, measured as a Manhattan distance from the press point, go to the
    // base class. Past it, a loaded tile with a live press starts a drag.
    if ((event->pos() - m_pressPos).manhattanLength() < uiScaled(kDragThreshold)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!m_loaded || !m_pressed)
        return;
    // Clearing the press flag allows only one drag per press. Stopping the timer keeps the release
    // that ends the drag from also previewing.
    m_pressed = false;
    m_clickTimer->stop();
    startDrag();
}

void KsVideoItemWidget::startDrag()
{
    // The mime data carries the source. The drag picture is the thumbnail squeezed to 124 by 70,
    // ignoring aspect, and ownership of the data passes to KsMaterialsDrag::run.
    auto mime = std::make_unique<KsDropMimeData>();
    mime->emplace<KsMaterialData>(m_source);
    const QPixmap pixmap
        = m_thumbnail.scaled(uiScaled(124), uiScaled(70), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    usage("id_addvideo_drag");
    KsMaterialsDrag::run(this, std::move(mime), pixmap, cursor().hotSpot());
}

void KsVideoItemWidget::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    // The buttons are updated first, then the border, which is lit by hover or selection.
    m_hovered = true;
    updateState();
    updateBorder();
}

void KsVideoItemWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    updateState();
    updateBorder();
}

void KsVideoItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // An unloaded tile gets no context menu.
    if (!m_loaded)
        return;
    // A menu per right click, freed when it closes.
    QMenu menu;
    menu.setWindowFlags(menu.windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu.setAttribute(Qt::WA_TranslucentBackground);
    // Each arg fills the lowest remaining placeholder everywhere it occurs, all values scaled: %1
    // padding 10, %2 radius 10, %3 font 12, %4 width 100, %5 height 62, %6 item height 22, %7
    // margin 12.
    menu.setStyleSheet(QStringLiteral(
        "QMenu{padding:%1px %1px;border-radius:%2px;background-color:#434343;font-family:Microsoft YaHei;"
        "font-size:%3px;color:#ffffff;width:%4px;height:%5px;}"
        "QMenu::item{color:#e4e4e4;width:%4px;height:%6px;padding:0 %1px 0 0;margin:0 %7px 0 %7px;}"
        "QMenu::item:selected{color:#7de9ff;width:%4px;height:%6px;}")
                           .arg(uiScaled(10))
                           .arg(uiScaled(10))
                           .arg(uiScaled(12))
                           .arg(uiScaled(100))
                           .arg(uiScaled(62))
                           .arg(uiScaled(22))
                           .arg(uiScaled(12)));
    menu.addAction(tr("ID_ADD_TO_TRACK"));
    menu.addAction(tr("ID_DELETE_VIDEO"));
    connect(&menu, &QMenu::triggered, this, &KsVideoItemWidget::onMenuTriggered);
    // exec blocks until the menu closes. A chosen action reaches onMenuTriggered before exec
    // returns.
    menu.exec(event->globalPos());
}
