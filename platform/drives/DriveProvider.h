#pragma once

#include <QList>
#include <QString>

// One volume of a removable disk on a USB bus.
struct RemovableVolume
{
    // Mount root ending in "/"; empty when the disk has no readable volume.
    QString root;
    // File-system label; empty when there is none or no readable volume.
    QString label;
    // FAT volume id, or the first 32 bits of another file system's UUID.
    quint32 volumeId = 0;
    bool ready = false;
};

// Removable drives as the kernel shows them: block devices under the sysfs root (TAVO_SYSFS_ROOT,
// default "/sys"), their mounts from the mount table (TAVO_MOUNTINFO, default
// "/proc/self/mountinfo"), labels and UUIDs from the udev links in "dev/disk" beside the sysfs
// root ("/dev/disk" by default).
class DriveProvider
{
public:
    // Every readable volume of each removable USB disk; a disk without one gives one entry that
    // is not ready.
    static QList<RemovableVolume> removableUsbVolumes();
    // Label of the removable USB volume mounted at root (with or without the final "/"); empty
    // when there is none.
    static QString labelOfRoot(const QString &root);
    // True when the block device (a "/dev/..." path or a kernel name) sits on a USB bus.
    static bool isUsbBusDevice(const QString &devicePath);
};
