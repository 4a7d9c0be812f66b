#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Watches the free space of a recording's folder while its file grows. The MP4 file gets its
// index only when it is closed, and that index grows with the recording: a recording that
// fills the disk can no longer be closed and none of it plays. So the recording must end while
// the space to close it is still there.
class KsDiskReserve
{
public:
    // Free bytes for the writer in the folder; negative when unknown.
    using FreeBytesProbe = std::function<qint64(const QString &folder)>;

    // What closing the file may still need: room for the index and the last buffered bytes,
    // with a margin for other programs writing to the same disk meanwhile. The index takes a
    // few bytes per sample (well under 1 % of the media bytes at our bit rates), hence 1 % of
    // what was written on top of a fixed 64 MB.
    static constexpr qint64 kBaseBytes = 64LL * 1024 * 1024;
    static constexpr int kWrittenPercent = 1;
    // Free space is asked again after this many bytes: about once a second at 4 Mbit/s, far
    // below the reserve, and cheap next to the writes themselves.
    static constexpr qint64 kCheckEveryBytes = 512LL * 1024;

    static qint64 reserveFor(qint64 writtenBytes) { return kBaseBytes + writtenBytes * kWrittenPercent / 100; }
    // The free space the file system reports for the folder (statvfs through QStorageInfo).
    static qint64 systemFreeBytes(const QString &folder);
    // The free space a recording in the folder would start with: the seam's bytes when
    // TAVO_FREE_SPACE_BYTES is set, else the file system's for the folder or, while it does
    // not exist yet, for the nearest folder above it; negative when unknown.
    static qint64 freeBytesForNewRecording(const QString &folder);

    // Without a probe: the file system's answer, unless the environment variable
    // TAVO_FREE_SPACE_BYTES names the free bytes a recording starts with (a test seam for
    // machines where no small file system can be mounted); each recording then uses it up.
    explicit KsDiskReserve(FreeBytesProbe probe = FreeBytesProbe());
    // The standard probe may refer to this object's count.
    KsDiskReserve(const KsDiskReserve &) = delete;
    KsDiskReserve &operator=(const KsDiskReserve &) = delete;

    // Empty: the standard probe again.
    void setProbe(FreeBytesProbe probe);

    // A new recording in this folder: nothing written yet, the next write is checked.
    void start(const QString &folder);
    // Counts the bytes of a written packet; true exactly once per recording, at the first
    // check that finds the free space at or below the reserve.
    bool addWritten(qint64 bytes);

    qint64 writtenBytes() const { return m_written; }

private:
    FreeBytesProbe m_probe;
    QString m_folder;
    qint64 m_written = 0;
    qint64 m_sinceCheck = 0;
    bool m_checkedOnce = false;
    bool m_reached = false;
};
