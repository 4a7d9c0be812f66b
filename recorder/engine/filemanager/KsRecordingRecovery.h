#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Recordings that an earlier run left unfinished or unlisted (a crash, a power cut, the session
// ending, a list that could not be written): every MP4 or snapshot in a recording folder under
// the root that still has its marker.
class KsRecordingRecovery
{
public:
    struct Repaired
    {
        QString path;
        qint64 durationMs = 0;
        // Whole already: its writing ended (a stop, or a repair at an earlier start) and only
        // its listing failed; nothing was interrupted at this start's finding.
        bool wasWhole = false;
    };

    explicit KsRecordingRecovery(const QString &root);

    // Makes each marked file a plain MP4 of its whole fragments. A file with nothing whole is
    // moved into "unrepaired" in its folder, under its own name, and its marker removed; a file
    // that could not be written (a full disk) keeps its marker for the next start.
    void run();

    // Repaired files, and whole ones found only unlisted, keep their markers until the caller
    // has listed them.
    const QVector<Repaired> &repaired() const { return m_repaired; }
    // Snapshots whose listing failed: whole files, only to be listed; marked until then.
    const QStringList &snapshots() const { return m_snapshots; }
    // Where the files that could not be repaired are now.
    const QStringList &keptAside() const { return m_keptAside; }

    static void clearMarker(const QString &file);
    // Marks a whole file that could not be listed, so that the next start lists it.
    static bool markUnlisted(const QString &file);

private:
    QStringList markedFiles() const;
    void recover(const QString &mp4);
    QString moveAside(const QString &mp4) const;

    QString m_root;
    QVector<Repaired> m_repaired;
    QStringList m_snapshots;
    QStringList m_keptAside;
};
