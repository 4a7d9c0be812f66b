#include "UsbSharedService.h"

#include "DeviceWatcher.h"
#include "LocalRpcServer.h"
#include "NamedObjects.h"
#include "ServiceLog.h"
#include "StaleSharedObjects.h"
#include "TUsbSharedHelper.h"
#include "UsbSharedServerRoutines.h"
#include "UsbSharedWire.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

// How long a starting instance waits for a holder of the instance lock to let go.
constexpr int kInstanceWaitMs = 100;
constexpr int kDefaultTickMs = 2000;

} // namespace

UsbSharedService::UsbSharedService()
    : m_routines(std::make_unique<UsbSharedServerRoutines>(m_clients, [] { return TUsbSharedHelper::getInstance(); }))
{ }

UsbSharedService::~UsbSharedService() = default;

int UsbSharedService::tickMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TAVO_USBSHARED_TICK_MS", &ok);
    return ok && ms > 0 ? ms : kDefaultTickMs;
}

int UsbSharedService::runMain()
{
    const QString lockPath = NamedObjects::pathOf(QString::fromLatin1(UsbSharedWire::kInstanceMutex));
    if (lockPath.isEmpty())
        return ExitMutexNotCreated;
    switch (m_instanceLock.acquire(lockPath, kInstanceWaitMs)) {
    case FileLock::Result::CannotCreate:
        return ExitMutexNotCreated;
    case FileLock::Result::Held:
        return ExitAlreadyRunning;
    case FileLock::Result::Acquired:
        break;
    }

    ServiceLog::configure(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    ServiceLog::info("TavoUSBShared.exe  startup.");
    // The instance lock is ours and we have made nothing yet: every object of this session is
    // what an instance before us could not remove, and its names go now even where a client
    // still maps one (nothing later would look at them again).
    const std::vector<std::string> stale = StaleSharedObjects::removeLeftBehind();
    if (!stale.empty())
        ServiceLog::info("removed " + std::to_string(stale.size()) + " shared objects left by an earlier instance");

    m_server = std::make_unique<LocalRpcServer>(UsbSharedWire::interfaceId(),
        [this](uint32_t op, RpcReader &in, RpcWriter &out, const LocalRpcServer::Caller &caller) {
            return m_routines->dispatch(op, in, out, caller);
        });
    // The instance lock is ours, so a socket file left behind belongs to an instance that died.
    if (!m_server->start(UsbSharedWire::socketPath(), UsbSharedWire::kMaxConcurrentCalls)) {
        ServiceLog::error("runMain rpc server start failed");
        return ExitRpcFailed;
    }

    ServiceLog::info("runMain startCameraMonitor");
    startCameraMonitor();

    ServiceLog::info("runMain stopRpcServer");
    // Calls in progress end first; none starts after this.
    m_server->stop();
    // The cameras are released here, while the loggers their teardown writes to still exist.
    TUsbSharedHelper::shutdownInstance();
    ServiceLog::info("runMain return");
    return ExitNormal;
}

void UsbSharedService::startCameraMonitor()
{
    ServiceLog::info("startCameraMonitor");
    DeviceWatcher::Options options;
    options.watchSound = false;
    DeviceWatcher watcher(options);
    connect(&watcher, &DeviceWatcher::deviceChanged, this, &UsbSharedService::onDeviceChange);
    if (!watcher.start())
        ServiceLog::error("startCameraMonitor: device changes are not watched");

    QTimer timer;
    connect(&timer, &QTimer::timeout, this, &UsbSharedService::onCheckProcess);
    timer.start(tickMs());

    QCoreApplication::exec();
    ServiceLog::info("CameraMonitor bRet == -1 || msg.message == 0x7FFF go break");
    ServiceLog::info("CameraMonitor start UnregisterDeviceNotification");
    watcher.stop();
    ServiceLog::info("CameraMonitor start KillTimer");
    timer.stop();
    ServiceLog::info("CameraMonitor return");
}

void UsbSharedService::onDeviceChange()
{
    std::lock_guard<std::recursive_mutex> lock(m_clients.mutex());
    for (const std::wstring &closed : TUsbSharedHelper::updateUSBCamera())
        m_clients.dropReferences(closed);
}

void UsbSharedService::onCheckProcess()
{
    ServiceLog::info("Try Lock g_muProcesses onCheckProcess");
    std::lock_guard<std::recursive_mutex> lock(m_clients.mutex());
    ServiceLog::info("Locked g_muProcesses onCheckProcess");
    ServiceLog::info("onCheckProcess    show items:");
    for (const std::wstring &id : m_clients.cameraIds())
        ServiceLog::info(ServiceLog::utf8(id));

    // Released under the table's lock: an open for the same camera cannot slip in between
    // the decision and the release and lose its camera.
    for (const std::wstring &id : m_clients.removeEnded()) {
        ServiceLog::info("call releaseUSBCamera" + ServiceLog::utf8(id));
        TUsbSharedHelper::releaseUSBCamera(id);
    }

    // Decided under the lock, so no open can succeed between the count and the quit.
    if (TUsbSharedHelper::getCameraCount() != 0) {
        m_clients.resetIdle();
    } else {
        ServiceLog::info("TUsbSharedHelper::getCameraCount() == 0");
        if (m_clients.countIdleTick() && !m_clients.isClosing()) {
            m_clients.setClosing();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
            ServiceLog::info("call PostQuitMessage");
        }
    }
    ServiceLog::info("unlock g_muProcesses onCheckProcess");
}
