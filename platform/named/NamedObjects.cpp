/*
 * Resolves where per-user named objects live and builds their paths. It prefers $XDG_RUNTIME_DIR
 * and otherwise uses a per-uid folder under the temp folder, checked before use.
 */
#include "NamedObjects.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

QString NamedObjects::runtimeDir()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!dir.isEmpty())
        return dir;
    const QString fallback = QDir::tempPath() + QStringLiteral("/tavo-runtime-%1").arg(getuid());
    const QByteArray encoded = QFile::encodeName(fallback);
    struct stat st;
    // mkdir fails when the folder already exists. lstat then judges what is there: a symlink fails
    // S_ISDIR, and the folder must be this uid's with no group or other permission bits.
    if (::mkdir(encoded.constData(), 0700) != 0
        && (::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
            || (st.st_mode & 077) != 0))
        return QString(); // someone else's folder, or open to others: not ours to use
    return fallback;
}

QString NamedObjects::pathOf(const QString &name)
{
    const QString dir = runtimeDir();
    // Rejecting "/" keeps the result a direct child of the runtime folder.
    if (dir.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    return dir + QLatin1Char('/') + name;
}
