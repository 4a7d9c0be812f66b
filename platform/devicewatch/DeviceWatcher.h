#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

// Tells its owner's thread that the machine's devices changed: a camera node appeared or
// went away (udev, video4linux), the virtual camera set's file changed (inotify), or a sound
// endpoint came or went (the sound server's subscription).
// Events that arrive together are reported once, on the thread the watcher lives in.
class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        std::string udevSource = "udev";
        std::vector<std::string> udevSubsystems { "video4linux" };
        bool watchSound = true;
        // The file TAVO_VIRTUAL_CAMERA_SET names, when set, counts as cameras.
        bool watchVirtualCameraSet = true;
    };

    explicit DeviceWatcher(QObject *parent = nullptr);
    DeviceWatcher(const Options &options, QObject *parent = nullptr);
    ~DeviceWatcher() override;

    // Starts both sources; true when at least one of them runs. A source that cannot start
    // (no udev, no sound server) is logged and left out.
    bool start();
    void stop();
    bool isWatchingCameras() const;
    bool isWatchingSound() const;

signals:
    void deviceChanged();

private:
    class Private;
    void postChange();
    void deliverChange(unsigned session);

    std::unique_ptr<Private> d;
};
