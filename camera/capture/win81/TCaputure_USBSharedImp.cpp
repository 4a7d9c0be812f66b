/*
 * Adapts the capture interface to the camera-sharing service through its proxy, converting ids
 * between UTF-8 and wide text. A block open maps the frame block read-only and opens the frame
 * semaphore, both named from the id the service returns; readFrame requests a frame, waits and
 * copies the block. A texture open records the size and handle; readTexture and readImage read the
 * shared frame through sharedFrame and convert it. The first open is remembered so reads can call
 * recover, which drops per-camera state and repeats that open.
 */
#include "TCaputure_USBSharedImp.h"

#include "FrameResults.h"
#include "IUsbSharedHelper.h"
#include "SharedNames.h"
#include "SharingServiceStart.h"
#include "TNamedSemaphore.h"
#include "TSharedFrameBlock.h"
#include "TSharedTexture.h"
#include "TUSBSharedPS.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace {

constexpr long kPropertyWidth = 3;
constexpr long kPropertyHeight = 4;

// The 8-bit texts of the interface are UTF-8 here.
std::wstring wide(const std::string &text)
{
    return QString::fromStdString(text).toStdWString();
}

std::string narrow(const std::wstring &text)
{
    return QString::fromStdWString(text).toStdString();
}

} // namespace

TCapture::~TCapture() = default;

TCaputure_USBSharedImp::TCaputure_USBSharedImp()
    : TCaputure_USBSharedImp(
        createUsbSharedHelperPS(), SharingServiceStart::ensureSharingService, CameraListDownload::defaultPath())
{ }

TCaputure_USBSharedImp::TCaputure_USBSharedImp(
    std::shared_ptr<IUsbSharedHelper> service, ServiceStarter ensureService, std::string cameraListPath)
    : m_service(std::move(service))
    , m_ensureService(std::move(ensureService))
    , m_cameraListPath(std::move(cameraListPath))
{
    CameraListDownload(m_cameraListPath).prepare();
}

TCaputure_USBSharedImp::~TCaputure_USBSharedImp() = default;

bool TCaputure_USBSharedImp::ensureService()
{
    // An empty starter counts as a running service; otherwise each open and enumeration asks it
    // again.
    return !m_ensureService || m_ensureService();
}

bool TCaputure_USBSharedImp::enumCamera(std::string &list)
{
    if (!m_service || !ensureService())
        return false;
    std::wstring text;
    if (!m_service->enumCameras(text))
        return false;
    list = narrow(text);
    return true;
}

// The first open's kind stays until closeCamera, so later opens, recover's own included, keep how
// recovery reopens; the id is refreshed each time.
void TCaputure_USBSharedImp::rememberOpen(OpenKind kind)
{
    if (m_openKind == OpenKind::None)
        m_openKind = kind;
    m_reopenId = narrow(m_cameraId);
}

bool TCaputure_USBSharedImp::openCamera(const std::string &hardwareId)
{
    const std::wstring id = wide(hardwareId);
    // An open camera answers success without asking the service, whatever hardwareId is passed.
    if (!m_cameraId.empty()) {
        rememberOpen(OpenKind::Block);
        return true;
    }
    if (!m_service || !ensureService())
        return false;
    if (!m_service->openCamera(id, m_cameraId)) {
        m_cameraId.clear();
        return false;
    }
    rememberOpen(OpenKind::Block);
    m_sharedMemName = SharedNames::sharedMemName(m_cameraId);
    m_semaphoreName = SharedNames::semaphoreName(m_cameraId);
    m_frameSemaphore = TNamedSemaphore::open(m_semaphoreName);
    // The camera counts as open either way; without its block or semaphore readFrame fails
    // until closeCamera.
    return m_frameMapping.open(SharedNames::posixName(m_sharedMemName), FrameBlock::kSize, true)
        && m_frameSemaphore != nullptr;
}

