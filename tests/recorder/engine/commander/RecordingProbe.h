#pragma once

#include <QString>
#include <QVector>

// What a written recording holds, read back through libavformat.
struct RecordingStream
{
    QString codec; // "h264", "aac"
    int width = 0;
    int height = 0;
    int packets = 0;
    // End of the last packet (stamp + duration), in seconds.
    double endSeconds = 0;
    // Audio only: the decoded signal's RMS level in dBFS over the second half of the track
    // (-inf for silence), and how many decoded samples per channel.
    double rmsDb = 0;
    long long samples = 0;
};

struct RecordingProbe
{
    bool opened = false;
    QVector<RecordingStream> streams;

    const RecordingStream *find(const QString &codec) const;
    static RecordingProbe read(const QString &path);
};
