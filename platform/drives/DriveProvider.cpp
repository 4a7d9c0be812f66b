/*
 * Lists mounted local and removable USB volumes from the mount table, sysfs and the udev disk-link
 * folders. readMounts parses each mountinfo line into a Mount, and linksByDevice maps kernel
 * device names to their label or UUID link names. blockDir, diskDirOf and onUsbBus locate a device
 * in sysfs and decide whether it sits on a USB bus. localVolumes filters the mounts of block
 * devices, while removableUsbVolumes starts from the removable USB disks and matches their volumes
 * to mounts by device number. TAVO_SYSFS_ROOT and TAVO_MOUNTINFO replace the system paths.
 */
#include "DriveProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

struct Mount
{
    QString device; // "major:minor"
    QString root;   // mount point ending in "/"
    QString sourceRoot; // the folder of the file system mounted there ("/" for a whole volume)
    QString fsType;
    QString source; // "/dev/sda1", "server:/share", "proc", ...
};

QString sysfsRoot()
{
    const QString root = qEnvironmentVariable("TAVO_SYSFS_ROOT");
    return root.isEmpty() ? QStringLiteral("/sys") : root;
}

QString diskLinksDir(const char *kind)
{
    // The disk links are looked up beside the sysfs root: "/sys" gives "/dev/disk/by-label", and a
    // root of "/tmp/t/sys" gives "/tmp/t/dev/disk/by-label".
    return QDir::cleanPath(sysfsRoot() + QStringLiteral("/../dev/disk/") + QLatin1String(kind));
}

QString readTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Mount table fields escape space, tab, newline and backslash as "\ooo".
QString unescapeOctal(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        bool ok = false;
        // Three octal digits after a backslash become one character, so "My\040Disk" reads "My
        // Disk"; a backslash without three valid digits is kept.
        const int code = text[i] == QLatin1Char('\\') && i + 3 < text.size() ? text.mid(i + 1, 3).toInt(&ok, 8) : 0;
        if (ok) {
            out += QChar(code);
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// udev link names escape unsafe bytes as "\xNN".
QString unescapeHex(const QString &text)
{
    // Works on UTF-8 bytes so that a character escaped as several "\xNN" bytes comes back whole;
    // "My\x20Disk" gives "My Disk".
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    for (int i = 0; i < raw.size(); ++i) {
        bool ok = false;
        const bool escape = raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x';
        const int code = escape ? raw.mid(i + 2, 2).toInt(&ok, 16) : 0;
        if (ok) {
            bytes += char(code);
            i += 3;
        } else {
            bytes += raw[i];
        }
    }
    return QString::fromUtf8(bytes);
}

QList<Mount> readMounts()
{
    const QString path = qEnvironmentVariable("TAVO_MOUNTINFO", QStringLiteral("/proc/self/mountinfo"));
    QFile file(path);
    QList<Mount> mounts;
    if (!file.open(QIODevice::ReadOnly))
        return mounts;
    while (!file.atEnd()) {
        // Field 2 is "major:minor", 3 the folder inside the file system and 4 the mount point.
        // After the optional fields comes a "-", then the file system type and the source. The
        // search for "-" starts at 6 because the optional fields vary in number.
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '));
        // Lines too short to hold a mount point are skipped.
        if (fields.size() < 5)
            continue;
        QString root = unescapeOctal(fields[4]);
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        const int dash = fields.indexOf(QStringLiteral("-"), 6);
        const QString fsType = dash > 0 && dash + 1 < fields.size() ? fields[dash + 1] : QString();
        const QString source = dash > 0 && dash + 2 < fields.size() ? unescapeOctal(fields[dash + 2]) : QString();
        // The brace order follows Mount: device, mount point, folder inside the file system, type,
        // source.
        mounts.append({fields[2], root, unescapeOctal(fields[3]), fsType, source});
    }
    return mounts;
}

// Kernel name of the block device a udev link points at, by link name.
QHash<QString, QString> linksByDevice(const char *kind)
{
    QHash<QString, QString> byDevice;
    const QFileInfoList links = QDir(diskLinksDir(kind)).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links)
        byDevice.insert(QFileInfo(link.symLinkTarget()).fileName(), unescapeHex(link.fileName()));
    return byDevice;
}

quint32 volumeIdOf(const QString &uuid)
{
    QString digits = uuid;
    digits.remove(QLatin1Char('-'));
    // "1234-ABCD" gives 0x1234ABCD; for a longer UUID only the first eight hex digits count, and
    // an empty or non-hex text gives 0.
    return digits.left(8).toUInt(nullptr, 16);
}

// The sysfs folder of a disk or partition by kernel name.
QString blockDir(const QString &name)
{
    const QString root = sysfsRoot();
    // A partition not found directly is searched for as a subfolder of every disk, recognised by
    // its "partition" file.
    if (QFileInfo::exists(root + QStringLiteral("/class/block/") + name))
        return root + QStringLiteral("/class/block/") + name;
    if (QFileInfo::exists(root + QStringLiteral("/block/") + name))
        return root + QStringLiteral("/block/") + name;
    const QStringList disks = QDir(root + QStringLiteral("/block")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &disk : disks) {
        const QString candidate = root + QStringLiteral("/block/") + disk + QLatin1Char('/') + name;
        if (QFileInfo::exists(candidate + QStringLiteral("/partition")))
            return candidate;
    }
    return QString();
}

bool onUsbBus(const QString &dir)
{
    // The canonical path follows the sysfs link into the device tree, whose path names the bus.
    return !dir.isEmpty() && QFileInfo(dir).canonicalFilePath().contains(QLatin1String("/usb"));
}

// The disk itself and its partitions, as (kernel name, "major:minor").
QList<QPair<QString, QString>> volumesOfDisk(const QString &disk)
{
    const QString dir = sysfsRoot() + QStringLiteral("/block/") + disk;
    // The disk comes first and its partitions follow, sorted by name. An unreadable "dev" file
    // leaves the number empty, and removableUsbVolumes skips such entries.
    QList<QPair<QString, QString>> volumes{{disk, readTrimmed(dir + QStringLiteral("/dev"))}};
    const QStringList children = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &child : children) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + child + QStringLiteral("/partition")))
            volumes.append({child, readTrimmed(dir + QLatin1Char('/') + child + QStringLiteral("/dev"))});
    }
    return volumes;
}