// 0 open or already open, 1 no service or refused, 2 no handle, 3 size refused without asking the
// service; 1920×1080 needs 6220800 bytes at 3 a pixel and fits.
int TCaputure_USBSharedImp::openCameraGetHandle(const std::string &hardwareId, int width, int height)
{
    const std::wstring id = wide(hardwareId);
    if (!m_cameraId.empty()) {
        rememberOpen(OpenKind::Texture);
        return 0;
    }
    if (!m_service || !ensureService())
        return 1;
    // Also refused: a size whose pixels would not fit the frame block readImage writes.
    if (width < 1 || height < 1 || !FrameBlock::fits(width, height))
        return 3;
    m_width = width;
    m_height = height;
    int64_t handle = 0;
    // A handle with a refused open still sets the shared handle and sizes before the id is cleared
    // and 1 returned; a zero handle returns 2 even after a successful open.
    const bool opened = m_service->openCameraGetHandle(id, m_cameraId, &handle);
    if (opened)
        rememberOpen(OpenKind::Texture);
    if (handle == 0)
        return 2;
    // Only the low 32 bits are kept: 0x100000005 becomes 5.
    m_sharedHandle = uint32_t(uint64_t(handle) & 0xFFFFFFFFu);
    m_service->setCameraProperty(m_cameraId, kPropertyWidth, double(width));
    m_service->setCameraProperty(m_cameraId, kPropertyHeight, double(height));
    if (opened)
        return 0;
    m_cameraId.clear();
    return 1;
}

bool TCaputure_USBSharedImp::isCameraOpened()
{
    if (!m_service || m_cameraId.empty())
        return false;
    return m_service->isCameraOpened(m_cameraId);
}

void TCaputure_USBSharedImp::closeCamera()
{
    // The mapping is dropped and recovery disarmed even with no id or service; the semaphore and
    // shared frame are not released here.
    m_frameMapping.close();
    m_openKind = OpenKind::None;
    if (!m_service || m_cameraId.empty())
        return;
    // A refused close keeps the id only while the service still has the camera open. A service
    // that is gone (or never knew the camera) has nothing left to close, and a kept id would
    // make the next open answer success without asking it, so it would never be started again.
    if (m_service->closeCamera(m_cameraId) || !m_service->isCameraOpened(m_cameraId))
        m_cameraId.clear();
}

// Keeps m_openKind, m_reopenId and the size, which recover needs to repeat the open; dropping the
// shared texture makes the next sharedFrame reopen it.
void TCaputure_USBSharedImp::forgetCamera()
{
    m_cameraId.clear();
    m_frameMapping.close();
    m_frameSemaphore.reset();
    m_sharedTexture.reset();
}

// Refuses without trying when no open is remembered or the pause after the last failure is still
// running; the loss is logged once until a recovery succeeds.
bool TCaputure_USBSharedImp::recover()
{
    if (!m_service || m_openKind == OpenKind::None)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextRecovery)
        return false;
    if (!m_lostReported) {
        std::fprintf(stderr, "TCapture: the camera service lost camera %s; opening it again\n", m_reopenId.c_str());
        m_lostReported = true;
    }
    const OpenKind kind = m_openKind;
    forgetCamera();
    // A texture reopen counts only when the result is not 1 and the service gave an id, so 2 (no
    // handle yet) with an id counts as reopened.
    const bool opened = kind == OpenKind::Block
        ? openCamera(m_reopenId)
        : (openCameraGetHandle(m_reopenId, m_width, m_height) != 1 && !m_cameraId.empty());
    // Still to be recovered on the next read, unless the caller closes first.
    m_openKind = kind;
    if (!opened) {
        // A failure at t makes reads with an empty id return false at once, without calling the
        // service, until t + 1000 ms.
        m_nextRecovery = now + std::chrono::milliseconds(kRecoveryPauseMs);
        return false;
    }
    std::fprintf(stderr, "TCapture: camera %s is open again\n", m_reopenId.c_str());
    m_lostReported = false;
    return true;
}

// destination must hold FrameBlock::kSize bytes; after readCamera succeeds, the wait on the
// semaphore, when there is one, lasts up to m_frameWaitMs.
bool TCaputure_USBSharedImp::readFrame(void *destination)
{
    if (!m_service || !destination)
        return false;
    if (m_cameraId.empty() && !recover())
        return false;
    // Refused: the service does not serve this client's camera any more.
    if (!m_service->readCamera(m_cameraId) && !(recover() && m_service->readCamera(m_cameraId)))
        return false;
    if (m_frameSemaphore && !m_frameSemaphore->wait(m_frameWaitMs))
        return false;
    if (!m_frameMapping.isOpen())
        return false;
    std::memcpy(destination, m_frameMapping.data(), FrameBlock::kSize);
    return true;
}

