#pragma once

#include <IKsFrameSource.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class IKsNleProject;

// Two generated sources with lossless sound (A and B gliding tones, A from 300 Hz and B from
// 500 Hz upwards, so that no stretch repeats; 48 kHz stereo PCM, with small pictures) and a project that plays the
// start of A, then a stretch of B from a cut. The expected sound is built from ffmpeg's own decode of the sources,
// sample by sample.
namespace CutTones {

constexpr int kRate = 48000;
constexpr int kBytesPerSample = 4; // stereo 16-bit

struct Cut
{
    int64_t cutUs; // where A ends and B starts in the project
    int64_t fileStartB; // where B's stretch starts in its file
    int64_t durationB;
};

// Made once per process; empty paths when ffmpeg failed.
QString sourceA();
QString sourceB();

// A project at 48 kHz stereo over the two opened sources.
std::shared_ptr<IKsNleProject> project(
    const std::shared_ptr<IKsFrameSource> &a, const std::shared_ptr<IKsFrameSource> &b, const Cut &cut);
// The project's sound as it should be: each project sample n from the clip that sounds at
// n / rate, at that clip's file time.
QByteArray expected(const Cut &cut);
// The project's own sound, asked for in 40 ms chunks as the export and the preview ask.
QByteArray composed(IKsNleProject &project, int64_t durationUs);
// The first stereo sample where two sounds differ, or -1 when they are equal.
int64_t firstDifference(const QByteArray &a, const QByteArray &b);

} // namespace CutTones
