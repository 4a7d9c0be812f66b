/*
 * Opens one capture device, streams its best native format and turns each delivered sample into
 * frames that clients read in two ways. onSample runs on the device's thread and keeps only the
 * newest sample. sampleRun decodes that sample into the spare texture, swaps it in as the current
 * frame, copies it to the shared texture and publishes the shared texture's handle. readRun
 * consumes the request counter raised by signalReader: it converts the current frame to BGRX,
 * stages it, packs it into the frame block and releases the named semaphore. open looks up the id
 * stored by makeSharedNames, so makeSharedNames must come first.
 */
#include "TUsbCamera.h"

#include "CameraDevices.h"
#include "FrameResults.h"
#include "IVideoDevice.h"
#include "IVideoDeviceProvider.h"
#include "ServiceLog.h"
#include "SharedNames.h"
#include "TNamedSemaphore.h"
#include "TSharedFrameBlock.h"
#include "TSharedTexture.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <pthread.h>

namespace {

// The pause of sampleRun between passes, as the capture loop has always had it.
constexpr auto kPassPause = std::chrono::milliseconds(10);
// How long sampleRun waits for a sample before it looks at its stop flag again: a silent
// device must never hold up stopRead.
constexpr auto kSampleWait = std::chrono::milliseconds(200);
// Limit on pending frame requests. signalReader drops calls beyond it, so a client that signals
// faster than readRun answers cannot grow the counter without bound.
constexpr int kMaxRequests = 10000;

// One candidate in findNativeType: its position in the device's list, its pixel count and whole
// frame rate for sorting, and its fourcc for the raw-before-compressed passes.
struct NativeType
{
    int index;
    int64_t pixels;
    int64_t fps;
    uint32_t fourcc;
};

bool isRaw(uint32_t fourcc)
{
    return fourcc == kFourccYuy2 || fourcc == kFourccNv12;
}

bool isCompressed(uint32_t fourcc)
{
    return fourcc == kFourccMjpg || fourcc == FrameDecoder::kFourccH264;
}

} // namespace

// The constructor starts the count at 1 and QueryInterface adds one more. The Release below
// therefore leaves only the reference handed to the caller.
IUSBCamera *TUsbCamera::create(std::shared_ptr<IVideoDeviceProvider> provider)
{
    TUsbCamera *camera = new TUsbCamera(std::move(provider));
    IUSBCamera *result = nullptr;
    camera->QueryInterface(kIidIUSBCamera, reinterpret_cast<void **>(&result));
    camera->Release(); // the query's reference is the caller's
    return result;
}

TUsbCamera::TUsbCamera(std::shared_ptr<IVideoDeviceProvider> provider)
    : m_provider(std::move(provider))
{ }

// Both threads are joined first, so neither of them touches the device, the semaphore or the block
// while these are torn down.
TUsbCamera::~TUsbCamera()
{
    stopRead();
    {
        std::lock_guard<std::mutex> lock(m_readerMutex);
        // Stops streaming and unclaims the device for whoever opens it next.
        m_device.reset();
    }
    m_frameSemaphore.reset();
    m_block.close();
}

int TUsbCamera::findNativeType(const std::vector<VideoFormat> &formats)
{
    std::vector<NativeType> records;
    for (size_t i = 0; i < formats.size(); ++i) {
        const VideoFormat &f = formats[i];
        // The interval is seconds per frame; a zero part counts as 1, as a zero rate
        // denominator does.
        const int64_t num = f.intervalNum ? f.intervalNum : 1;
        const int64_t den = f.intervalDen ? f.intervalDen : 1;
        // The rate is den / num in integer division. An interval of 1/30 gives 30; an interval of
        // 1001/30000 gives 29.
        records.push_back({ int(i), int64_t(f.width) * int64_t(f.height), den / num, f.fourcc });
    }
    if (records.empty())
        return -1;
    // stable_sort keeps the device's order among entries of equal size and rate. Example:
    // 1920x1080 MJPG at 30, 1920x1080 YUY2 at 5 and 1280x720 YUY2 at 30 sort in that order. The
    // largest size is then 2073600 pixels, and the raw pass returns the YUY2 1920x1080 index
    // despite its lower rate.
    std::stable_sort(records.begin(), records.end(), [](const NativeType &a, const NativeType &b) {
        return a.pixels != b.pixels ? a.pixels > b.pixels : a.fps > b.fps;
    });
    const int64_t largest = records.front().pixels;
    for (const NativeType &r : records)
        if (r.pixels == largest && isRaw(r.fourcc))
            return r.index;
    for (const NativeType &r : records)
        if (r.pixels == largest && isCompressed(r.fourcc))
            return r.index;
    // Only the largest size is eligible. If that size comes only in fourccs other than these four,
    // nothing is chosen, even when smaller raw formats exist.
    return -1;
}