// File systems that are never offered as a local drive even when a block device holds them.
bool skippedFileSystem(const QString &fsType)
{
    static const QStringList skipped{QStringLiteral("iso9660"), QStringLiteral("udf"), QStringLiteral("squashfs"),
                                     QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
                                     QStringLiteral("smb3"), QStringLiteral("smbfs")};
    return skipped.contains(fsType) || fsType.startsWith(QLatin1String("fuse"));
}

bool skippedDevice(const QString &kernelName)
{
    for (const char *prefix : {"loop", "sr", "ram", "zram", "nbd"}) {
        if (kernelName.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The disk's sysfs folder for a disk or one of its partitions.
QString diskDirOf(const QString &kernelName)
{
    const QString dir = blockDir(kernelName);
    // A partition's folder lies inside its disk's folder, so its parent is the disk.
    if (!dir.isEmpty() && QFileInfo::exists(dir + QStringLiteral("/partition")))
        return QFileInfo(dir).path();
    return dir;
}

bool removableDisk(const QString &kernelName)
{
    const QString disk = diskDirOf(kernelName);
    return !disk.isEmpty()
        && (readTrimmed(disk + QStringLiteral("/removable")) == QLatin1String("1") || onUsbBus(disk));
}

} // namespace

QList<LocalVolume> DriveProvider::localVolumes()
{
    const QHash<QString, QString> labels = linksByDevice("by-label");
    QList<LocalVolume> result;
    QStringList roots;
    for (const Mount &mount : readMounts()) {
        // Only whole file systems mounted from a /dev node qualify; a bind mount of a subfolder
        // has a sourceRoot other than "/".
        if (!mount.source.startsWith(QLatin1String("/dev/")) || mount.sourceRoot != QLatin1String("/")
            || skippedFileSystem(mount.fsType))
            continue;
        const QString kernelName = QFileInfo(mount.source).fileName();
        const QFileInfo rootInfo(mount.root);
        // roots keeps the first mount of each mount point and drops later ones at the same place.
        if (skippedDevice(kernelName) || roots.contains(mount.root) || !rootInfo.isDir() || !rootInfo.isReadable())
            continue;
        roots << mount.root;
        QString root = mount.root;
        // The trailing slash is dropped except for "/" itself: "/media/usb/" becomes "/media/usb".
        if (root.size() > 1)
            root.chop(1);
        result.append({root, labels.value(kernelName), removableDisk(kernelName)});
    }
    return result;
}

QList<RemovableVolume> DriveProvider::removableUsbVolumes()
{
    const QList<Mount> mounts = readMounts();
    const QHash<QString, QString> labels = linksByDevice("by-label");
    const QHash<QString, QString> uuids = linksByDevice("by-uuid");
    QList<RemovableVolume> result;
    const QString blockRoot = sysfsRoot() + QStringLiteral("/block");
    const QStringList disks = QDir(blockRoot).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &disk : disks) {
        // Only disks whose removable flag reads "1" and whose device path lies on a USB bus are
        // looked at.
        if (readTrimmed(blockRoot + QLatin1Char('/') + disk + QStringLiteral("/removable")) != QLatin1String("1")
            || !onUsbBus(blockRoot + QLatin1Char('/') + disk))
            continue;
        bool anyReady = false;
        for (const auto &volume : volumesOfDisk(disk)) {
            // Each volume is matched to the first readable mount with its "major:minor"; roots
            // here keep their trailing slash.
            for (const Mount &mount : mounts) {
                const QFileInfo rootInfo(mount.root);
                if (volume.second.isEmpty() || mount.device != volume.second || !rootInfo.isDir() || !rootInfo.isReadable())
                    continue;
                result.append({mount.root, labels.value(volume.first), volumeIdOf(uuids.value(volume.first)), true});
                anyReady = true;
                break;
            }
        }
        if (!anyReady)
            result.append(RemovableVolume());
    }
    return result;
}

QString DriveProvider::labelOfRoot(const QString &root)
{
    // Adds the trailing slash the removable roots carry, so "/media/x" and "/media/x/" both match.
    const QString wanted = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    for (const RemovableVolume &volume : removableUsbVolumes()) {
        if (volume.ready && volume.root == wanted)
            return volume.label;
    }
    return QString();
}

bool DriveProvider::isUsbBusDevice(const QString &devicePath)
{
    // Only the file name of the path is used: "/dev/sdb1" looks up "sdb1" in sysfs.
    return onUsbBus(blockDir(QFileInfo(devicePath).fileName()));
}
