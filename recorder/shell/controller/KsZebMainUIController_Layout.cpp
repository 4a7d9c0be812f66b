// Where the overlays go while sources are chosen and while a recording runs, and how they
// are kept above other windows.
#include "IKsControllerCommander.h"
#include "KsCameraWidget.h"
#include "KsPromptToast.h"
#include "KsZebAreaDisplayWidget.h"
#include "KsZebAreaEditWidget.h"
#include "KsZebMainUIController.h"
#include "KsZebMainUIControllerPrivate.h"
#include "KsZebMainWidget.h"
#include "KsZebVideoCtrlWidget.h"

#include "DesktopOnTop.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

using Private = KsZebMainUIController::KsZebMainUIControllerPrivate;

namespace {
// How long the camera error stays before its toast and the camera window go away.
const int kCameraErrorHideMs = 1000;
// The automatic second try of a camera that did not open: devices often need a moment after
// being released by another program.
const int kCameraRetryMs = 1000;
} // namespace

// Tries three spots in turn. First it goes below the reference, right-aligned with it, when the
// space between the reference's bottom plus yMargin and the screen's bottom fits the height. Next
// it goes above, when the height plus yMargin fits between the screen's top and the reference's
// top. Otherwise it goes inside the reference, inset from its bottom-right corner by both margins.
// Only the fallback uses xMargin. Both coordinates end clamped to at least 0. Example: screen and
// reference (0,0,1920,1080), size 400x60, margins 50. Neither below nor above fits, so the result
// is (1919-50-400, 1079-50-60) = (1469, 969).
QPoint KsZebMainUIController::placeBeside(
    const QRect &screen, const QRect &r, const QSize &size, int xMargin, int yMargin)
{
    int x = 0;
    int y = 0;
    if (screen.bottom() - yMargin - r.bottom() >= size.height()) {
        y = r.bottom() + yMargin;
        x = std::max(0, r.right() - size.width());
    } else if (size.height() + screen.top() + yMargin <= r.top()) {
        y = r.top() - yMargin - size.height();
        x = r.right() - size.width();
    } else {
        x = r.right() - xMargin - size.width();
        y = r.bottom() - yMargin - size.height();
    }
    return QPoint(std::max(0, x), std::max(0, y));
}

// Uses the current screen rectangle, so callers only pass the widget to place and its reference.
QPoint Private::placeBeside(const QRect &reference, const QSize &size, int xMargin, int yMargin) const
{
    return KsZebMainUIController::placeBeside(m_rcScreen, reference, size, xMargin, yMargin);
}

void Private::showOnTop(QWidget *window)
{
    desktopShowOnTop(window);
}

// The camera is raised first, then activation is handed back to the main widget.
void Private::showCameraOnTop()
{
    showOnTop(m_pCameraWidget);
    m_pMainWidget->activateWindow();
}

// Puts the camera in the screen's bottom-right corner, inset by scaled(50) from the right edge and
// scaled(200) from the bottom edge, then raises it.
void Private::placeCameraAtCorner()
{
    const QSize size = m_pCameraWidget->size();
    m_pCameraWidget->move(
        m_rcScreen.right() - scaled(50) - size.width(), m_rcScreen.bottom() - scaled(200) - size.height());
    showCameraOnTop();
}

// Grows the area, keeping its top-left, until it is at least the camera's size, then puts the
// camera flush in its bottom-right corner. Example: a 300x200 area with a 320x240 camera becomes
// 320x240, and the camera covers it exactly.
void Private::placeCameraInArea()
{
    QRect area = m_pAreaDisplayWidget->getArea();
    const QSize camera = m_pCameraWidget->size();
    area.setWidth(std::max(area.width(), camera.width()));
    area.setHeight(std::max(area.height(), camera.height()));
    m_pAreaDisplayWidget->setRect(area, true);
    m_pCameraWidget->move(area.right() - camera.width(), area.bottom() - camera.height());
    showCameraOnTop();
}

// The bar is placed beside the camera window only when the record type is exactly RecordCamera;
// every other type uses the area. It is raised in that case or when show is set; otherwise it is
// only moved.
void Private::placeControlBar(bool show)
{
    // In camera-only recording there is no area to place beside, so the camera's own geometry is
    // the reference.
    const QRect reference
        = m_eRecordType == RecordCamera ? m_pCameraWidget->geometry() : m_pAreaDisplayWidget->getArea();
    m_pVideoCtrlWidget->move(placeBeside(reference, m_pVideoCtrlWidget->size(), scaled(50), scaled(50)));
    if (m_eRecordType == RecordCamera || show)
        showOnTop(m_pVideoCtrlWidget);
}

