#pragma once

#include <QStringList>
#include <QTemporaryDir>

// USB sticks as the drive provider sees them: a fake sysfs tree (TAVO_SYSFS_ROOT) with one
// removable USB disk per stick, a mount table (TAVO_MOUNTINFO) and a real folder per mounted
// volume. Both variables point here while the object lives.
class FakeUsbSticks
{
public:
    FakeUsbSticks();
    ~FakeUsbSticks();
    FakeUsbSticks(const FakeUsbSticks &) = delete;
    FakeUsbSticks &operator=(const FakeUsbSticks &) = delete;

    // Plugs in and mounts a stick with that label; returns its root (ending in "/").
    QString plug(const QString &label);
    // Unmounts and unplugs the stick at root.
    void unplug(const QString &root);
    QStringList roots() const { return m_roots; }

private:
    void writeMountTable();
    void write(const QString &relative, const QByteArray &data);

    QTemporaryDir m_dir;
    QStringList m_roots;
    QStringList m_devices;
    int m_next = 0;
};
