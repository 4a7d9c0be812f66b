#pragma once

#include <QString>

// The MP4 writer's own cost, measured by writing the packets of a finished recording again:
// CPU of the fragmented writer (with the finishing at stop) against the plain one on the same
// packets, stop-to-saved for a 10-minute recording made of them, the repair of that recording
// cut as a crash leaves it, and rewriting it by stream copy for comparison.
struct WriterFigures
{
    bool ok = false;
    double seconds = 0; // of the recording replayed
    double plainCpu = 0; // CPU seconds of the plain writer, the whole replay
    double fragmentedCpu = 0;
    double longSeconds = 0; // the long recording's length
    double longMiB = 0;
    double plainStopSeconds = 0; // wall time of stop (the trailer) of the plain writer
    double fragmentedStopSeconds = 0; // wall time of stop (closing and finishing in place)
    double repairSeconds = 0; // wall time of repairing the long recording cut by a crash
    double remuxSeconds = 0; // wall time of the ffmpeg program copying the long recording's streams

    static WriterFigures measure(const QString &recording, int longMinutes = 10);
};