int32_t TUsbCamera::QueryInterface(const UsbGuid &iid, void **object)
{
    // A null out-pointer gives kPointer. An unknown interface gives kNoInterface and clears
    // *object.
    if (!object)
        return UsbStatus::kPointer;
    // Both interfaces return the same pointer and add a reference, which the caller must Release.
    if (iid == kIidIUnknown || iid == kIidIUSBCamera) {
        *object = static_cast<IUSBCamera *>(this);
        AddRef();
        return UsbStatus::kOk;
    }
    *object = nullptr;
    return UsbStatus::kNoInterface;
}

uint32_t TUsbCamera::AddRef()
{
    return ++m_refCount;
}

uint32_t TUsbCamera::Release()
{
    // The atomic decrement gives the new count, so only the caller that brings it to 0 deletes the
    // object. After the delete, only the local copy of the count is used.
    const uint32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

int32_t TUsbCamera::setDeviceManager(std::shared_ptr<FrameDeviceManager> manager)
{
    // The manager is only stored. The copier is initialised under the texture lock because
    // processSample and answerRequest use it under that lock.
    m_deviceManager = std::move(manager);
    std::lock_guard<std::recursive_mutex> lock(m_textureLock);
    return m_imgProcessor.initialise() == FrameResult::kOk ? UsbStatus::kOk : UsbStatus::kFail;
}

int32_t TUsbCamera::startRead()
{
    // A second call while the threads exist does nothing. m_bStop is cleared before the threads
    // start, so neither exits on its first check.
    if (m_sampleThread.joinable() || m_readThread.joinable())
        return UsbStatus::kOk;
    m_bStop = false;
    m_sampleThread = std::thread(&TUsbCamera::sampleRun, this);
    m_readThread = std::thread(&TUsbCamera::readRun, this);
    return UsbStatus::kOk;
}

int32_t TUsbCamera::stopRead()
{
    // The flag is set before the wake-ups so that both wait predicates see it. signalReader wakes
    // readRun, and notify_all cuts waitSample's 200 ms wait short.
    m_bStop = true;
    signalReader();
    m_sampleReady.notify_all();
    if (m_sampleThread.joinable())
        m_sampleThread.join();
    if (m_readThread.joinable())
        m_readThread.join();
    return UsbStatus::kOk;
}

int32_t TUsbCamera::signalReader()
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // At the limit the call still returns kOk; the extra request is dropped rather than
        // queued.
        if (m_requests >= kMaxRequests)
            return UsbStatus::kOk;
        ++m_requests;
    }
    m_requestReady.notify_one();
    return UsbStatus::kOk;
}

