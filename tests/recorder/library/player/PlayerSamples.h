#pragma once

#include <QString>

// Media files made by ffmpeg once per run, in a folder that lives as long as the test program.
namespace PlayerSamples {

QString folder();
// 3 s of H.264 (testsrc2, 25 fps) with AAC sound (a 440 Hz sine) at the given size.
QString clip(int width = 320, int height = 240, int seconds = 3);
// Copies the clip to path (its folders are made); false when it could not.
bool copyClip(const QString &path);

} // namespace PlayerSamples