// Horizontal margin 0 keeps the main widget's right edge lined up with the area's right edge when
// it goes above or below.
void Private::placeMainWidgetBesideArea()
{
    m_pMainWidget->move(placeBeside(m_pAreaDisplayWidget->getArea(), m_pMainWidget->size(), 0, scaled(50)));
    showOnTop(m_pMainWidget);
}

// Re-raises whatever overlays are visible after a press, release or move has changed the stacking.
// The main widget (when idle) or the visible control bar (while recording) is raised after the
// camera. In other states, such as area selection, only the camera is touched.
void Private::raiseOverlays()
{
    if (m_pCameraWidget->isVisible()) {
        m_pCameraWidget->move(m_pCameraWidget->pos());
        showCameraOnTop();
    }
    if (m_eOperationState == StateIdle)
        showOnTop(m_pMainWidget);
    else if (m_eOperationState == StateRecording && m_pVideoCtrlWidget->isVisible())
        showOnTop(m_pVideoCtrlWidget);
}

// Both links are cut first, so repeated calls never leave duplicate connections. With area and
// camera both selected, area geometry changes re-bound the camera through onAreaGeoChanged. Camera
// geometry changes also become the area's inner region. Otherwise a camera alone is bounded by the
// whole screen, and the area's minimum size is the camera's default size.
void Private::linkCameraToArea()
{
    QObject::disconnect(m_areaGeoLink);
    QObject::disconnect(m_cameraGeoLink);
    if (hasBit(RecordArea) && hasBit(RecordCamera)) {
        m_areaGeoLink = QObject::connect(
            m_pAreaDisplayWidget, &KsResizableWidget::sigGeoChanged, q, &KsZebMainUIController::onAreaGeoChanged);
        m_cameraGeoLink = QObject::connect(
            m_pCameraWidget, &KsCameraWidget::sigGeoChanged, m_pAreaDisplayWidget, &KsResizableWidget::setInnerRegion);
        m_pAreaDisplayWidget->setLimitMode(0);
    } else {
        if (hasBit(RecordCamera))
            m_pCameraWidget->setBoundRect(m_rcScreen);
        m_pAreaDisplayWidget->setLimitMode(1);
        m_pAreaDisplayWidget->setMinimumSize(m_pCameraWidget->defaultSize());
    }
}

// Switches on the raw record-type value. For 1 and 3 the camera may get its default size back and
// be put in the screen corner, and the main widget is raised. For 5 the camera may get its default
// size back and is then fitted into the area. Any other value is only logged.
void Private::adjustCameraWidget(bool restoreSize, bool placeAtCorner)
{
    switch (m_eRecordType) {
    case 1:
    case 3:
        if (restoreSize)
            m_pCameraWidget->resetSize();
        if (placeAtCorner)
            placeCameraAtCorner();
        showOnTop(m_pMainWidget);
        break;
    case 5:
        if (restoreSize)
            m_pCameraWidget->resetSize();
        placeCameraInArea();
        break;
    default:
        qDebug() << "KsZebMainUIController::KsZebMainUIControllerPrivate::adjustCameraWidget"
                 << "m_eRecordType:" << m_eRecordType << ", m_eOperationState:" << m_eOperationState;
        break;
    }
}

// Makes the rectangle at least as large as the camera window, then slides it left or up so its
// right and bottom edges stay on the screen. Example: screen 1920x1080, rect (1800,900,200,100),
// camera 320x240. The size becomes 320x240, the right edge 2119 moves to 1919 and the bottom 1139
// moves to 1079, giving (1600,840,320,240).
QRect Private::fitArea(const QRect &rect) const
{
    QRect r = rect;
    const QSize camera = m_pCameraWidget->size();
    r.setWidth(std::max(r.width(), camera.width()));
    r.setHeight(std::max(r.height(), camera.height()));
    // Only the right and bottom edges are checked; the left and top are left as they are.
    if (!m_rcScreen.contains(r)) {
        if (r.right() > m_rcScreen.right())
            r.moveRight(m_rcScreen.right());
        if (r.bottom() > m_rcScreen.bottom())
            r.moveBottom(m_rcScreen.bottom());
    }
    return r;
}

