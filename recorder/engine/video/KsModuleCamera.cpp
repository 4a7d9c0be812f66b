/*
 * Builds the video module's parts on init and drives them through preview, recording, drain and
 * teardown. Every part shares m_pipe: its camera, screen and display queues carry pre-allocated
 * frame records, and it also holds the clock, stop event, pool, callback and error state. init
 * must come first, as most calls return NOT_INITED or do nothing without the parts. A recording
 * stops by draining: the sources stop, a pending snapshot is flushed, the camera tail is awaited
 * and the encoder drains, all before the stop event closes the queues.
 */
#include "KsModuleCamera.h"

#include "CManualResetEvent.h"
#include "IKsBooth.h"
#include "IScreenAPI.h"
#include "KsBooth.h"
#include "KsCamData.h"
#include "KsCamDisplay.h"
#include "KsCamEncoder.h"
#include "KsClickHighlight.h"
#include "KsCursorHighlight.h"
#include "KsFrameRecord.h"
#include "KsGeneralErrors.h"
#include "KsScreenData.h"
#include "KsSnapshot.h"

#include <QColor>
#include <QDebug>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <chrono>
#include <thread>

namespace {

// A repaint is asked for on the GUI thread: never wait long for a free record there.
constexpr int kRepaintWaitMs = 100;

} // namespace

KsModuleCamera::Deps KsModuleCamera::Deps::real()
{
    Deps deps;
    deps.createScreen = [] { return createScreenCapture(); };
    deps.createBooth = []() -> IKsBooth * { return new KsBooth(); };
    return deps;
}

// The caller frees the module through destory(), which deletes it.
IKsModuleCamera *createKsModuleCamera()
{
    return new KsModuleCamera();
}

KsModuleCamera::KsModuleCamera()
    : KsModuleCamera(Deps::real())
{ }

KsModuleCamera::KsModuleCamera(Deps deps)
    : m_deps(std::move(deps))
{ }

// Preview is stopped first because stopPreview drains a running recording while the queues are
// still open. stopRecord then covers a recording without preview, and only after that are the
// parts torn down.
KsModuleCamera::~KsModuleCamera()
{
    if (m_previewRunning)
        stopPreview();
    if (m_recording)
        stopRecord();
    destroyParts();
}

// Order matters here. Each capture source is stopped before the object receiving its callbacks is
// reset. The records go last, once every part that takes them from the queues has been reset.
void KsModuleCamera::destroyParts()
{
    // Ends every wait on the queues, so no capture thread stays blocked in a sink.
    m_pipe.stopEvent().set();
    if (m_display)
        m_display->stop();
    m_display.reset();
    if (m_booth) {
        m_booth->closeCamera();
        m_booth->release();
        m_booth = nullptr;
    }
    m_camData.reset();
    m_encoder.reset();
    if (m_screen) {
        m_screen->stop();
        m_screen->release();
        m_screen = nullptr;
    }
    m_screenData.reset();
    m_snapshot.reset();
    m_records.clear();
}

// A second call returns ALREADY. The return value is the encoder's init code, and the module
// counts as initialised even when that code is negative.
int KsModuleCamera::init(IKsMediaTime *clock)
{
    qDebug() << "KsModuleCamera::init"
             << "  enter";
    if (m_initialised)
        return KsGeneralErrors::ALREADY;
    m_clock = clock;
    m_pipe.clock = clock;
    m_pipe.stopEvent().reset();
    // m_records owns 2 x kQueueCapacity records, and the queues hold raw pointers to them. With a
    // capacity of 4, records 0 to 3 start free in the camera queue and records 4 to 7 in the
    // screen queue.
    for (int i = 0; i < 2 * KsVideoPipe::kQueueCapacity; ++i) {
        m_records.push_back(std::make_unique<KsFrameRecord>());
        CPoolQueue &queue = i < KsVideoPipe::kQueueCapacity ? m_pipe.cameraQueue : m_pipe.screenQueue;
        queue.putFree(m_records.back().get());
    }
    // The snapshot is built before the data sources, because they keep a reference to it.
    m_snapshot = std::make_unique<KsSnapshot>(m_pipe);

    if (m_screen)
        m_screen->release();
    // Without a screen factory or a screen, m_screenData stays null, and the screen recording
    // types start no screen capture.
    m_screen = m_deps.createScreen ? m_deps.createScreen() : nullptr;
    if (m_screen) {
        m_screen->init(0);
        m_screenData = std::make_unique<KsScreenData>(m_pipe, m_screen, *m_snapshot);
        m_screen->setCallBack(m_screenData.get());
    }

    m_booth = m_deps.createBooth ? m_deps.createBooth() : nullptr;
    m_camData = std::make_unique<KsCamData>(m_pipe, m_booth, *m_snapshot);
    m_encoder = std::make_unique<KsCamEncoder>(m_pipe);
    m_display = std::make_unique<KsCamDisplay>(m_pipe, m_deps.watchdogClock);
    m_display->init();

    const int rc = m_encoder->init();
    qDebug() << "CamEncoder init return: " << rc;
    m_initialised = true;
    // Applies kQualityHighKbps to the new encoder and stores type 0, whatever was stored before.
    setQualityType(0, true);
    // The camera callback is set last, once the camera data object it points at exists.
    if (m_booth)
        m_booth->setYUVDataCallBack(m_camData.get());
    return rc;
}