int32_t TUsbCamera::open()
{
    // The id stored by makeSharedNames must match an attached device.
    const int index = CameraDevices(m_provider).indexOf(m_cameraId);
    if (index < 0) {
        ServiceLog::error("findCamera error! camera id:" + ServiceLog::utf8(m_cameraId));
        return UsbStatus::kNotFound;
    }
    std::unique_ptr<IVideoDevice> device;
    // prepare runs only when open succeeded. A busy result from either step maps to kDeviceBusy,
    // and any other failure maps to kNotFound.
    VideoResult result = m_provider->open(QString::fromStdWString(m_cameraId), &device);
    if (result == VideoResult::Ok)
        result = device->prepare();
    if (result != VideoResult::Ok) {
        ServiceLog::error("openCamera error! ");
        return result == VideoResult::Busy ? UsbStatus::kDeviceBusy : UsbStatus::kNotFound;
    }
    // sampleRun may already be running, but it idles until m_readerReady is set. The reader lock
    // also keeps applySizeRequest from reconfiguring the device halfway through.
    std::lock_guard<std::mutex> lock(m_readerMutex);
    m_device = std::move(device);
    const int32_t configured = configReader();
    if (configured != UsbStatus::kOk) {
        ServiceLog::error("configReader error! ");
        // On either failure the device is dropped, freeing it for another opener, and
        // m_readerReady stays false.
        m_device.reset();
        return configured;
    }
    if (!m_block.create(SharedNames::posixName(m_blockName), FrameBlock::kSize)) {
        ServiceLog::error("MapSharedMem error! ");
        m_device.reset();
        return UsbStatus::kAccessDenied;
    }
    // This is set last so that sampleRun starts taking samples only once streaming and the frame
    // block are in place.
    m_readerReady = true;
    ServiceLog::info("m_reader = pReader");
    return UsbStatus::kOk;
}

// Under the reader lock.
int32_t TUsbCamera::configReader()
{
    std::vector<VideoFormat> formats;
    m_device->formats(&formats);
    const int chosen = findNativeType(formats);
    if (chosen >= 0) {
        const VideoFormat &type = formats[size_t(chosen)];
        // The same choice again keeps the stream running: nothing to set.
        if (m_streaming && type.sameLayout(m_chosen) && type.deviceFourcc == m_chosen.deviceFourcc)
            return UsbStatus::kOk;
        // The format can only change on a stopped stream. m_streaming is cleared here so that a
        // failing setFormat leaves the camera marked as stopped.
        if (m_streaming) {
            m_device->stop();
            m_streaming = false;
        }
        if (m_device->setFormat(type) != VideoResult::Ok) {
            ServiceLog::error("configReader setNativeType return error ! ");
            return UsbStatus::kFail;
        }
        m_chosen = type;
    } else if (m_streaming) {
        return UsbStatus::kOk;
    } else {
        // With no candidate and no stream, the device's current format is recorded and streamed.
        m_device->currentFormat(&m_chosen);
    }
    {
        // A sample left over from the previous stream is dropped before the new stream starts.
        std::lock_guard<std::mutex> lock(m_sampleMutex);
        m_haveSample = false;
    }
    // Each delivered sample goes to onSample on the device's thread. The second callback ignores
    // its argument.
    const VideoResult started
        = m_device->start([this](const uint8_t *data, int length) { onSample(data, length); }, [](int) {});
    if (started != VideoResult::Ok) {
        ServiceLog::error("configReader readsample MaxTimes return error ! ");
        return started == VideoResult::Busy ? UsbStatus::kDeviceBusy : UsbStatus::kFail;
    }
    m_streaming = true;
    ServiceLog::info("configReader ReadSample OK! ");
    return UsbStatus::kOk;
}

VideoFormat TUsbCamera::streamFormat()
{
    std::lock_guard<std::mutex> lock(m_readerMutex);
    return m_chosen;
}

// On the device's streaming thread: only the newest sample waits, older ones are dropped.
void TUsbCamera::onSample(const uint8_t *data, int length)
{
    {
        std::lock_guard<std::mutex> lock(m_sampleMutex);
        // The bytes are copied into m_sample, overwriting any sample that sampleRun has not taken
        // yet.
        m_sample.assign(data, data + length);
        // Each sample is tagged with the format chosen when it arrived, and processSample decodes
        // it by that tag.
        m_sampleFormat = m_chosen;
        m_haveSample = true;
    }
    m_sampleReady.notify_one();
}

bool TUsbCamera::waitSample(std::vector<uint8_t> *sample, VideoFormat *format)
{
    std::unique_lock<std::mutex> lock(m_sampleMutex);
    // Returns false on the 200 ms timeout, and also when stop wakes the wait with no sample
    // pending.
    if (!m_sampleReady.wait_for(lock, kSampleWait, [this] { return m_haveSample || m_bStop; }) || !m_haveSample)
        return false;
    // The swap hands over the buffer without copying, and gives the caller's old buffer back to
    // m_sample for reuse.
    sample->swap(m_sample);
    *format = m_sampleFormat;
    m_haveSample = false;
    return true;
}

