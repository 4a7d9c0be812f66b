/*
 * Makes test media with the ffmpeg command-line tool and hands out paths to it. folder gives one
 * temporary directory for the whole run. clip encodes a clip for each size and length into that
 * directory and remembers the result. copyClip puts a copy of the default clip at a chosen path.
 */
#include "PlayerSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace PlayerSamples {

QString folder()
{
    // A function-local static is made on the first call and removed with its contents at program
    // exit, so every clip of the run lands in it.
    static QTemporaryDir dir;
    return dir.path();
}

QString clip(int width, int height, int seconds)
{
    // Keyed by "WxHxS": clip(320, 240, 3) uses "320x240x3" and writes clip_320x240x3.mp4. A failed
    // encode is stored as an empty string, so it is not tried again and each later call for that
    // key also returns empty.
    static QMap<QString, QString> made;
    const QString key = QStringLiteral("%1x%2x%3").arg(width).arg(height).arg(seconds);
    if (made.contains(key))
        return made.value(key);
    const QString file = folder() + QStringLiteral("/clip_%1.mp4").arg(key);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("testsrc2=size=%1x%2:rate=25:duration=%3").arg(width).arg(height).arg(seconds), "-f",
            "lavfi", "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
            "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file });
    // Waits up to two minutes; a timeout, a crash or a nonzero exit code all count as failure.
    const bool ok
        = ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
    made.insert(key, ok ? file : QString());
    return made.value(key);
}

bool copyClip(const QString &path)
{
    const QString source = clip();
    // Short-circuits: with no clip nothing is created. mkpath makes any missing parent folders.
    // QFile::copy does not overwrite, so copying onto an existing file returns false.
    return !source.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::copy(source, path);
}

} // namespace PlayerSamples
