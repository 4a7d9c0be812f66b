#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Recordings that an earlier run left unfinished (a crash, a power cut, the session ending):
// every MP4 in a recording folder under the root that still has its in-progress marker.
class KsRecordingRecovery
{
public:
    struct Repaired
    {
        QString path;
        qint64 durationMs = 0;
    };

    explicit KsRecordingRecovery(const QString &root);

    // Makes each marked file a plain MP4 of its whole fragments. A file with nothing whole is
    // moved into "unrepaired" in its folder, under its own name, and its marker removed; a file
    // that could not be written (a full disk) keeps its marker for the next start.
    void run();

    // Repaired files keep their markers until the caller has listed them.
    const QVector<Repaired> &repaired() const { return m_repaired; }
    // Where the files that could not be repaired are now.
    const QStringList &keptAside() const { return m_keptAside; }

    static void clearMarker(const QString &mp4);

private:
    QStringList markedFiles() const;
    void recover(const QString &mp4);
    QString moveAside(const QString &mp4) const;

    QString m_root;
    QVector<Repaired> m_repaired;
    QStringList m_keptAside;
};
