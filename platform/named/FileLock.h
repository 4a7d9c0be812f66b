#pragma once

#include <QString>

// An exclusive flock on a file, held while the object lives. The kernel drops the lock when
// its holder ends, however it ends, so a crashed holder leaves the lock free ("abandoned")
// and the file that stays behind means nothing.
class FileLock
{
public:
    enum class Result {
        Acquired,
        Held, // another holder kept it for the whole wait
        CannotCreate, // the lock file could not be opened or created
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Opens (creating, user-only) the file and tries to lock it, again every few milliseconds
    // until waitMs have passed.
    Result acquire(const QString &path, int waitMs);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
