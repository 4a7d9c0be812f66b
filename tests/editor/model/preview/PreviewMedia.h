#pragma once

#include <IKsMediafeed.h>

#include <QImage>
#include <QString>

#include <memory>

// The preview tests' media: a 1280x720 25 fps testsrc2 file with a 440 Hz sine, made once per
// process by the ffmpeg program, opened as the project would open it.
namespace PreviewMedia {
// seconds long; empty when ffmpeg failed.
QString testFile(int seconds);
std::shared_ptr<IKsMediafeed> open(const QString &path);
// Peak signal-to-noise ratio of two RGB32 images of one size, in dB (1000 when equal).
double psnr(const QImage &a, const QImage &b);
} // namespace PreviewMedia