void Private::showCameraErrorToast(bool overCamera, bool hideLater)
{
    // With overCamera the toast is a child of the camera window, so it shows over it; otherwise it
    // is a top-level toast.
    QWidget *parent = overCamera ? m_pCameraWidget : nullptr;
    const QString text = QString("%1").arg(QObject::tr("ID_OPEN_CAMERA_ERROR"));
    // The toast deletes itself after its seconds.
    QPointer<KsPromptToast> toast = new KsPromptToast(text, 3, 14, m_dScale, false, parent);
    toast->showCentered();
    if (!hideLater)
        return;
    // Both pointers are QPointer, so the delayed lambda skips a toast that has already deleted
    // itself and a camera window that has gone.
    QPointer<KsCameraWidget> camera = m_pCameraWidget;
    env.singleShot(kCameraErrorHideMs, q, [toast, camera]() {
        if (toast)
            toast->hide();
        if (camera)
            camera->hide();
    });
}

// ---- a sound device lost or back while recording

QString KsZebMainUIController::soundDeviceTip(const QString &deviceName, const QString &standInName, bool back)
{
    if (back)
        return QObject::tr("ID_RECORD_SOUND_DEVICE_BACK").arg(deviceName);
    if (standInName.isEmpty())
        return QObject::tr("ID_RECORD_SOUND_DEVICE_LOST_SILENT").arg(deviceName);
    return QObject::tr("ID_RECORD_SOUND_DEVICE_LOST_DEFAULT").arg(deviceName, standInName);
}

void KsZebMainUIController::onRecordingSoundDeviceChanged(
    const QString &deviceName, const QString &standInName, bool back)
{
    auto d = m_pData;
    qInfo() << "KsZebMainUIController::onRecordingSoundDeviceChanged" << deviceName << standInName << back
            << d->m_eOperationState;
    // Outside a recording the change is only logged, and no toast is shown.
    if (d->m_eOperationState != StateRecording)
        return;
    // The toast deletes itself after its seconds; long enough to read a line and a name.
    QPointer<KsPromptToast> toast
        = new KsPromptToast(soundDeviceTip(deviceName, standInName, back), 6, 14, d->m_dScale, false, nullptr);
    const QWidget *bar = d->m_pVideoCtrlWidget;
    if (bar && bar->isVisible()) {
        // Just above the control bar, or below it when the bar sits at the top of the screen.
        const QRect at = bar->frameGeometry();
        // The toast sits 8 scaled pixels above the bar. Example: bar top 20, toast height 60,
        // scale 1 gives y = -48, which is above the screen's top, so it goes 8 pixels below the
        // bar's bottom instead.
        int y = at.top() - toast->height() - int(8 * d->m_dScale);
        if (y < d->m_rcScreen.top())
            y = at.bottom() + int(8 * d->m_dScale);
        toast->move(at.center().x() - toast->width() / 2, y);
        toast->show();
    } else {
        // Without a visible control bar there is nothing to sit beside, so the toast is centred.
        toast->showCentered();
    }
}

// ---- camera on or off

void KsZebMainUIController::onShowCameraWindow(bool selected)
{
    // A user toggle resets the counter, so each request gets one automatic retry before the error
    // is shown.
    m_nCameraRetry = 0;
    doShowCameraWindow(selected);
}

// Records the choice as the RecordCamera bit and relinks camera and area before anything else, so
// the geometry links match the new selection. Turning off stops the preview and hides the window
// at its default size. Turning on starts the preview. On success the record button is enabled, the
// window takes the device's size and is placed, and it is bound to the area when one is selected.
void KsZebMainUIController::doShowCameraWindow(bool selected)
{
    auto d = m_pData;
    d->setBit(RecordCamera, selected);
    d->linkCameraToArea();
    qDebug() << "KsZebMainUIController::doShowCameraWindow"
             << "selected:" << selected << ", m_eRecordType:" << d->m_eRecordType;
    if (!selected) {
        const bool stopped = d->m_pMasterCommander->stopPreviewCamera();
        qDebug() << "KsZebMainUIController::doShowCameraWindow"
                 << ", stopped:" << stopped;
        d->m_pCameraWidget->hide();
        d->m_pCameraWidget->resetSize();
        return;
    }
    // The first failure stops the preview and schedules one retry after kCameraRetryMs. The
    // QPointer drops the retry if the controller is destroyed first. A second failure
    // (m_nCameraRetry already 1) gives up.
    if (!d->m_pMasterCommander->startPreviewCamera()) {
        if (m_nCameraRetry == 0) {
            m_nCameraRetry = 1;
            d->m_pMasterCommander->stopPreviewCamera();
            QPointer<KsZebMainUIController> self = this;
            d->env.singleShot(kCameraRetryMs, nullptr, [self]() {
                if (self)
                    self->doShowCameraWindow(true);
            });
            return;
        }
        // The camera box stays usable but unchecked, the record button goes off, and the
        // RecordCamera bit is cleared again. This undoes the setBit made at the start.
        d->m_pMainWidget->setCameraEnabled(true);
        d->m_pMainWidget->setCameraChecked(false);
        d->m_pMainWidget->updateRecordButton(false);
        d->showCameraErrorToast(d->m_pCameraWidget->isVisible(), true);
        d->setBit(RecordCamera, false);
        return;
    }
    d->m_pMainWidget->updateRecordButton(true);
    d->m_pMainWidget->setCameraEnabled(true);
    // The window is sized from the device before it is placed, because both the corner placement
    // and the area's inner region use that size.
    d->m_pCameraWidget->setCameraSize(d->m_pMasterCommander->getCameraSize());
    d->adjustCameraWidget(true, true);
    if (d->hasBit(RecordArea)) {
        d->m_pAreaDisplayWidget->setInnerRegion(d->m_pCameraWidget->geometry());
        d->m_pCameraWidget->setBoundRect(d->m_pAreaDisplayWidget->getArea());
    }
    d->m_pCameraWidget->show();
}

