/*
 * Keeps the process-wide table of open cameras, keyed by device link, and maps client calls onto
 * IUSBCamera objects. getInstance makes one helper on demand over the system's video devices, and
 * never makes another after shutdownInstance. Each client open takes one camera reference and each
 * closeCamera drops one, removing the entry when the count reaches zero. releaseCamera,
 * closeGoneCameras and the destructor drop all of a camera's references at once. Table access is
 * under a recursive lock, and each path logs a numbered exit through trace.
 */
#include "TUsbSharedHelper.h"

#include "CameraDevices.h"
#include "CameraList.h"
#include "FrameDeviceManager.h"
#include "ServiceLog.h"
#include "SystemVideoDevices.h"
#include "TUsbCamera.h"

#include <algorithm>
#include <cmath>

namespace {

std::mutex g_instanceMutex;
std::shared_ptr<TUsbSharedHelper> g_instance;
// Once set by shutdownInstance, this stops getInstance from making a new helper.
bool g_instanceShutDown = false;

// exit numbers the return path within a function, and is logged as the "line".
void trace(const char *function, int exit)
{
    ServiceLog::info(std::string("function TUsbSharedHelper::") + function + " at line " + std::to_string(exit));
}

// Property codes for the get and set calls. Width and height map to the requested frame size;
// kPropertyIgnored is accepted and has no effect.
constexpr long kPropertyWidth = 3;
constexpr long kPropertyHeight = 4;
constexpr long kPropertyIgnored = 5;

} // namespace

TUsbSharedHelper::TUsbSharedHelper(std::shared_ptr<IVideoDeviceProvider> provider)
    : m_provider(std::move(provider))
    , m_deviceManager(std::make_shared<FrameDeviceManager>())
{ }

TUsbSharedHelper::~TUsbSharedHelper()
{
    // Drops every reference of each camera, which stops its threads and frees its device, and then
    // drops the shared device manager.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto &entry : m_cameras)
        releaseAll(entry.second);
    m_cameras.clear();
    m_deviceManager.reset();
}

std::shared_ptr<TUsbSharedHelper> TUsbSharedHelper::getInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // After shutdown this returns null, and the static entry points then report failure.
    if (!g_instance && !g_instanceShutDown)
        g_instance = std::make_shared<TUsbSharedHelper>(std::make_shared<SystemVideoDevices>());
    return g_instance;
}

void TUsbSharedHelper::shutdownInstance()
{
    std::shared_ptr<TUsbSharedHelper> last;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        g_instanceShutDown = true;
        // The global is emptied under the mutex, so the helper's destructor, which stops camera
        // threads, runs without the mutex held.
        last.swap(g_instance);
    }
    // Destroyed here, outside the instance mutex, unless a caller still holds a copy.
}

std::vector<std::wstring> TUsbSharedHelper::updateUSBCamera()
{
    const std::shared_ptr<TUsbSharedHelper> instance = getInstance();
    if (!instance) {
        trace("updateUSBCamera", 1);
        return {};
    }
    return instance->closeGoneCameras();
}

bool TUsbSharedHelper::releaseUSBCamera(const std::wstring &cameraId)
{
    const std::shared_ptr<TUsbSharedHelper> instance = getInstance();
    if (!instance) {
        trace("releaseUSBCamera", 1);
        return false;
    }
    return instance->releaseCamera(cameraId);
}

size_t TUsbSharedHelper::getCameraCount()
{
    std::shared_ptr<TUsbSharedHelper> instance;
    {
        // Reads the global directly instead of calling getInstance, so a count query never creates
        // a helper.
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        instance = g_instance;
    }
    return instance ? instance->cameraCount() : 0;
}

void TUsbSharedHelper::releaseAll(IUSBCamera *camera)
{
    // Releases until the count reaches 0 and the camera deletes itself; the pointer is dead after
    // this.
    while (camera->Release() > 0) { }
}

