/*
 * Implements the camera booth over an IVideoDeviceProvider. Device lists come from the provider
 * and are cached; an open finds the entry's device, binds it and builds the graph by choosing,
 * setting and reading back a format. Capture then streams samples to the sink held at build time.
 * State moves through NoGraph, ObjectsCreated, Built and Running, and back through stopCapture and
 * closeCamera. The format and converter sit under m_formatLock because conversions run on the
 * streaming thread; the camera list and its caches sit under m_listLock.
 */
#include "KsBooth.h"

#include "IKsYUVDataCallBack.h"
#include "IVideoDevice.h"
#include "KsFormatChoice.h"
#include "KsYUVImage.h"
#include "SystemVideoDevices.h"

#include <QDebug>
#include <QThread>

#include <regex>
#include <string>

namespace {

// Renders a four-character code lowest byte first, with unprintable bytes shown as dots; used only
// in logs.
QString fourccText(uint32_t fourcc)
{
    QString s;
    for (int i = 0; i < 4; ++i) {
        const char c = char((fourcc >> (8 * i)) & 0xFF);
        s += (c >= 32 && c < 127) ? QChar(c) : QChar('.');
    }
    return s;
}

// The pattern is compiled anew for each name; a pattern that fails to compile matches nothing, so
// the lookup ends as no match.
bool searchName(const QString &pattern, const QString &name)
{
    try {
        const std::wregex re(pattern.toStdWString(), std::regex_constants::ECMAScript);
        return std::regex_search(name.toStdWString(), re);
    } catch (const std::regex_error &e) {
        qWarning() << "KsBooth::findDeviceByName"
                   << "bad pattern" << pattern << e.what();
        return false;
    }
}

// Marks an open in progress, so that camera lists answer from the cache meanwhile.
class OpeningMark
{
public:
    explicit OpeningMark(std::atomic<bool> &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Clears the flag on every return path of the open, failures included.
    ~OpeningMark() { m_flag = false; }
    OpeningMark(const OpeningMark &) = delete;
    OpeningMark &operator=(const OpeningMark &) = delete;

private:
    std::atomic<bool> &m_flag;
};

} // namespace

// Default construction owns a SystemVideoDevices provider; m_ownProvider is declared before
// m_provider, so the pointer is taken after the object exists.
KsBooth::KsBooth(QObject *parent)
    : QObject(parent)
    , m_ownProvider(std::make_unique<SystemVideoDevices>())
    , m_provider(m_ownProvider.get())
{ }

KsBooth::KsBooth(IVideoDeviceProvider *provider, QObject *parent)
    : QObject(parent)
    , m_provider(provider)
{ }

// Closing first stops any stream and drops the device before the members are destroyed.
KsBooth::~KsBooth()
{
    closeCamera();
}

QObject *KsBooth::getObject()
{
    return this;
}

void KsBooth::release()
{
    // The booth must have been created with new and must not be touched after this call.
    delete this;
}

int KsBooth::setYUVDataCallBack(IKsYUVDataCallBack *sink)
{
    // Takes effect at the next build, which copies it into m_graphSink for capture.
    m_sink = sink;
    return 0;
}

int KsBooth::setRequestedFormat(int width, int height)
{
    // Only the width reaches the format choice.
    m_requestedWidth = width;
    m_requestedHeight = height;
    return 0;
}

// ---- device lists and lookups

int KsBooth::enumerate(QVector<KsCameraEntry> *entries)
{
    // Returns -2 with an empty list when the provider has no devices, otherwise the count kept,
    // which is 0 when every device lacks a name or a path. Indexes number kept entries only:
    // skipping the second of three devices gives indexes 0 and 1.
    entries->clear();
    const std::vector<VideoDeviceInfo> devices = m_provider->listDevices();
    if (devices.empty())
        return -2;
    int index = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const VideoDeviceInfo &d = devices[i];
        if (d.name.isEmpty())
            continue;
        qDebug() << "KsBooth::getCameraList" << int(i) << "dev_path: " << d.path;
        if (d.path.isEmpty())
            continue;
        entries->append({ d.name, d.path, index++ });
    }
    return entries->size();
}

int KsBooth::getCameraList(QVector<KsCameraEntry> *entries)
{
    qDebug() << "KsBooth::getCameraList" << m_opening.load() << QThread::currentThreadId();
    if (!entries)
        return -1;
    std::lock_guard<std::mutex> lock(m_listLock);
    // While an open is in progress the cached list is returned without querying the provider;
    // otherwise the fresh list, even an empty one, replaces both caches.
    if (m_opening) {
        *entries = m_cachedEntries;
        return entries->size();
    }
    const int r = enumerate(entries);
    m_cachedEntries = *entries;
    m_cachedNames.clear();
    for (const KsCameraEntry &e : *entries)
        m_cachedNames.append(e.name);
    return r;
}

