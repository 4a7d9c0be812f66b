/*
 * Relays the local-file module's callbacks as signals: the start; the stop with path, duration and
 * the file's size read from disk; write failures with their errno; low disk space; and the finish.
 * Each is logged, and failures and low space are logged as warnings.
 */
#include "KsLocalFileCallBackImp.h"

#include <QDebug>
#include <QFileInfo>

KsLocalFileCallBackImp::KsLocalFileCallBackImp(QObject *parent)
    : QObject(parent)
{ }

KsLocalFileCallBackImp::~KsLocalFileCallBackImp()
{
    qDebug() << "KsLocalFileCallBackImp::~KsLocalFileCallBackImp";
}

void KsLocalFileCallBackImp::OnStart()
{
    qDebug() << "KsLocalFileCallBackImp::OnStart";
    emit sigLocalFileStarted();
}

void KsLocalFileCallBackImp::OnStoped(const char *path, double seconds)
{
    const QString file = QString::fromUtf8(path ? path : "");
    // QFileInfo reports 0 for a file that does not exist, including an empty path.
    const qint64 bytes = QFileInfo(file).size();
    qDebug() << "KsLocalFileCallBackImp::OnStoped"
             << ", szPath: " << file << ", duration: " << seconds << ", fsize: " << bytes;
    // Integer division truncates to whole KiB before the conversion: 1536000 bytes give 1500, and
    // 1000 bytes give 0.
    emit sigLocalFileStopped(file, seconds, static_cast<double>(bytes / 1024));
}

void KsLocalFileCallBackImp::OnWriteFailed(int errnum)
{
    qWarning() << "KsLocalFileCallBackImp::OnWriteFailed"
               << "errno" << errnum;
    emit sigLocalFileWriteFailed(errnum);
}

void KsLocalFileCallBackImp::OnDiskSpaceLow()
{
    qWarning() << "KsLocalFileCallBackImp::OnDiskSpaceLow";
    emit sigDiskSpaceLow();
}

void KsLocalFileCallBackImp::OnFinished()
{
    qDebug() << "KsLocalFileCallBackImp::OnFinished";
    emit sigLocalFileFinished();
}
