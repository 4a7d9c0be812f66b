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

// A mounted volume that a file dialog offers as a drive.
struct LocalVolume
{
    // Mount point: "/" for the root, otherwise without a final "/".
    QString root;
    // File-system label; empty when there is none.
    QString label;
    // The disk is marked removable or sits on a USB bus.
    bool removable = false;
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
    // Every mounted block-device file system, fixed or removable, in mount-table order; loop,
    // optical, network and pseudo file systems, bind mounts of subfolders, later mounts of a
    // root already listed and mount points that are not readable folders are left out.
    static QList<LocalVolume> localVolumes();
};