int KsBooth::getCameraList(QStringList *names)
{
    if (!names)
        return -1;
    QVector<KsCameraEntry> entries;
    // Fills the entry list first, which refreshes the name cache unless an open is in progress,
    // then copies the names under the lock again; a negative result passes through.
    const int r = getCameraList(&entries);
    std::lock_guard<std::mutex> lock(m_listLock);
    *names = m_cachedNames;
    return r < 0 ? r : names->size();
}

int KsBooth::findDeviceByPath(const QString &devicePath, QString *matchedPath)
{
    const std::vector<VideoDeviceInfo> devices = m_provider->listDevices();
    if (devices.empty())
        return -1;
    for (size_t i = 0; i < devices.size(); ++i) {
        qDebug() << "KsBooth::findDeviceByPath" << int(i) << "Dev name: " << devices[i].name;
        // Only an exact, non-empty path matches. With no match the first device's path is still
        // written out, but the 0 result marks it as no match.
        if (!devices[i].path.isEmpty() && devices[i].path == devicePath) {
            if (matchedPath)
                *matchedPath = devices[i].path;
            return 1;
        }
    }
    if (matchedPath)
        *matchedPath = devices.front().path;
    return 0;
}

int KsBooth::findDeviceByName(const QString &pattern, QString *matchedPath)
{
    qDebug() << "KsBooth::findDeviceByName"
             << "begin enum-camera-dev: " << pattern;
    const std::vector<VideoDeviceInfo> devices = m_provider->listDevices();
    if (devices.empty())
        return -1;
    for (size_t i = 0; i < devices.size(); ++i) {
        qDebug() << "KsBooth::findDeviceByName" << int(i) << "dev_path: " << devices[i].path;
        if (devices[i].path.isEmpty())
            continue;
        qDebug() << "KsBooth::findDeviceByName" << int(i) << "Dev name: " << devices[i].name;
        // Devices without a path are skipped, and the first name the pattern finds wins, so a
        // pattern such as Cam picks the first camera whose name contains it.
        if (searchName(pattern, devices[i].name)) {
            if (matchedPath)
                *matchedPath = devices[i].path;
            return 1;
        }
    }
    if (matchedPath)
        *matchedPath = devices.front().path;
    return 0;
}

// ---- opening

int KsBooth::createGraphObjects()
{
    // Returns 1, not an error, when objects already exist, and the open goes on over them.
    if (m_state != NoGraph)
        return 1;
    m_cameraName.clear();
    m_state = ObjectsCreated;
    return 0;
}

// 0, -3 when the device cannot be opened, -10 when it is busy.
int KsBooth::bindDevice(const QString &path)
{
    std::unique_ptr<IVideoDevice> device;
    const VideoResult r = m_provider->open(path, &device);
    if (r != VideoResult::Ok || !device) {
        qWarning() << "KsBooth::bindDevice" << path << "open failed" << int(r);
        // Every failure other than Busy is reported as -3.
        return r == VideoResult::Busy ? -10 : -3;
    }
    m_device = std::move(device);
    return 0;
}

int KsBooth::openCamera(const KsCameraEntry *entry)
{
    if (!entry)
        return -1;
    // A booth that holds a built graph keeps it: opening over it would drop a device in use.
    if (m_state == Running || m_state == Built)
        return -1;
    const OpeningMark mark(m_opening);
    if (createGraphObjects() < 0)
        return -1;
    QString path;
    // Requires an exact path match; a missing device gives -1 rather than the first device.
    if (findDeviceByPath(entry->devicePath, &path) != 1)
        return -1;
    const int bound = bindDevice(path);
    // Busy stays -10; any other bind failure becomes -1.
    if (bound != 0)
        return bound == -10 ? -10 : -1;
    m_cameraName = entry->name;
    return buildGraph();
}

int KsBooth::openCameraReadingProcAmp(const QString *name)
{
    // Every open by name reads the device defaults for all three picture controls, replacing
    // readDefault choices made earlier.
    m_brightness.readDefault = true;
    m_contrast.readDefault = true;
    m_saturation.readDefault = true;
    if (!name || m_state == Running || m_state == Built)
        return -1;
    const OpeningMark mark(m_opening);
    const int created = createGraphObjects();
    if (created < 0)
        return created;
    QString path;
    // No matching name gives -3; a bind failure passes -3 or -10 through unchanged.
    if (findDeviceByName(*name, &path) != 1)
        return -3;
    const int bound = bindDevice(path);
    if (bound != 0)
        return bound;
    m_cameraName = *name;
    return buildGraph();
}

