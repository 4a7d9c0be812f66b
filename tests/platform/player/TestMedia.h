#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// Media files made by the ffmpeg program for the player tests, generated once per process.
namespace TestMedia {
// 3 s of testsrc2 (320x240, 25 fps, H.264) with a 440 Hz sine (44.1 kHz, AAC), as MP4.
QString clipPath();
// The same sound alone (M4A), and the same pictures alone (MP4).
QString audioOnlyPath();
QString videoOnlyPath();
// A mostly still screen as the recorder writes it (variable frame rate): 320x240 pictures
// whose luma is 60 x their time in seconds, 25 per second in the first and the last second
// and 5 per second between 1 s and 3 s, with 4 s of sine.
QString stillScreenPath();
// Picture times of stillScreenPath in ms: 0, 40 .. 1000, 1200 .. 2800, 3000, 3040 .. 3960.
QList<qint64> stillScreenFrameTimesMs();
// Frame number index of path as decoded by the ffmpeg program, in RGB32.
QImage ffmpegFrame(const QString &path, int index);
// Mean absolute difference of the colour channels of two pictures of the same size (0..255),
// or -1 when the sizes differ.
double meanDifference(const QImage &a, const QImage &b);
// Runs the event loop until cond holds or timeoutMs passes; returns cond().
bool waitUntil(const std::function<bool()> &cond, int timeoutMs = 10000);
} // namespace TestMedia