void TUsbCamera::applySizeRequest()
{
    const int32_t width = m_requestedWidth, height = m_requestedHeight;
    std::lock_guard<std::mutex> lock(m_readerMutex);
    // Nothing is done while either side is 0 (not requested), or when either side already equals
    // the current limit. Example: with a limit of 3840x2160, a request of 1280x720 is applied.
    if (width == 0 || height == 0 || width == m_limitWidth || height == m_limitHeight)
        return;
    m_limitWidth = width;
    m_limitHeight = height;
    {
        // The converted copies are dropped so that answerRequest rebuilds them. Here the texture
        // lock is taken inside the reader lock.
        std::lock_guard<std::recursive_mutex> textures(m_textureLock);
        m_imgToUse.reset();
        m_imgCpuAcess.reset();
    }
    // On success the request is rewritten to the applied limit. On failure the limit has already
    // moved, so the same request is skipped on later passes.
    if (configReader() == UsbStatus::kOk) {
        m_requestedWidth = m_limitWidth;
        m_requestedHeight = m_limitHeight;
    }
}

void TUsbCamera::sampleRun()
{
    pthread_setname_np(pthread_self(), "TUsbCamSample");
    std::vector<uint8_t> sample;
    VideoFormat format;
    while (!m_bStop) {
        std::this_thread::sleep_for(kPassPause);
        // Not ready yet is the normal state while the camera opens.
        if (m_bStop || !m_readerReady)
            continue;
        applySizeRequest();
        // A frame delivered normally logs nothing; a failure that repeats at every pass is
        // logged once and counted.
        if (!waitSample(&sample, &format)) {
            // A timeout caused by stopping is not counted as a missing sample.
            if (!m_bStop)
                m_noSampleLog.hit();
            continue;
        }
        // The first good sample after a run of failures logs that run's count.
        m_noSampleLog.clear();
        if (processSample(sample, format) != FrameResult::kOk)
            m_processLog.hit();
        else
            m_processLog.clear();
    }
}

int32_t TUsbCamera::processSample(const std::vector<uint8_t> &sample, const VideoFormat &format)
{
    // Decoded outside the lock into the frame before this one, which nobody else holds.
    const int32_t decoded = m_decoder.decode(sample.data(), sample.size(), format, m_spare);
    // A failed decode, including an H.264 sample that completes no picture, leaves m_frame as it
    // was. The status is returned for sampleRun to count.
    if (decoded != FrameResult::kOk)
        return decoded;
    uint32_t handle = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_textureLock);
        // The new frame becomes current, and the previous one becomes m_spare for the next decode.
        // The lock keeps answerRequest from reading m_frame during the swap.
        std::swap(m_frame, m_spare);
        const int32_t copied = m_imgProcessor.copyToShared(m_frame.get(), m_sharedTexture);
        // If the copy fails, the new frame stays current, so readRun can still serve it; only the
        // shared texture falls behind.
        if (copied != FrameResult::kOk)
            return copied;
        handle = m_sharedTexture->handle();
    }
    // A shared frame made anew (first frame, or a new size) has a new handle; clients see it
    // change and open the new one. It is logged before clients can see it, so the log never
    // lags behind what a client was given.
    if (int64_t(handle) != m_sharedHandle.load()) {
        ServiceLog::info("getHandle : " + std::to_string(handle));
        m_sharedHandle = handle;
    }
    return FrameResult::kOk;
}

void TUsbCamera::readRun()
{
    pthread_setname_np(pthread_self(), "TUsbCamRead");
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            // Requests are counted, not queued. Each wake-up consumes one, so three signals give
            // three answers unless stop comes first.
            m_requestReady.wait(lock, [this] { return m_requests > 0 || m_bStop; });
            if (m_requests > 0)
                --m_requests;
        }
        // Stop takes priority, and any requests still pending are abandoned.
        if (m_bStop) {
            ServiceLog::info("readRun : if (m_bStop)");
            return;
        }
        answerRequest();
    }
}