// The service's latest frame through its shared frame; 0, or the operation's result code.
int TCaputure_USBSharedImp::sharedFrame(TTextureRef &frame)
{
    // 1: no service, refused read or unreadable frame; 2: handle 0, no frame yet; 4: handle -1.
    if (!m_service)
        return 1;
    if (!m_deviceMade) {
        m_copier.initialise();
        m_deviceMade = true;
    }
    int64_t handle = 0;
    // A refused read is no service (1), not "no frame yet" (2).
    if (!readHandleOrRecover(&handle))
        return 1;
    // Other negative handles fall through and reuse the last handle.
    if (handle > 0)
        m_sharedHandle = uint32_t(uint64_t(handle) & 0xFFFFFFFFu);
    else if (handle == 0)
        return 2;
    else if (handle == -1)
        return 4;
    // A new handle is a new shared frame (the old one may be gone): open it anew.
    if (!m_sharedTexture || m_sharedTexture->handle() != m_sharedHandle)
        m_sharedTexture = TSharedTexture::open(m_sharedHandle);
    if (!m_sharedTexture || !m_sharedTexture->read(frame))
        return 1;
    return 0;
}

bool TCaputure_USBSharedImp::readHandleOrRecover(int64_t *handle)
{
    // Recovers before the read when the id was lost and once more after a refused read; with no
    // remembered open an empty id is passed on as it stands.
    if (m_cameraId.empty() && m_openKind != OpenKind::None && !recover())
        return false;
    if (m_service->readHandle(m_cameraId, handle))
        return true;
    return recover() && m_service->readHandle(m_cameraId, handle);
}

// mode 1 detaches the frame, converted only when its size differs from the opened one; mode 0 a
// staging copy; other modes only consume it.
int TCaputure_USBSharedImp::readTexture(TTexture2D **texture, int mode, int format)
{
    TTextureRef frame;
    const int shared = sharedFrame(frame);
    if (shared != 0)
        return shared;
    TTextureRef result;
    if (frame->width() == m_width && frame->height() == m_height) {
        result = frame;
    } else {
        m_copier.setOutput(m_width, m_height, format);
        if (m_copier.convert(frame.get(), 0, result) != FrameResult::kOk)
            return 1;
    }
    if (mode == 1) {
        if (texture)
            *texture = result.detach();
    } else if (mode == 0) {
        TTextureRef staging;
        if (m_copier.copyToStaging(result.get(), staging) != FrameResult::kOk)
            return 1;
        if (texture)
            *texture = staging.detach();
    }
    return 0;
}

// Writes width and height in the first 8 bytes, then, for the two 4-byte formats checked below,
// 3-byte pixels from kHeaderSize, dropping each fourth byte; a 640×480 frame fills 921600 bytes.
int TCaputure_USBSharedImp::readImage(void *block, int format)
{
    TTextureRef frame;
    const int shared = sharedFrame(frame);
    if (shared != 0)
        return shared;
    if (!block)
        return 1;
    TTextureRef output;
    m_copier.setOutput(m_width, m_height, format);
    if (m_copier.convert(frame.get(), 0, output) != FrameResult::kOk)
        return 1;
    const int32_t width = output->width(), height = output->height();
    // The block holds no more than its pixel area, whatever size was asked for.
    if (!FrameBlock::fits(width, height))
        return 1;
    uint8_t *bytes = static_cast<uint8_t *>(block);
    std::memcpy(bytes, &width, 4);
    std::memcpy(bytes + 4, &height, 4);
    if (format != TextureFormat::kR8G8B8A8 && format != TextureFormat::kB8G8R8X8)
        return 0;
    uint8_t *dst = bytes + FrameBlock::kHeaderSize;
    for (int y = 0; y < height; ++y) {
        const uint8_t *src = output->data() + size_t(y) * size_t(output->rowPitch());
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    return 0;
}

bool TCaputure_USBSharedImp::setCameraProperty(long property, double value)
{
    if (!m_service || m_cameraId.empty())
        return false;
    return m_service->setCameraProperty(m_cameraId, property, value);
}

double TCaputure_USBSharedImp::getCameraProperty(long property)
{
    if (!m_service || m_cameraId.empty())
        return 0.0;
    double value = 0.0;
    return m_service->getCameraProperty(m_cameraId, property, &value) ? value : 0.0;
}

bool TCaputure_USBSharedImp::downloadCameraList(std::string &list)
{
    // A new download object each call, on the path set at construction.
    return CameraListDownload(m_cameraListPath).download(list);
}
