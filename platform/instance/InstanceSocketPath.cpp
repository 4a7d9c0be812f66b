/*
 * Builds the socket path from the runtime folder (or the temp folder), the app id and a short hash
 * of the ProgramData root.
 */
#include "InstanceSocketPath.h"

#include "TavoPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>

QString instanceSocketPath(const QString &appId)
{
    // The runtime folder is the user's own (mode 0700).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray root = QDir::cleanPath(TavoPaths::programDataRoot()).toUtf8();
    // Twelve hex digits: the first 6 bytes of the SHA-1 of the cleaned root.
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(12));
    return folder + '/' + appId + '-' + tag + ".instance";
}