int KsBooth::buildGraph()
{
    // A second build without a new open fails here, because the state is already Built.
    if (m_state != ObjectsCreated || !m_device)
        return -1;
    std::vector<VideoFormat> formats;
    if (m_device->formats(&formats) != VideoResult::Ok || formats.empty()) {
        qWarning() << "KsBooth::buildGraph"
                   << "no capture formats";
        return -1;
    }
    qDebug() << "KsBooth::buildGraph"
             << "capture-pin OK:  streamconfig  " << int(formats.size());

    // formats is non-empty here and choose returns an index inside it.
    const VideoFormat &chosen = formats[size_t(KsFormatChoice::choose(formats, m_requestedWidth))];
    const VideoResult set = m_device->setFormat(chosen);
    // A refused format is only logged; the build goes on and reads back the format the device
    // actually uses.
    if (set != VideoResult::Ok)
        qWarning() << "KsBooth::buildGraph"
                   << "format refused:" << -12 << int(set);

    const VideoResult prepared = m_device->prepare();
    if (prepared != VideoResult::Ok) {
        qWarning() << "KsBooth::buildGraph"
                   << "renderstream: mt_video failed!" << int(prepared) << QThread::currentThreadId();
        return -10;
    }
    VideoFormat actual;
    // When the device cannot report its format, the chosen one is assumed.
    if (m_device->currentFormat(&actual) != VideoResult::Ok)
        actual = chosen;
    if (!actual.sameLayout(chosen))
        qDebug() << "KsBooth::buildGraph"
                 << "Cam_Video_Format changed on render!";
    takeCurrentFormat(actual);
    // Fixes the sink for the coming capture; later setYUVDataCallBack calls wait for the next
    // build.
    m_graphSink = m_sink;
    m_state = Built;
    return 0;
}

void KsBooth::takeCurrentFormat(const VideoFormat &format)
{
    std::lock_guard<std::mutex> lock(m_formatLock);
    m_width = format.width;
    // Height is stored positive; topDown carries the orientation instead.
    m_height = std::abs(format.height);
    m_fourcc = format.fourcc;
    m_bottomUp = !format.topDown;
    m_fps = format.fps();
    m_formatJson
        = QJsonObject { { "width", m_width }, { "height", m_height }, { "fps", m_fps }, { "format", int(m_fourcc) } };
    // The exact rate as a fraction, so that 29.97 fps keeps an exact time base downstream.
    if (format.intervalNum && format.intervalDen) {
        // The interval is the time per frame, so its fraction is inverted: an interval of
        // 1001/30000 becomes fpsNum 30000 and fpsDen 1001.
        m_formatJson.insert("fpsNum", qint64(format.intervalDen));
        m_formatJson.insert("fpsDen", qint64(format.intervalNum));
    }
    qDebug() << "KsBooth::takeCurrentFormat"
             << "video_format changed detail: " << fourccText(m_fourcc) << m_width << m_height;
    // The converter is resized under the same lock that conversions take, so a frame never meets
    // half-updated sizes.
    m_converter.setFormat(m_width, m_height, m_fourcc, m_bottomUp);
    m_formatSet = true;
}

int KsBooth::getCurrentFormat(QJsonObject *format)
{
    std::lock_guard<std::mutex> lock(m_formatLock);
    // Returns -1 until a build has taken a format.
    if (!m_formatSet || !format)
        return -1;
    *format = m_formatJson;
    return 0;
}

// ---- conversion

int KsBooth::convertFrameRaw(const uchar *data, const int *length, uchar *out)
{
    std::lock_guard<std::mutex> lock(m_formatLock);
    // Returns -1 before any format and -11 for a null length; otherwise the converter's byte count
    // or -11.
    if (!m_formatSet)
        return -1;
    if (!length)
        return -11;
    return m_converter.convertRaw(data, *length, out);
}

int KsBooth::convertFrame(const uchar *data, const int *length, KsYUVImage *image)
{
    std::lock_guard<std::mutex> lock(m_formatLock);
    if (!m_formatSet || !image)
        return -1;
    if (!length)
        return -11;
    // Rotation is the degrees set by setRotation, read atomically.
    return m_converter.convertInto(data, *length, *image, m_rotation);
}

