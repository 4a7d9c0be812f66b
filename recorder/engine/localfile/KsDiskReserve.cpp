/*
 * Watches free space while a recording's file grows, and says when writing must end. The
 * constructor and setProbe choose the probe: the caller's, else one built from
 * TAVO_FREE_SPACE_BYTES when it parses as a number, else the file system's. start resets the
 * counts for each recording. addWritten adds each packet's bytes, asks the probe on its first call
 * and then after every kCheckEveryBytes more, and compares the answer with reserveFor of the total
 * written.
 */
#include "KsDiskReserve.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

KsDiskReserve::FreeBytesProbe standardProbe(const qint64 *written)
{
    bool ok = false;
    const qint64 seamBytes = qEnvironmentVariable("TAVO_FREE_SPACE_BYTES").toLongLong(&ok);
    if (!ok)
        return &KsDiskReserve::systemFreeBytes;
    qInfo() << "KsDiskReserve: free space taken from TAVO_FREE_SPACE_BYTES:" << seamBytes;
    // Reads this object's m_written through the pointer, so the set figure shrinks as the
    // recording grows: 100 MB set with 40 MB written reports 60 MB.
    return [seamBytes, written](const QString &) { return seamBytes - *written; };
}

} // namespace

KsDiskReserve::KsDiskReserve(FreeBytesProbe probe)
    : m_probe(probe ? std::move(probe) : standardProbe(&m_written))
{ }

qint64 KsDiskReserve::systemFreeBytes(const QString &folder)
{
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

qint64 KsDiskReserve::freeBytesForNewRecording(const QString &folder)
{
    bool ok = false;
    const qint64 seamBytes = qEnvironmentVariable("TAVO_FREE_SPACE_BYTES").toLongLong(&ok);
    if (ok)
        return seamBytes;
    QFileInfo info(QDir::cleanPath(folder));
    // Climbs to the nearest folder that exists; it stops at the root or when the parent path no
    // longer differs.
    while (!info.exists() && !info.isRoot() && info.path() != info.filePath())
        info = QFileInfo(info.path());
    return info.exists() ? systemFreeBytes(info.filePath()) : -1;
}

void KsDiskReserve::setProbe(FreeBytesProbe probe)
{
    m_probe = probe ? std::move(probe) : standardProbe(&m_written);
}

void KsDiskReserve::start(const QString &folder)
{
    m_folder = folder;
    m_written = 0;
    m_sinceCheck = 0;
    m_checkedOnce = false;
    m_reached = false;
}

bool KsDiskReserve::addWritten(qint64 bytes)
{
    m_written += bytes;
    m_sinceCheck += bytes;
    // The first call always checks. Once the reserve is reached, no further check is made in this
    // recording.
    if (m_reached || (m_checkedOnce && m_sinceCheck < kCheckEveryBytes))
        return false;
    m_checkedOnce = true;
    m_sinceCheck = 0;
    const qint64 freeBytes = m_probe(m_folder);
    const qint64 reserve = reserveFor(m_written);
    // An unknown (negative) answer never ends a recording. Example: 10,000,000,000 bytes written
    // gives a reserve of 67,108,864 + 100,000,000; 150,000,000 free bytes is below it, so this
    // returns true.
    if (freeBytes < 0 || freeBytes > reserve)
        return false;
    m_reached = true;
    qWarning() << "KsDiskReserve::addWritten"
               << "free space" << freeBytes << "at or below the reserve" << reserve << "after" << m_written
               << "bytes in" << m_folder;
    return true;
}