// Another device may have another frame size, so the window is resized and placed again, and the
// area link is refreshed. The preview itself is not restarted here.
void KsZebMainUIController::onSwitchMenuCameraId()
{
    auto d = m_pData;
    d->m_pCameraWidget->setCameraSize(d->m_pMasterCommander->getCameraSize());
    d->adjustCameraWidget(true, true);
    if (d->hasBit(RecordArea)) {
        d->m_pAreaDisplayWidget->setInnerRegion(d->m_pCameraWidget->geometry());
        d->m_pCameraWidget->setBoundRect(d->m_pAreaDisplayWidget->getArea());
    }
}

void KsZebMainUIController::onShowOccupied(QString)
{
    auto d = m_pData;
    // Only a visible camera window leads to the checkbox being reset and to the camera being
    // hidden after the toast.
    const bool visible = d->m_pCameraWidget->isVisible();
    if (visible) {
        d->m_pMainWidget->setCameraEnabled(true);
        d->m_pMainWidget->setCameraChecked(false);
        d->m_pMainWidget->updateRecordButton(false);
    }
    // Without a visible camera window the toast closes itself.
    d->showCameraErrorToast(visible, visible);
}

// ---- full screen and area

void KsZebMainUIController::onShowFullScreenWidget(bool selected)
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onShowFullScreenWidget"
             << "selected:" << selected;
    // Full screen and area are exclusive: choosing full screen clears the area bit. Leaving full
    // screen does not set the area bit back.
    if (selected)
        d->setBit(RecordArea, false);
    d->setBit(RecordFullScreen, selected);
    d->linkCameraToArea();
    qDebug() << "KsZebMainUIController::onShowFullScreenWidget"
             << ", m_eRecordType:" << d->m_eRecordType;
    // The frame always covers the whole screen and cannot be resized. It is only shown, and only
    // passes through, while full screen is selected.
    KsZebAreaDisplayWidget *frame = d->m_pAreaDisplayWidget;
    frame->setRect(d->m_rcScreen, false);
    frame->setResizable(false);
    frame->setBorderVisible(true);
    frame->setVisible(selected);
    if (d->m_pAreaEditWidget->isVisible())
        d->m_pAreaEditWidget->hide();
    frame->setPassThrough(selected);
    d->adjustCameraWidget(false, false);
    d->m_pCameraWidget->setFullBtnVisible(true);
    d->showOnTop(d->m_pMainWidget);
}

void KsZebMainUIController::onShowAreaEditWidget(bool selected)
{
    auto d = m_pData;
    // While the area is being drawn the state is StateAreaSelection; closing the editor returns to
    // StateIdle.
    d->m_eOperationState = selected ? StateAreaSelection : StateIdle;
    if (selected)
        d->setBit(RecordFullScreen, false);
    d->setBit(RecordArea, selected);
    d->linkCameraToArea();
    qDebug() << "KsZebMainUIController::onShowAreaEditWidget"
             << "selected:" << selected << ", m_eRecordType:" << d->m_eRecordType;
    if (selected) {
        d->m_pMainWidget->hide();
        d->m_pCameraWidget->hide();
    }
    d->m_pAreaEditWidget->setVisible(selected);
    d->m_pCameraWidget->setFullBtnVisible(!selected);
    // The old display frame is hidden in both directions; when the editor closes it is first reset
    // to the whole screen.
    if (d->m_pAreaDisplayWidget->isVisible()) {
        if (!selected)
            d->m_pAreaDisplayWidget->setRect(d->m_rcScreen, false);
        d->m_pAreaDisplayWidget->hide();
    }
    if (!selected)
        d->adjustCameraWidget(false, false);
}

