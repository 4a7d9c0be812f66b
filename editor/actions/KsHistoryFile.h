#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

// The list of recent project files: one JSON document {"history": [{"path", "timestamp"}]},
// newest first, at most kMaxEntries as adds keep it. A file that is not valid JSON is neither
// read nor changed.
class KsHistoryFile
{
public:
    static constexpr int kMaxEntries = 10;
    using Clock = std::function<QTime()>;

    explicit KsHistoryFile(QString path);

    // Puts path at the front with the current time of day; false when nothing was written.
    bool add(const QString &path);
    // The paths, newest first; empty when the file is missing or unreadable.
    QStringList paths() const;
    // Deletes the file; false when it could not be deleted.
    bool clear();

    // Tests replace the time of day; an empty clock restores the real one.
    static void setClock(Clock clock);

private:
    bool createEmpty() const;

    QString m_path;
};