IUSBCamera *TUsbSharedHelper::find(const std::wstring &cameraId)
{
    const auto it = m_cameras.find(cameraId);
    return it == m_cameras.end() ? nullptr : it->second;
}

std::vector<std::wstring> TUsbSharedHelper::closeGoneCameras()
{
    std::vector<std::wstring> present;
    // Device links are gathered before the lock is taken, so enumeration does not hold up other
    // calls.
    for (const VideoDeviceInfo &device : CameraDevices(m_provider).devices())
        present.push_back(device.path.toStdWString());

    std::vector<std::wstring> closed;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto it = m_cameras.begin(); it != m_cameras.end();) {
        if (std::find(present.begin(), present.end(), it->first) != present.end()) {
            ++it;
            continue;
        }
        ServiceLog::info("updateUSBCamera close " + ServiceLog::utf8(it->first));
        closed.push_back(it->first);
        IUSBCamera *camera = it->second;
        // The entry is erased before the release, so the table never holds a deleted camera.
        it = m_cameras.erase(it);
        releaseAll(camera);
    }
    trace("updateUSBCamera", 2);
    return closed;
}

bool TUsbSharedHelper::releaseCamera(const std::wstring &cameraId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto it = m_cameras.find(cameraId);
    if (it == m_cameras.end()) {
        trace("releaseUSBCamera", 2);
        return false;
    }
    IUSBCamera *camera = it->second;
    m_cameras.erase(it);
    releaseAll(camera);
    trace("releaseUSBCamera", 3);
    return true;
}

size_t TUsbSharedHelper::cameraCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_cameras.size();
}

bool TUsbSharedHelper::enumCameras(std::wstring &cameraList)
{
    const std::vector<CameraRecord> records = CameraDevices(m_provider).enumCameras();
    if (records.empty()) {
        trace("enumCameras", 1);
        return false;
    }
    cameraList = CameraList::toJson(records);
    trace("enumCameras", 2);
    return true;
}

bool TUsbSharedHelper::openCameraGetHandle(const std::wstring &, std::wstring &, int64_t *)
{
    // Composed from openCamera and readHandle by the service's call routine.
    trace("openCameraGetHandle", 1);
    return false;
}

bool TUsbSharedHelper::openCamera(const std::wstring &hardwareId, std::wstring &cameraId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An empty id reuses the first camera in the table, if there is one, adding a reference.
    if (hardwareId.empty() && !m_cameras.empty()) {
        m_cameras.begin()->second->AddRef();
        cameraId = m_cameras.begin()->first;
        trace("openCamera", 1);
        return true;
    }
    // Opening a camera that is already open only adds a reference and returns the same id.
    if (IUSBCamera *open = find(hardwareId)) {
        open->AddRef();
        cameraId = hardwareId;
        trace("openCamera", 2);
        return true;
    }
    // create returns one reference. If opening fails, that reference is released, which destroys
    // the camera.
    IUSBCamera *camera = TUsbCamera::create(m_provider);
    camera->setDeviceManager(m_deviceManager);
    std::wstring openedId;
    if (!openCameraPrivate(camera, hardwareId, openedId)) {
        camera->Release();
        trace("openCamera", 3);
        return false;
    }
    // The key is the link actually opened; for an empty id, that is the first device's link.
    m_cameras.emplace(openedId, camera);
    cameraId = openedId;
    trace("openCamera", 4);
    return true;
}

bool TUsbSharedHelper::openCameraPrivate(IUSBCamera *camera, const std::wstring &hardwareId, std::wstring &cameraId)
{
    const CameraDevices devices(m_provider);
    // An empty id picks the first attached device. An unknown id fails before any thread starts.
    const int index = hardwareId.empty() ? (devices.devices().empty() ? -1 : 0) : devices.indexOf(hardwareId);
    if (index < 0) {
        trace("openCameraPrivate", 1);
        return false;
    }
    const std::wstring link = hardwareId.empty() ? devices.linkAt(0) : hardwareId;
    // The threads start before open and are stopped if open fails. makeSharedNames must come
    // before open, because open finds the device by that id.
    camera->startRead();
    camera->makeSharedNames(link);
    if (camera->open() != UsbStatus::kOk) {
        camera->stopRead();
        trace("openCameraPrivate", 2);
        return false;
    }
    cameraId = link;
    trace("openCameraPrivate", 3);
    return true;
}

