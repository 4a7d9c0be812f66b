/*
 * Finds every file still marked in the recording folders under the root and sorts it: a marker
 * whose file is gone is removed, an MP4 goes through the finisher, and a snapshot waits to be
 * listed. run() fills three lists that the caller reads afterwards. Markers stay on repaired MP4s
 * and on snapshots, because clearMarker and markUnlisted are left to the caller once the list has
 * taken or refused them.
 */
#include "KsRecordingRecovery.h"

#include "KsMediaDurationReader.h"
#include "KsMp4Finisher.h"
#include "KsRecordingMarker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using KsFileModule::KsMp4Finisher;
using KsFileModule::KsRecordingMarker;

namespace {

// The subfolder, inside each recording's own folder, that takes MP4s with nothing whole.
const char kAsideFolder[] = "unrepaired";

} // namespace

KsRecordingRecovery::KsRecordingRecovery(const QString &root)
    : m_root(root)
{ }

void KsRecordingRecovery::clearMarker(const QString &file)
{
    KsRecordingMarker::remove(QFile::encodeName(file).toStdString());
}

bool KsRecordingRecovery::markUnlisted(const QString &file)
{
    return KsRecordingMarker::createWithoutRoom(QFile::encodeName(file).toStdString());
}

QStringList KsRecordingRecovery::markedFiles() const
{
    // The folder names the recorder gives: the start time as "yyyyMMdd_hhmmsszzz".
    static const QRegularExpression recordingFolder(QStringLiteral("^\\d{8}_\\d{9}$"));
    const QString suffix = QString::fromLatin1(KsRecordingMarker::kSuffix);
    const QDir root(m_root);
    QStringList files;
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!recordingFolder.match(name).hasMatch())
            continue;
        const QDir folder(root.filePath(name));
        const QStringList patterns { QStringLiteral("*.mp4") + suffix, QStringLiteral("*.jpg") + suffix,
            QStringLiteral("*.jpeg") + suffix };
        // Each marker is its file's name plus the suffix, so cutting the suffix's length off gives
        // the file's path: "clip.mp4" plus the suffix gives back "clip.mp4".
        for (const QString &marker : folder.entryList(patterns, QDir::Files, QDir::Name))
            files << folder.filePath(marker.left(marker.size() - suffix.size()));
    }
    return files;
}

void KsRecordingRecovery::run()
{
    for (const QString &file : markedFiles()) {
        if (!QFileInfo::exists(file)) {
            qWarning() << "KsRecordingRecovery: a marker without its file:" << file;
            // Clearing it keeps each later start from finding the same orphaned marker again.
            clearMarker(file);
        } else if (file.endsWith(QLatin1String(".mp4"))) {
            recover(file);
        } else {
            // A snapshot is written whole or not at all: it only waits to be listed.
            m_snapshots << file;
        }
    }
}

void KsRecordingRecovery::recover(const QString &mp4)
{
    const std::string path = QFile::encodeName(mp4).toStdString();
    // A disk the recording filled has still the marker's room for the index and the listing.
    KsRecordingMarker::releaseRoom(path);
    KsMp4Finisher finisher;
    const KsMp4Finisher::Result result = finisher.finish(path);
    qInfo() << "KsRecordingRecovery:" << mp4 << "result" << result << "fragments" << finisher.fragmentsKept()
            << "seconds" << finisher.seconds() << "errno" << finisher.errnum();
    switch (result) {
    case KsMp4Finisher::Finished:
    case KsMp4Finisher::AlreadyFinished: {
        // A negative result means the duration could not be read, so the finisher's count is used
        // instead: 12.5 seconds becomes 12500 ms.
        const long long ms = KsMediaDurationReader::durationMs(mp4);
        m_repaired.append({ mp4, ms >= 0 ? qint64(ms) : qint64(finisher.seconds() * 1000),
            result == KsMp4Finisher::AlreadyFinished });
        break;
    }
    case KsMp4Finisher::NothingComplete: {
        const QString aside = moveAside(mp4);
        // If the move fails, the file's own path is reported. Its marker is still cleared, so it
        // is not retried.
        m_keptAside << (aside.isEmpty() ? mp4 : aside);
        clearMarker(mp4);
        break;
    }
    case KsMp4Finisher::Failed:
        // Most likely a full disk: tried again at the next start, the file as it is.
        m_keptAside << mp4;
        break;
    }
}

QString KsRecordingRecovery::moveAside(const QString &mp4) const
{
    const QFileInfo file(mp4);
    QDir folder = file.dir();
    // mkpath also succeeds when the folder already exists, so several files can share it.
    if (!folder.mkpath(QString::fromLatin1(kAsideFolder)))
        return QString();
    const QString target = folder.filePath(QString::fromLatin1(kAsideFolder) + QLatin1Char('/') + file.fileName());
    // Never over an earlier one.
    if (QFileInfo::exists(target) || !QFile::rename(mp4, target)) {
        qWarning() << "KsRecordingRecovery: could not move aside" << mp4;
        return QString();
    }
    return target;
}