// Type 0 or 1 records the screen; type 2 takes snapshots from the camera instead. The screen start
// result is only logged. A failed encoder start undoes the screen start and leaves the module not
// recording.
int KsModuleCamera::startRecord(int type)
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (m_recording)
        return KsGeneralErrors::ALREADY;
    m_pipe.clearError();
    m_snapshot->clear();
    m_pipe.stopEvent().reset();
    const bool screenSource = type == 0 || type == 1;
    if (screenSource && m_screenData) {
        m_screenData->start();
        const int screenRc = m_screen->start();
        qDebug() << "startRecord:  start screencap return: " << screenRc;
    }
    m_paused = false;
    const int rc = m_encoder->start(type);
    qDebug() << "startRecord: Encoder start return: " << rc;
    if (rc < 0) {
        if (screenSource && m_screenData) {
            m_screenData->setEnabled(false);
            m_screen->stop();
        }
        return rc;
    }
    m_camData->startRecording();
    if (m_screenData)
        m_screenData->setSnapshotSource(type != 2);
    m_camData->setSnapshotSource(type == 2);
    m_recordType = type;
    m_recording = true;
    // m_drained is cleared so that the coming stop drains this recording.
    m_drained = false;
    return rc;
}

// This is a toggle and is not checked against recording, so calling it again resumes. Each part is
// told the new state, while the screen flips its own pause.
int KsModuleCamera::pauseRecord()
{
    m_paused = !m_paused;
    if (m_camData)
        m_camData->setPaused(m_paused);
    if (m_encoder)
        m_encoder->setPaused(m_paused);
    if (m_screen)
        m_screen->switchPause();
    return KsGeneralErrors::OK;
}

void KsModuleCamera::stopSources()
{
    // The screen data is disabled before the stop, so frames still arriving during the stop are
    // ignored.
    if ((m_recordType == 0 || m_recordType == 1) && m_screenData) {
        m_screenData->setEnabled(false);
        // The encoder still runs, so a capture thread waiting for a record gets one.
        const int rc = m_screen->stop();
        qDebug() << "stopRecord:  stop screencap return: " << rc;
    }
    m_camData->stopRecording();
}

void KsModuleCamera::waitForCameraTail()
{
    // Only a camera recording with a running display thread has a tail to wait for. The loop polls
    // every millisecond until the passed count reaches the queued count or kTailWaitMs (1000 ms)
    // runs out, and it goes on either way.
    if (m_recordType != 2 || !m_display->isRunning())
        return;
    using namespace std::chrono;
    const auto limit = steady_clock::now() + milliseconds(kTailWaitMs);
    while (m_pipe.encodeRecordsPassed < m_pipe.encodeRecordsQueued && steady_clock::now() < limit)
        std::this_thread::sleep_for(milliseconds(1));
}

