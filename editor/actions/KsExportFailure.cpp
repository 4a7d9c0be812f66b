/*
 * Turns failures to write an export file into a reason and the path the user should look at, and
 * then into a translated tip. checkTarget runs before the export: it makes the folder and tries to
 * create the file, so an error shows at once. fromFileErrno maps an errno from either that check
 * or a later write.
 */
#include "KsExportFailure.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

KsExportFailure::KsExportFailure(Reason reason, const QString &file)
    : m_reason(reason)
    , m_file(file)
{ }

// Space errors name the file itself. Permission and missing-path errors name its folder, since
// that is what the user must change. Any other errno is Unknown.
KsExportFailure KsExportFailure::fromFileErrno(int errnum, const QString &target)
{
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return { DiskFull, target };
    case EACCES:
    case EPERM:
    case EROFS:
        return { NoPermission, QFileInfo(target).absolutePath() };
    case ENOENT:
    case ENOTDIR:
        return { FolderMissing, QFileInfo(target).absolutePath() };
    default:
        return { Unknown, target };
    }
}

KsExportFailure KsExportFailure::checkTarget(const QString &target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // mkpath also makes every missing parent; failing that, the folder is reported as missing.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        qWarning() << "KsExportFailure::checkTarget"
                   << "no folder" << folder;
        return { FolderMissing, folder };
    }
    // Only a regular file is written over: a device or a pipe is never opened, nor removed later.
    if (info.exists() && !info.isFile())
        return { Unknown, target };
    // The writer opens the file only with its first packet: asking now gives the reason at once.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // errno is saved at once, before logging can change it.
        const int errnum = errno;
        qWarning() << "KsExportFailure::checkTarget" << target << "errno" << errnum;
        return fromFileErrno(errnum, target);
    }
    ::close(fd);
    // The default value has reason None, which means the export may start.
    return {};
}

QString KsExportFailure::tip() const
{
    // Keys are looked up in the KsActionVideoExport context, and arg fills the first placeholder
    // with the path in native separators.
    const auto text = [](const char *key) { return QCoreApplication::translate("KsActionVideoExport", key); };
    switch (m_reason) {
    case DiskFull:
        return text("ID_EXPORT_FAIL_DISK_FULL");
    case NoPermission:
        return text("ID_EXPORT_FAIL_NO_PERMISSION").arg(QDir::toNativeSeparators(m_file));
    case FolderMissing:
        return text("ID_EXPORT_FAIL_NO_FOLDER").arg(QDir::toNativeSeparators(m_file));
    case SourceUnreadable:
        return text("ID_EXPORT_FAIL_SOURCE").arg(QDir::toNativeSeparators(m_file));
    default:
        return text("ID_EXPORT_FAIL_TIP");
    }
}
