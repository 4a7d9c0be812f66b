#pragma once

#include "ClientTable.h"
#include "FileLock.h"

#include <QObject>

#include <memory>

class DeviceWatcher;
class LocalRpcServer;
class UsbSharedServerRoutines;

// The sharing service process: one instance per user, the camera-sharing server, the
// device-change watch and the client check that releases the cameras of ended clients and
// ends the service when it has been idle for long enough. Runs on the main thread's event loop.
class UsbSharedService : public QObject
{
    Q_OBJECT
public:
    enum ExitCode {
        ExitNormal = 0,
        ExitMutexNotCreated = 11,
        ExitAlreadyRunning = 12,
        ExitRpcFailed = 13,
    };

    UsbSharedService();
    ~UsbSharedService() override;

    // Start-up, event loop, shutdown; the process's exit code.
    int runMain();

    // The client check, every tick: releases cameras of ended clients, counts idle ticks.
    void onCheckProcess();
    void onDeviceChange();

    // The tick: 2000 ms, or TAVO_USBSHARED_TICK_MS.
    static int tickMs();

private:
    void startCameraMonitor();

    FileLock m_instanceLock;
    ClientTable m_clients;
    std::unique_ptr<UsbSharedServerRoutines> m_routines;
    std::unique_ptr<LocalRpcServer> m_server;
};