bool TUsbSharedHelper::isCameraOpened(const std::wstring &cameraId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const bool open = find(cameraId) != nullptr;
    trace("isCameraOpened", open ? 1 : 2);
    return open;
}

bool TUsbSharedHelper::readCamera(const std::wstring &cameraId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    IUSBCamera *camera = find(cameraId);
    if (!camera) {
        trace("readCamera", 1);
        return false;
    }
    // Called for every frame: the normal path logs nothing.
    camera->signalReader();
    return true;
}

bool TUsbSharedHelper::readHandle(const std::wstring &cameraId, int64_t *handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    IUSBCamera *camera = find(cameraId);
    if (!camera) {
        trace("readHandle", 1);
        return false;
    }
    // The handle stays 0 until the camera publishes its first shared frame.
    camera->getSharedHandle(handle);
    return true;
}

bool TUsbSharedHelper::closeCamera(const std::wstring &cameraId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto it = m_cameras.find(cameraId);
    if (it == m_cameras.end()) {
        trace("closeCamera", 1);
        return false;
    }
    // Release returns the remaining count. At 0 the camera has already deleted itself, so only the
    // table entry is removed.
    const bool last = it->second->Release() == 0;
    if (last)
        m_cameras.erase(it);
    trace("closeCamera", last ? 2 : 3);
    return true;
}

bool TUsbSharedHelper::getCameraProperty(const std::wstring &cameraId, long property, double *value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    IUSBCamera *camera = find(cameraId);
    if (!camera) {
        trace("getCameraProperty", 1);
        return false;
    }
    int32_t width = 0, height = 0;
    camera->getFrameSize(&width, &height);
    // Width and height report the requested size, which is 0 until set. The ignored property
    // returns true and leaves value unchanged; any other property returns false.
    if (property == kPropertyWidth || property == kPropertyHeight) {
        if (value)
            *value = property == kPropertyWidth ? width : height;
        trace("getCameraProperty", 2);
        return true;
    }
    trace("getCameraProperty", 3);
    return property == kPropertyIgnored;
}

bool TUsbSharedHelper::setCameraProperty(const std::wstring &cameraId, long property, double value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    IUSBCamera *camera = find(cameraId);
    if (!camera) {
        trace("setCameraProperty", 1);
        return false;
    }
    if (property == kPropertyIgnored) {
        trace("setCameraProperty", 2);
        return true;
    }
    if (property != kPropertyWidth && property != kPropertyHeight) {
        trace("setCameraProperty", 3);
        return false;
    }
    int32_t width = 0, height = 0;
    camera->getFrameSize(&width, &height);
    // A size is requested once per open: both set, it stays.
    if (width != 0 && height != 0) {
        trace("setCameraProperty", 4);
        return false;
    }
    const double truncated = std::trunc(value);
    // Values that are not finite or are out of range become 0. For example, 1280.9 gives 1280,
    // -3.5 gives -3, and NaN or 3e9 give 0.
    const int32_t v = std::isfinite(truncated) && std::fabs(truncated) < 2147483647.0 ? int32_t(truncated) : 0;
    // The other side keeps its current value. Setting width 1280 and then height 720 gives 1280x0
    // and then 1280x720, after which further sets are refused.
    if (property == kPropertyWidth)
        camera->setFrameSize(v, height);
    else
        camera->setFrameSize(width, v);
    trace("setCameraProperty", 5);
    return true;
}
