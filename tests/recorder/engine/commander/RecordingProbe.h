#pragma once

#include <QString>
#include <QVector>

#include <vector>

// What a written recording holds, read back through libavformat.
struct RecordingStream
{
    QString codec; // "h264", "aac"
    int width = 0;
    int height = 0;
    int packets = 0;
    // End of the last packet (stamp + duration), in seconds after the stream's first stamp.
    double endSeconds = 0;
    // The stream's first presentation stamp on the file's time line, in seconds.
    double startSeconds = 0;
    // The last packet's stamp and duration (as endSeconds counts them), in seconds.
    double lastStampSeconds = 0;
    double lastDurationSeconds = 0;
    // The longest step between successive presentation stamps, in seconds, and where it
    // begins on the file's time line.
    double maxGapSeconds = 0;
    double maxGapAtSeconds = 0;
    // Audio only: the decoded signal's RMS level in dBFS over the second half of the track
    // (-inf for silence), and how many decoded samples per channel.
    double rmsDb = 0;
    long long samples = 0;
    // Audio only: the decoded signal mixed to mono, its first sample at startSeconds.
    int sampleRate = 0;
    std::vector<float> mono;

    // Level in dBFS of the pure tone `hz` between two times of the file's time line (-inf for
    // none): a tone of amplitude A reads 20 log10(A / sqrt 2), like its RMS level.
    double toneDb(double hz, double fromSeconds, double toSeconds) const;
};

struct RecordingProbe
{
    bool opened = false;
    QVector<RecordingStream> streams;

    const RecordingStream *find(const QString &codec) const;
    static RecordingProbe read(const QString &path);
};
