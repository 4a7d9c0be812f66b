#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QString>

#include <unistd.h>

// A small file system of its own for one test, mounted on a folder and gone with the object;
// mounting needs root (the test container's user): mounted() says whether it is there.
class ScopedTmpfs
{
public:
    ScopedTmpfs(const QString &where, const QString &options)
        : m_where(where)
    {
        QDir().mkpath(where);
        m_mounted = canMount()
            && QProcess::execute("mount", { "-t", "tmpfs", "-o", options, "tavo-test", where }) == 0;
    }
    ~ScopedTmpfs()
    {
        if (m_mounted)
            QProcess::execute("umount", { m_where });
    }
    ScopedTmpfs(const ScopedTmpfs &) = delete;
    ScopedTmpfs &operator=(const ScopedTmpfs &) = delete;

    static bool canMount() { return ::geteuid() == 0; }
    bool mounted() const { return m_mounted; }

    // As another program would: a file that takes every free byte. True when none is left.
    bool fill() const
    {
        QFile filler(m_where + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) > 0) { }
        return QStorageInfo(m_where).bytesAvailable() == 0;
    }

private:
    QString m_where;
    bool m_mounted = false;
};