void KsZebMainUIController::onAreaEditMouseMove()
{
    // Keeps activation on the area editor while the mouse moves over it.
    if (m_pData->m_pAreaEditWidget->isVisible())
        m_pData->m_pAreaEditWidget->activateWindow();
}

void KsZebMainUIController::onShowAreaDisplayWidget(QRect rect)
{
    auto d = m_pData;
    // The area is fitted and set first, because the main widget and camera placement below read
    // its final rectangle.
    onAreaDisplayWidgetMoved(rect);
    d->m_pAreaDisplayWidget->show();
    d->m_pAreaEditWidget->hide();
    d->placeMainWidgetBesideArea();
    d->adjustCameraWidget(false, false);
    // The inner region is taken from the camera after the camera has been placed in the area.
    d->m_pAreaDisplayWidget->setInnerRegion(d->m_pCameraWidget->geometry());
}

void KsZebMainUIController::onAreaDisplayWidgetMoved(QRect rect)
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onAreaDisplayWidgetMoved"
             << "rect:" << rect << ", m_eRecordType:" << d->m_eRecordType;
    // Any committed area move ends area selection, and the camera bound is set to the fitted
    // rectangle before the frame takes it.
    d->m_eOperationState = StateIdle;
    const QRect r = d->fitArea(rect);
    if (d->hasBit(RecordCamera))
        d->m_pCameraWidget->setBoundRect(r);
    d->m_pAreaDisplayWidget->setRect(r, true);
    d->m_pAreaDisplayWidget->setResizable(true);
    d->m_pAreaDisplayWidget->setBorderVisible(true);
    d->m_pAreaDisplayWidget->setPassThrough(false);
}

void KsZebMainUIController::onExitAreaEdit()
{
    auto d = m_pData;
    d->m_pMainWidget->onAreaScreenRecordSlected(false);
    // Passes placeAtCorner as true, so for record types 1 and 3 the camera goes back to the screen
    // corner.
    d->adjustCameraWidget(false, true);
    d->showOnTop(d->m_pMainWidget);
}

// ---- presses, releases and moves

void KsZebMainUIController::onDisplayAreaPressed()
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onDisplayAreaPressed";
    // In full screen the frame is fixed, so a press or release only re-raises the overlays.
    if (d->hasBit(RecordFullScreen)) {
        d->raiseOverlays();
        return;
    }
    // The control bar is hidden while the area is being dragged; onDisplayAreaReleased places and
    // shows it again.
    if (d->m_eOperationState == StateRecording)
        d->m_pVideoCtrlWidget->hide();
    if (d->m_pCameraWidget->isVisible()) {
        d->m_pCameraWidget->move(d->m_pCameraWidget->pos());
        d->showCameraOnTop();
    }
}

void KsZebMainUIController::onDisplayAreaReleased()
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onDisplayAreaReleased";
    if (d->hasBit(RecordFullScreen)) {
        d->raiseOverlays();
        return;
    }
    // The main widget (when idle) or the control bar (while recording) is placed again beside the
    // area's new position.
    if (d->m_eOperationState == StateIdle)
        d->placeMainWidgetBesideArea();
    else if (d->m_eOperationState == StateRecording)
        d->placeControlBar(true);
}

void KsZebMainUIController::onInnerWidgetPressed()
{
    m_pData->raiseOverlays();
}

void KsZebMainUIController::onInnerWidgetReleased()
{
    m_pData->raiseOverlays();
}

void KsZebMainUIController::onDisplayGeoChanged(QRect)
{
    m_pData->raiseOverlays();
}

void KsZebMainUIController::onInnerWidgetMoved(QPoint)
{
    m_pData->raiseOverlays();
}

void KsZebMainUIController::onDisplayAreaMoved(QPoint offset)
{
    auto d = m_pData;
    if (!d->m_pCameraWidget->isVisible())
        return;
    // Shifts the camera by the same offset as the area, so it keeps its place inside the area.
    d->m_pCameraWidget->move(d->m_pCameraWidget->pos() + offset);
    d->showCameraOnTop();
}

void KsZebMainUIController::onAreaGeoChanged(QRect rect)
{
    m_pData->m_pCameraWidget->setBoundRect(rect);
}

void KsZebMainUIController::onVideoCtrlGeoChanged()
{
    auto d = m_pData;
    // Auto-hide is on only when the bar overlaps the recorded area and hasScreenBit() is true.
    const bool overlaps
        = d->m_pVideoCtrlWidget->geometry().intersects(d->m_pAreaDisplayWidget->getArea()) && d->hasScreenBit();
    d->m_pVideoCtrlWidget->setAutoHide(overlaps);
}