void TUsbCamera::answerRequest()
{
    std::lock_guard<std::recursive_mutex> lock(m_textureLock);
    // Before the first decoded frame, a request is consumed without an answer and the semaphore is
    // not raised.
    if (!m_frame)
        return;
    // A change in frame size rebuilds both converted textures at the new size.
    if (m_imgToUse && (m_imgToUse->width() != m_frame->width() || m_imgToUse->height() != m_frame->height())) {
        m_imgToUse.reset();
        m_imgCpuAcess.reset();
    }
    // The output size and BGRX format are set only when the conversion target is about to be made.
    if (!m_imgToUse)
        m_imgProcessor.setOutput(m_frame->width(), m_frame->height(), TextureFormat::kB8G8R8X8);
    // A failed conversion returns without raising the semaphore or logging anything; a failed
    // staging copy is counted.
    if (m_imgProcessor.convert(m_frame.get(), 0, m_imgToUse) != FrameResult::kOk)
        return;
    if (m_imgProcessor.copyToStaging(m_imgToUse.get(), m_imgCpuAcess) != FrameResult::kOk) {
        m_stagingLog.hit();
        return;
    }
    m_stagingLog.clear();
    // If makeSharedNames could not make the semaphore, nothing is signalled and the block is not
    // written.
    if (!m_frameSemaphore)
        return;
    // If the block is not open, the semaphore is still released even though nothing was written.
    if (m_block.isOpen()) {
        if (!FrameBlock::fits(m_imgCpuAcess->width(), m_imgCpuAcess->height())) {
            m_blockFitLog.hit();
            return;
        }
        m_blockFitLog.clear();
        writeBlock(*m_imgCpuAcess.get());
    }
    // Released after the block is written, so the frame is complete in the block before a waiter
    // wakes.
    m_frameSemaphore->release();
}

// Writes the width and then the height as 4-byte native-order ints, followed by packed 3-byte
// pixels. Each pixel is the first three bytes of a 4-byte source pixel. Source rows step by
// rowPitch. Example: a 640-pixel row reads 2560 pixel bytes and writes 1920. The fits check in
// answerRequest guards the size.
void TUsbCamera::writeBlock(const TTexture2D &staging)
{
    uint8_t *block = m_block.data();
    const int32_t width = staging.width(), height = staging.height();
    std::memcpy(block, &width, 4);
    std::memcpy(block + 4, &height, 4);
    uint8_t *dst = block + FrameBlock::kHeaderSize;
    for (int y = 0; y < height; ++y) {
        const uint8_t *src = staging.data() + size_t(y) * size_t(staging.rowPitch());
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
}

int32_t TUsbCamera::makeSharedNames(const std::wstring &cameraId)
{
    // Stores the id that open looks up. If the semaphore cannot be made, this is logged and kOk is
    // still returned.
    m_cameraId = cameraId;
    m_frameSemaphore = TNamedSemaphore::create(SharedNames::semaphoreName(cameraId));
    if (!m_frameSemaphore)
        ServiceLog::error("makeSharedNames: the frame semaphore cannot be made");
    // Only the name is kept here; open creates the block from it.
    m_blockName = SharedNames::sharedMemName(cameraId);
    return UsbStatus::kOk;
}

int32_t TUsbCamera::getFrameSize(int32_t *width, int32_t *height)
{
    // Reports the requested size. After a successful applySizeRequest, this is the applied limit.
    if (width)
        *width = m_requestedWidth;
    if (height)
        *height = m_requestedHeight;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::setFrameSize(int32_t width, int32_t height)
{
    // Only stored here; sampleRun applies it on its next pass.
    m_requestedWidth = width;
    m_requestedHeight = height;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::setSubtype(const UsbGuid &subtype)
{
    m_subtype = subtype;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::isHardwareId(const wchar_t *id, int *result)
{
    // A null id gives 0. Otherwise the whole id must match exactly.
    if (result)
        *result = id && m_cameraId == id ? 1 : 0;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::getSharedHandle(int64_t *handle)
{
    if (handle)
        *handle = m_sharedHandle;
    // Returns 1 whether or not handle is null.
    return 1;
}
