#pragma once

#include <QString>

// What the ffmpeg tools say of a recording, as a teacher's other programs would read it.
namespace RecordingFileChecks {

// Decodes every stream with exactly `ffmpeg -v error -i <file> -f null -`, which places the
// pictures on the file's frame rate: what it prints, empty for a file that plays cleanly.
QString plainDecode(const QString &file);

// A frame rate num/den, as the recording was made at.
struct Rate
{
    qint64 num = 0;
    qint64 den = 1;
};
// The screen is recorded at 25 fps.
constexpr Rate kScreenRate { 25, 1 };

struct FrameGrid
{
    bool read = false;
    double framePeriod = 0; // seconds, of the rate the recording was made at
    int packets = 0; // of the picture track
    int offGrid = 0; // picture packets whose presentation or decoding stamp is not a whole number of frame periods
    QString firstOffGrid; // the first of them, for the failure message
    double videoStart = 0; // seconds, each track's start on the file's time line
    double audioStart = 0;
};

// The picture track's stamps against the rate the recording was made at, and where each track
// starts (ffprobe). Not the rate ffprobe infers: it infers it from these very stamps.
FrameGrid frameGrid(const QString &file, Rate recordedAt);

} // namespace RecordingFileChecks
