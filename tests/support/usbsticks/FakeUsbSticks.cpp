/*
 * Builds, inside a temporary directory, the files a drive provider reads for USB sticks, and
 * points TAVO_SYSFS_ROOT and TAVO_MOUNTINFO at them for the object's lifetime. plug adds a
 * removable disk with one partition under a fake sysfs device path, links it from sys/block and
 * dev/disk/by-label, creates its mount folder and rewrites the mount table; unplug drops the
 * sys/block link and the table entry. m_roots and m_devices are kept parallel, index for index,
 * and writeMountTable rebuilds the whole file from them on every change.
 */
#include "FakeUsbSticks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// sdb, sdc, ... and their block numbers (8:16, 8:32, ...).
QString diskName(int index)
{
    // Index 0 gives sdb and 1 gives sdc; sda stays for the root disk in the mount table.
    return QStringLiteral("sd") + QChar('b' + index);
}

} // namespace

FakeUsbSticks::FakeUsbSticks()
{
    // Set before anything is written, so code started after construction finds the fake tree.
    qputenv("TAVO_SYSFS_ROOT", m_dir.filePath("sys").toUtf8());
    qputenv("TAVO_MOUNTINFO", m_dir.filePath("mountinfo").toUtf8());
    QDir().mkpath(m_dir.filePath("sys/block"));
    QDir().mkpath(m_dir.filePath("dev/disk/by-label"));
    writeMountTable();
}

FakeUsbSticks::~FakeUsbSticks()
{
    qunsetenv("TAVO_SYSFS_ROOT");
    qunsetenv("TAVO_MOUNTINFO");
}

QString FakeUsbSticks::plug(const QString &label)
{
    // The index only grows, so an unplugged stick's disk name is not reused: the third stick
    // plugged is sdd even after others leave.
    const int index = m_next++;
    const QString disk = diskName(index);
    const QString part = disk + "1";
    // Index 0 gives 8:16 for sdb and 8:17 for its partition sdb1.
    const int major = 8, minor = 16 * (index + 1);
    const QString parent
        = QString("devices/pci0000:00/0000:00:14.0/usb1/1-%1/1-%1:1.0/host%1/target%1:0:0/%1:0:0:0/block/")
              .arg(index + 1);
    const QString dir = parent + disk;
    write("sys/" + dir + "/removable", "1\n");
    write("sys/" + dir + "/dev", QString("%1:%2\n").arg(major).arg(minor).toUtf8());
    write("sys/" + dir + "/" + part + "/partition", "1\n");
    write("sys/" + dir + "/" + part + "/dev", QString("%1:%2\n").arg(major).arg(minor + 1).toUtf8());
    // Relative links: sys/block/sdb resolves to the disk folder under sys/devices, and
    // by-label/<label> resolves to dev/sdb1.
    QFile::link("../" + dir, m_dir.filePath("sys/block/" + disk));
    QFile::link("../../" + part, m_dir.filePath("dev/disk/by-label/" + label));
    const QString root = m_dir.filePath("mnt/" + label) + "/";
    QDir().mkpath(root);
    m_roots << root;
    // Stored as "8:17 sdb1", the partition's block number and name; the mount table and unplug
    // split this on the space.
    m_devices << QString("%1:%2 %3").arg(major).arg(minor + 1).arg(part);
    writeMountTable();
    return root;
}

void FakeUsbSticks::unplug(const QString &root)
{
    const int index = m_roots.indexOf(root);
    if (index < 0)
        return;
    // Recovers the disk name from the partition name by dropping the trailing "1", e.g. sdb1
    // becomes sdb.
    const QString part = m_devices.at(index).section(' ', 1);
    const QString disk = part.left(part.size() - 1);
    QFile::remove(m_dir.filePath("sys/block/" + disk));
    m_roots.removeAt(index);
    m_devices.removeAt(index);
    writeMountTable();
}

void FakeUsbSticks::writeMountTable()
{
    // The root filesystem line comes first on every write, so even with no sticks the table lists
    // one mount.
    QByteArray table = "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n";
    for (int i = 0; i < m_roots.size(); ++i) {
        QString mountPoint = m_roots.at(i);
        // Mount points are written without the trailing slash and with spaces as \040, the escape
        // mountinfo uses.
        mountPoint.chop(1);
        mountPoint.replace(' ', "\\040");
        const QString device = m_devices.at(i);
        // Mount IDs run from 40 by position, all with parent 22; with two sticks plugged in order,
        // the second line reads "41 22 8:33 / <root> rw,nosuid - vfat /dev/sdc1 rw".
        table += QString("%1 22 %2 / %3 rw,nosuid - vfat /dev/%4 rw\n")
                     .arg(40 + i)
                     .arg(device.section(' ', 0, 0), mountPoint, device.section(' ', 1))
                     .toUtf8();
    }
    write("mountinfo", table);
}

// Writes relative to the temporary root, creating the parent directories first and replacing any
// earlier contents.
void FakeUsbSticks::write(const QString &relative, const QByteArray &data)
{
    const QString path = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
}