int KsModuleCamera::drain()
{
    if (!m_recording)
        return KsGeneralErrors::NOT_RUNNING;
    // Runs once per recording. A second call before stopRecord returns OK without touching the
    // encoder, so the first call's encoder code is not returned again.
    if (m_drained)
        return KsGeneralErrors::OK;
    stopSources();
    // A snapshot taken from the last frames reaches the pool before the pool's own drain.
    m_snapshot->flush();
    // The frames of the tail must not be given up for new preview samples meanwhile.
    m_camData->setDraining(true);
    waitForCameraTail();
    const int rc = m_encoder->drain();
    m_camData->setDraining(false);
    m_drained = true;
    qDebug() << "stopRecord: Encoder stop return: " << rc;
    // A negative encoder code is passed on; any other result becomes OK.
    return rc < 0 ? rc : KsGeneralErrors::OK;
}

int KsModuleCamera::stopRecord()
{
    if (!m_recording)
        return KsGeneralErrors::NOT_RUNNING;
    // After an explicit drain() this drains nothing more and returns OK. The flags are reset so
    // the next startRecord can record again.
    const int rc = drain();
    m_recording = false;
    m_drained = false;
    return rc;
}

// Deletes the object, so the caller's pointer must not be used once OK comes back. Before init,
// nothing is deleted.
int KsModuleCamera::destory()
{
    qDebug() << "KsModuleCamera::destory"
             << "  enter";
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    delete this;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::config(int kind, int value)
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    // Only kind 1 is handled: it passes value to the encoder the way setQualityType passes its
    // kbit/s. Other kinds return OK and change nothing.
    if (kind == 1)
        m_encoder->Screen_codec_Par(value, -1);
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setPoolModule(IKsModulePoolMgr *pool)
{
    qDebug() << "KsModuleCamera::setPoolModule"
             << "  enter";
    // Refused while preview runs, like the callback and the background below, so each can only be
    // changed while preview is stopped.
    if (m_previewRunning)
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    m_pipe.pool = pool;
    return KsGeneralErrors::OK;
}

IKsModulePoolMgr *KsModuleCamera::getPoolModule()
{
    return m_pipe.pool;
}

int KsModuleCamera::registerCallback(ICallBack *callback)
{
    if (m_previewRunning)
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    m_pipe.callback = callback;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setPreviewBackground(quintptr window, const QColor &colour)
{
    if (m_previewRunning)
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    // The window and colour are only stored here; startPreview and refreshPreview hand them to the
    // display. For example, red 0x12, green 0x34 and blue 0x56 pack to 0x563412.
    m_window = window;
    // 0x00BBGGRR, red in the low byte.
    m_colour
        = (unsigned long)(colour.red()) | (unsigned long)(colour.green()) << 8 | (unsigned long)(colour.blue()) << 16;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setCamera(const KsCameraEntry *camera)
{
    // A null camera keeps the previous selection. The copy is what the next prepareStart opens.
    if (camera)
        m_camera = *camera;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setDefaultCamera(const wchar_t *name)
{
    // A null name clears the default, and prepareStart then falls back to the pattern that matches
    // any camera.
    m_defaultCamera = name ? QString::fromWCharArray(name) : QString();
    return KsGeneralErrors::OK;
}

bool KsModuleCamera::hasCamera(const KsCameraEntry *camera)
{
    // Matches on device path only. A failed or empty listing counts as absent.
    if (!camera || !m_booth)
        return false;
    QVector<KsCameraEntry> entries;
    if (m_booth->getCameraList(&entries) <= 0)
        return false;
    for (const KsCameraEntry &entry : entries) {
        if (entry.devicePath == camera->devicePath)
            return true;
    }
    return false;
}

QString KsModuleCamera::cameraPattern(const wchar_t *name) const
{
    // Precedence is a non-empty name, then the default, then ".*", which matches every name.
    const QString given = name ? QString::fromWCharArray(name) : QString();
    if (!given.isEmpty())
        return given;
    return m_defaultCamera.isEmpty() ? QStringLiteral(".*") : m_defaultCamera;
}

bool KsModuleCamera::isCameraPresent(const wchar_t *name)
{
    if (!m_booth)
        return false;
    // The name is a regular expression matched anywhere in each camera name, not anchored: "Cam"
    // matches "USB Camera". An invalid pattern reports no camera.
    const QRegularExpression pattern(cameraPattern(name));
    if (!pattern.isValid())
        return false;
    QStringList names;
    if (m_booth->getCameraList(&names) <= 0)
        return false;
    for (const QString &camera : names) {
        if (pattern.match(camera).hasMatch())
            return true;
    }
    return false;
}

int KsModuleCamera::prepareStart()
{
    // This runs before the early returns, so even a refused call leaves a default pattern set.
    if (m_defaultCamera.isEmpty())
        m_defaultCamera = QStringLiteral(".*");
    if (m_cameraOpen)
        return KsGeneralErrors::ALREADY;
    if (!m_booth)
        return KsGeneralErrors::DEVICE_FAILURE;
    const int rc = m_booth->openCamera(&m_camera);
    if (rc < 0) {
        qWarning() << "Cam booth-open return: " << rc;
        // Booth code -10 maps to a retryable error, and every other failure maps to
        // DEVICE_FAILURE. On success, the booth's own non-negative code comes back.
        return rc == -10 ? KsGeneralErrors::DEVICE_MAY_RETRY : KsGeneralErrors::DEVICE_FAILURE;
    }
    m_cameraOpen = true;
    return rc;
}

int KsModuleCamera::getCameraSize(QSize *size)
{
    if (!m_cameraOpen || !m_booth)
        return -1;
    QJsonObject format;
    const int rc = m_booth->getCurrentFormat(&format);
    if (rc < 0)
        return rc;
    if (size)
        *size = QSize(format.value("width").toInt(), format.value("height").toInt());
    return KsGeneralErrors::OK;
}

int KsModuleCamera::clipImage()
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (!m_previewRunning && !m_recording)
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    // Only raises the request; whichever source is marked as snapshot source takes the picture
    // from a later frame.
    m_snapshot->request();
    return KsGeneralErrors::OK;
}

int KsModuleCamera::getCameraNameList(QStringList *names)
{
    if (!m_booth)
        return KsGeneralErrors::NOT_INITED;
    return m_booth->getCameraList(names);
}

int KsModuleCamera::getCameraFullNameList(QVector<KsCameraEntry> *entries)
{
    if (!m_booth)
        return KsGeneralErrors::NOT_INITED;
    return m_booth->getCameraList(entries);
}

int KsModuleCamera::refreshPreview()
{
    if (!m_display)
        return KsGeneralErrors::NOT_INITED;
    // Reapplies the stored window and colour and starts the display, whether or not preview is
    // running.
    m_display->setTarget(m_window, m_colour);
    return m_display->start();
}

int KsModuleCamera::startPreview(IKsMediaTime *clock)
{
    qDebug() << "KsModuleCamera::startPreview"
             << "  enter";
    if (!m_initialised) {
        qWarning() << "KsModuleCamera::startPreview"
                   << "  err: not inited. ";
        return KsGeneralErrors::NOT_INITED;
    }
    if (m_previewRunning)
        return KsGeneralErrors::ALREADY;
    // A null clock keeps the one given to init.
    if (clock) {
        m_clock = clock;
        m_pipe.clock = clock;
    }
    m_pipe.clearError();
    m_snapshot->clear();
    m_pipe.stopEvent().reset();
    // The display starts before the camera opens, so a failed open goes through stopPreview to
    // stop it again.
    m_camData->reset();
    m_display->setTarget(m_window, m_colour);
    m_display->start();
    const int prepared = prepareStart();
    if (prepared < 0) {
        qWarning() << " booth_prepareStart failed, auto close....: " << prepared;
        stopPreview();
        return prepared;
    }
    const int rc = m_booth->startCapture();
    qDebug() << " booth_startPreview return: " << rc;
    // Only a non-negative capture start marks preview as running; the code is returned either way.
    m_previewRunning = rc >= 0;
    return rc;
}

int KsModuleCamera::stopPreview()
{
    qDebug() << "KsModuleCamera::stopPreview"
             << "  enter";
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    // The recording's tail goes through the queues, which the stop event closes.
    if (m_recording)
        drain();
    // Set only after the drain above, so the queues close once the recording's tail has passed.
    m_pipe.stopEvent().set();
    if (m_booth) {
        m_booth->stopCapture();
        m_booth->closeCamera();
    }
    m_display->stop();
    // The recording was already drained above, so this only clears its flags. Without a recording,
    // its NOT_RUNNING result is ignored.
    stopRecord();
    m_cameraOpen = false;
    m_previewRunning = false;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setQualityType(int type, bool force)
{
    // force stores the type before anything else, even without an encoder. Without force, an
    // unchanged type returns ALREADY. Type 0 sets kQualityHighKbps (4000), type 1 sets
    // kQualityLowKbps (2000), and any other type sets nothing.
    if (force)
        m_qualityType = type;
    else if (type == m_qualityType)
        return KsGeneralErrors::ALREADY;
    if (!m_encoder)
        return KsGeneralErrors::NOT_INITED;
    if (type == 0)
        m_encoder->Screen_codec_Par(kQualityHighKbps, -1);
    else if (type == 1)
        m_encoder->Screen_codec_Par(kQualityLowKbps, -1);
    return KsGeneralErrors::OK;
}

int KsModuleCamera::encoderBitRateKbps() const
{
    // Returns 0 before init.
    return m_encoder ? m_encoder->pendingBitRateKbps() : 0;
}

int KsModuleCamera::setCaptureRect(const QRect *rect)
{
    if (!m_screen)
        return KsGeneralErrors::NOT_INITED;
    RECT r {};
    if (rect)
        r = RECT { rect->left(), rect->top(), rect->left() + rect->width(), rect->top() + rect->height() };
    m_screen->setCaptureRect(&r);
    qDebug() << "[KsModuleCamera_setCaptureRect] " << r.left << r.top << r.right << r.bottom;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::getCaptureRect(QRect *rect)
{
    if (!m_screen)
        return KsGeneralErrors::NOT_INITED;
    RECT r {};
    m_screen->getCaptureRect(&r);
    if (rect)
        *rect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    qDebug() << "[KsModuleCamera_getCaptureRect] " << r.left << r.top << r.right << r.bottom;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setFrameRate(const float *fps)
{
    if (!m_screen)
        return KsGeneralErrors::NOT_INITED;
    // A null fps changes nothing and still returns OK.
    if (fps)
        m_screen->setFrameRate(*fps);
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setShowCursor(bool show)
{
    if (!m_screen)
        return KsGeneralErrors::NOT_INITED;
    m_screen->setShowCursor(show);
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setClickHighlight(const KsClickHighlight *info)
{
    if (!m_screen)
        return KsGeneralErrors::NOT_INITED;
    if (!info)
        return KsGeneralErrors::INVALID_POINTER;
    // QColor::rgba packs each colour as 0xAARRGGBB, cast to int32_t for the capture's struct.
    const ClickHighlightInfo converted { info->mode, info->outerDiameter, info->innerDiameter,
        int32_t(info->leftColour.rgba()), int32_t(info->rightColour.rgba()) };
    m_screen->setClickHighlight(&converted);
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setCursorHighlight(const KsCursorHighlight *info)
{
    if (!m_screen)
        return KsGeneralErrors::NOT_INITED;
    if (!info)
        return KsGeneralErrors::INVALID_POINTER;
    const CursorHighlightInfo converted { info->mode, info->diameter, int32_t(info->colour.rgba()) };
    m_screen->setCursorHighlight(&converted);
    return KsGeneralErrors::OK;
}

int KsModuleCamera::getCameraFrameInfo(void **data, int *width, int *height)
{
    // The pointer handed out points into a frame of the recent-frames ring, and the local handle
    // ends here. A caller that keeps the pixels calls KsCameraFrame::find on the pointer.
    const KsCameraFrame frame = m_camData ? m_camData->lastFrame() : KsCameraFrame();
    if (frame.isNull())
        return -1;
    if (data)
        *data = const_cast<uchar *>(frame.data());
    if (width)
        *width = frame.width();
    if (height)
        *height = frame.height();
    return KsGeneralErrors::OK;
}

int KsModuleCamera::setMaxDuration(int seconds)
{
    // Only stored in the pipe, for the parts that read it.
    m_pipe.maxDurationSec = seconds;
    return KsGeneralErrors::OK;
}

int KsModuleCamera::repaint()
{
    qDebug() << "KsModuleCamera::repaint"
             << "  enter";
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    // Waits at most kRepaintWaitMs (100 ms) for a free camera record. If none comes, nothing is
    // repainted and OK still comes back. The record goes straight to the display queue, marked as
    // a repaint and kept out of the encoder.
    if (auto *record = static_cast<KsFrameRecord *>(m_pipe.cameraQueue.takeFree(kRepaintWaitMs))) {
        record->repaintMarker = 1;
        record->toEncode = false;
        m_pipe.displayQueue.putFilled(record);
    }
    return KsGeneralErrors::OK;
}
