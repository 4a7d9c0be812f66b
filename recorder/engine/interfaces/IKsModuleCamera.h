#pragma once

#include <QtGlobal>

class IKsMediaTime;
class IKsModulePoolMgr;
class QColor;
class QRect;
class QSize;
class QStringList;
struct KsCameraEntry;
struct KsClickHighlight;
struct KsCursorHighlight;
template <typename T> class QVector;

// The video of a recording: screen frames (record types 0 full screen, 1 area) or camera
// frames (type 2) stamped against the recording clock, encoded to H.264 and handed to the
// packet pool; also the camera preview and snapshots. Results are KsGeneralErrors codes.
class IKsModuleCamera
{
public:
    // Called on the module's worker threads.
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        // At most once between two starts of the preview or of a recording.
        virtual void error(int code, const char *text) = 0;
        // The encoder thread has ended.
        virtual void stopped() = 0;
        virtual void frameCount(int cameraSerial, int encodedSerial) = 0;
        // One converted camera picture (I420, planes without gaps). data is the pixel start of
        // a copy made for the receiver, never a frame the camera thread refills: it stays
        // valid while KsCameraFrame::find(data) can still find it, and a receiver that draws
        // later keeps the handle find() returns.
        virtual void videoFrame(void *data, int width, int height) = 0;
    };

    virtual ~IKsModuleCamera() = default;
    virtual int init(IKsMediaTime *clock) = 0;
    virtual int startRecord(int type) = 0;
    virtual int pauseRecord() = 0;
    virtual int stopRecord() = 0;
    // Stops everything and deletes the module.
    virtual int destory() = 0;
    // kind 1: encoder bit rate in kbit/s.
    virtual int config(int kind, int value) = 0;
    virtual int setPoolModule(IKsModulePoolMgr *pool) = 0;
    virtual IKsModulePoolMgr *getPoolModule() = 0;
    virtual int registerCallback(ICallBack *callback) = 0;
    // window: a native window id (WId); colour: the preview's background.
    virtual int setPreviewBackground(quintptr window, const QColor &colour) = 0;
    virtual int setCamera(const KsCameraEntry *camera) = 0;
    virtual int setDefaultCamera(const wchar_t *name) = 0;
    virtual bool hasCamera(const KsCameraEntry *camera) = 0;
    virtual bool isCameraPresent(const wchar_t *name) = 0;
    virtual int prepareStart() = 0;
    virtual int getCameraSize(QSize *size) = 0;
    virtual int clipImage() = 0;
    virtual int getCameraNameList(QStringList *names) = 0;
    virtual int getCameraFullNameList(QVector<KsCameraEntry> *entries) = 0;
    virtual int refreshPreview() = 0;
    virtual int startPreview(IKsMediaTime *clock) = 0;
    virtual int stopPreview() = 0;
    virtual int setQualityType(int type, bool force) = 0;
    virtual int setCaptureRect(const QRect *rect) = 0;
    virtual int getCaptureRect(QRect *rect) = 0;
    virtual int setFrameRate(const float *fps) = 0;
    virtual int setShowCursor(bool show) = 0;
    virtual int setClickHighlight(const KsClickHighlight *info) = 0;
    virtual int setCursorHighlight(const KsCursorHighlight *info) = 0;
    // The pixels, width and height of the camera picture delivered last; -1 when none.
    virtual int getCameraFrameInfo(void **data, int *width, int *height) = 0;
    virtual int setMaxDuration(int seconds) = 0;
    virtual int repaint() = 0;
    // The recording's tail: ends the sources, encodes every frame still queued, drains the
    // codec and returns once every packet was handed to the pool. Call it while the pool
    // still accepts packets (before its drain); stopRecord then only ends the recording.
    // 0, -402 when no recording runs.
    virtual int drain() = 0;
};

// A new video module, not yet initialised; freed with destory().
IKsModuleCamera *createKsModuleCamera();
