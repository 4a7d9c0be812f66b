#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Media files made by the ffmpeg program, once per process, and ffmpeg's own decode of them
// as the reference the tests compare against.
namespace MediaFixtures {
// 3 s of testsrc2 (320x240, 25 fps, H.264, a key frame every 12 pictures) with a stereo
// 440/660 Hz sine (44.1 kHz, AAC).
QString sequenceClip();
// 1 s of 640x480 and of 1920x1080 testsrc2 at 25 fps, without sound.
QString clip640x480();
QString clip1920x1080();
// A mostly still screen at a variable frame rate, as the recorder writes one: 320x240
// pictures whose luma is 60 x their time in seconds, 25 a second in the first and last second
// and 5 a second from 1 s to 3 s, with 4 s of a 440 Hz sine.
QString stillScreenClip();
// The time in ms of the still screen's picture that shows at atMs.
qint64 stillScreenPictureAt(qint64 atMs);
// Output of ffmpeg with args (after "-hide_banner -loglevel error -y"); empty on failure.
QByteArray ffmpegOutput(const QStringList &args);
// Every picture of path as I420 at its own size, one after the other.
QByteArray ffmpegI420(const QString &path, const QStringList &filters = QStringList());
// The sound of path as interleaved stereo at rate in a raw format ("s16le", "f32le").
QByteArray ffmpegPcm(const QString &path, int rate, const QString &format);
QString scratchPath(const QString &name);
} // namespace MediaFixtures
