/*
 * Builds, reads and writes a USB disk's key file. Reader and writer share the stream version and
 * the layout of a string followed by a trailer integer, so a change to one side must also be made
 * to the other.
 */
#include "KsUpanKeyFile.h"

#include "RemovableFiles.h"

#include <QDataStream>
#include <QDebug>
#include <QSaveFile>

namespace {

// A key is a few hundred bytes; anything much larger is not ours.
constexpr qint64 kMaxKeyFileBytes = 64 * 1024;
constexpr qint32 kKeyTrailer = 42;

} // namespace

QString upanKeyFilePath(const QString &root)
{
    return root + QStringLiteral(".~ULOGkEY.CRT");
}

QJsonObject readUpanKeyFile(const QString &path)
{
    QString text;
    QByteArray data;
    if (RemovableFiles::readSmallRegularFile(path, kMaxKeyFileBytes, data)) {
        QDataStream stream(data);
        stream.setVersion(QDataStream::Qt_4_0);
        QString read;
        qint32 trailer = 0;
        stream >> read >> trailer;
        // A file cut short leaves the stream past its end, so the text stays empty; the trailer's
        // value is not checked.
        if (stream.status() == QDataStream::Ok)
            text = read;
    }
    return QJsonObject { { QStringLiteral("usertoken"), text } };
}

bool writeUpanKeyText(const QString &path, const QString &keyText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "upan key: cannot create" << path << file.errorString();
        return false;
    }
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << keyText << kKeyTrailer;
    // An uncommitted QSaveFile discards its temporary file, so a failed write leaves any old key
    // in place.
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        qWarning() << "upan key: cannot write" << path << file.errorString();
        return false;
    }
    // A failure to hide the file still counts as a successful write.
    if (!RemovableFiles::markHiddenSystemArchive(path))
        qWarning() << "upan key: the volume kept the key visible:" << path;
    return true;
}