int KsBooth::setRotation(const unsigned *code)
{
    const unsigned c = code ? *code : 0;
    // Codes 1, 2 and 3 give 90, 180 and 270 degrees; a null pointer or any other code means no
    // rotation.
    m_rotation = c == 1 ? 90 : c == 2 ? 180 : c == 3 ? 270 : 0;
    return 0;
}

// ---- running

int KsBooth::startCapture()
{
    if (m_state != Built || !m_device)
        return -1;
    // The sink pointer is copied into the frame callback, so sink changes never reach a running
    // stream.
    IKsYUVDataCallBack *sink = m_graphSink;
    const VideoResult r = m_device->start(
        [sink](const uint8_t *data, int length) {
            if (sink)
                sink->onYUVData(data, length);
        },
        [this](int code) { onGraphEvent(&code); });
    if (r != VideoResult::Ok) {
        // A failed start is undone with stop; the state stays Built, so startCapture can be tried
        // again.
        m_device->stop();
        qWarning() << QStringLiteral("KsBooth>>>>pMC->Run() %1").arg(int(r), 0, 16);
        return -11;
    }
    m_state = Running;
    m_capturing = true;
    return 0;
}

int KsBooth::stopCapture()
{
    if (m_state != Running)
        return 1;
    if (!m_device)
        return -2;
    // If the device will not stop, the state stays Running and -5 is returned.
    if (m_device->stop() != VideoResult::Ok)
        return -5;
    m_state = Built;
    m_capturing = false;
    return 0;
}

bool KsBooth::isCapturing()
{
    return m_capturing;
}

void KsBooth::onGraphEvent(const int *code)
{
    // Streaming ended by itself (device lost); the video module's watchdog reports it.
    qDebug() << "KsBooth::onGraphEvent" << (code ? *code : 0);
}

int KsBooth::closeCamera()
{
    if (m_state == NoGraph)
        return 1;
    // A running stream is stopped through stopCapture first; the device is then stopped again and
    // released, whatever that returned.
    if (m_state == Running)
        stopCapture();
    if (m_device)
        m_device->stop();
    m_device.reset();
    m_state = NoGraph;
    m_capturing = false;
    return 0;
}

// ---- picture settings

int KsBooth::setBrightness(int percent, bool readDefault)
{
    // Stores the value and pushes all three settings to the device at once; with no device bound
    // the values are only kept.
    m_brightness = { percent, readDefault };
    applyPictureSettings();
    return 0;
}

int KsBooth::setContrast(int percent, bool readDefault)
{
    m_contrast = { percent, readDefault };
    applyPictureSettings();
    return 0;
}

int KsBooth::setSaturation(int percent, bool readDefault)
{
    m_saturation = { percent, readDefault };
    applyPictureSettings();
    return 0;
}

int KsBooth::getBrightness()
{
    // Reports the stored percent, which a default read in applyPictureSettings may have replaced.
    return m_brightness.percent;
}

int KsBooth::getContrast()
{
    return m_contrast.percent;
}

int KsBooth::getSaturation()
{
    return m_saturation.percent;
}

void KsBooth::applyPictureSettings()
{
    if (!m_device)
        return;
    const struct
    {
        VideoControl control;
        PictureSetting *setting;
    } items[] = { { VideoControl::Brightness, &m_brightness }, { VideoControl::Contrast, &m_contrast },
        { VideoControl::Saturation, &m_saturation } };
    for (const auto &item : items) {
        VideoControlRange range;
        // A control the device does not report is skipped and keeps its stored percent.
        if (m_device->queryControl(item.control, &range) != VideoResult::Ok)
            continue;
        const int span = range.maximum - range.minimum;
        if (item.setting->readDefault) {
            // The device default is written and turned back into a stored percent; for a range of
            // 0 to 255 with default 128 that gives 128 * 100 / 255 = 50.
            m_device->setControl(item.control, range.defaultValue);
            // A control with a single value has no percentage to speak of.
            if (span <= 0)
                item.setting->percent = 0;
            else if (range.defaultValue >= 1)
                item.setting->percent = int(int64_t(range.defaultValue) * 100 / span);
            else
                item.setting->percent = int((int64_t(range.defaultValue) - range.minimum) * 100 / span);
        } else {
            // The percent maps linearly onto the range, widened to 64 bits first: 50 percent of 0
            // to 255 gives 0 + 255 * 50 / 100 = 127.
            m_device->setControl(item.control, int(range.minimum + int64_t(span) * item.setting->percent / 100));
        }
    }
}
