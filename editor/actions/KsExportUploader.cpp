/*
 * Wraps one finished export in a one-entry map, keyed by index, of its local and remote paths, and
 * hands it to the cloud instance's upload.
 */
#include "KsExportUploader.h"

#include "IKsClound.h"

#include <QMap>
#include <QPair>
#include <QString>

void KsExportUploader::upload(const QString &index, const QString &localPath, const QString &remotePath)
{
    QMap<QString, QPair<QString, QString>> files;
    files.insert(index, qMakePair(localPath, remotePath));
    IKsClound::getInstance()->uploadFiles(files, true);
}
