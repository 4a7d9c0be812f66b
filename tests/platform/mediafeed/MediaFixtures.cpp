/*
 * Builds test media by running the ffmpeg program, and reads ffmpeg's own decodes back as
 * reference bytes. Each clip function hands make() a list of ffmpeg arguments. make() appends an
 * output path inside one temporary directory shared by the whole process. The result is kept in a
 * function-local static, so ffmpeg runs once per clip per process. ffmpegOutput() is the one place
 * a process is started: on failure it records a test failure and returns empty bytes, and callers
 * that write to "-" get the decoded stream from its standard output.
 */
#include "MediaFixtures.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QTemporaryDir &scratch()
{
    // Created on first use, and removed together with every file made in it when the process ends.
    static QTemporaryDir dir;
    return dir;
}

QString make(const QString &name, const QStringList &args)
{
    const QString out = scratch().filePath(name);
    // The output path goes last because ffmpeg takes the output file after all options. The path
    // is returned even if ffmpeg failed, since ffmpegOutput has already recorded that failure.
    MediaFixtures::ffmpegOutput(args + QStringList { out });
    return out;
}
} // namespace

QString MediaFixtures::scratchPath(const QString &name)
{
    return scratch().filePath(name);
}

QByteArray MediaFixtures::ffmpegOutput(const QStringList &args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    // Waits up to 300000 ms; a timeout, a crash or a nonzero exit code each count as failure.
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
        return QByteArray();
    }
    return ffmpeg.readAllStandardOutput();
}

QString MediaFixtures::sequenceClip()
{
    static const QString path = make("sequence.mp4",
        { "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=44100:duration=3", "-f", "lavfi", "-i",
            "sine=frequency=660:sample_rate=44100:duration=3", "-filter_complex", "[1:a][2:a]amerge=inputs=2[a]",
            "-map", "0:v", "-map", "[a]", "-c:v", "libx264", "-preset", "ultrafast", "-g", "12", "-pix_fmt",
            "yuv420p", "-c:a", "aac", "-b:a", "128k",
            // Noise substitution draws from a generator that a seek restarts: without it the
            // sound after a seek is the sound of a decode from the start, sample for sample.
            "-aac_pns", "0" });
    return path;
}

QString MediaFixtures::stillScreenClip()
{
    static const QString path = make("still.mp4",
        { "-f", "lavfi", "-i",
            "color=c=gray:size=320x240:rate=25:duration=4,geq=lum='60*T':cb=128:cr=128,"
            "select='lt(t\\,1)+gte(t\\,3)+not(mod(n\\,5))'",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=4", "-fps_mode", "vfr", "-c:v",
            "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest" });
    return path;
}

qint64 MediaFixtures::stillScreenPictureAt(qint64 atMs)
{
    // Pictures are 200 ms apart from 1 s to 3 s and 40 ms apart elsewhere, so the answer is the
    // time rounded down to that step: 1750 gives 1600, 2999 gives 2800, 999 gives 960 and 3000
    // gives 3000.
    const qint64 step = atMs >= 1000 && atMs < 3000 ? 200 : 40;
    return atMs / step * step;
}

QString MediaFixtures::clip640x480()
{
    static const QString path = make("vga.mp4",
        { "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=3", "-c:v", "libx264", "-preset", "ultrafast",
            "-pix_fmt", "yuv420p" });
    return path;
}

QString MediaFixtures::clip1920x1080()
{
    static const QString path = make("hd.mp4",
        { "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=1", "-c:v", "libx264", "-preset",
            "ultrafast", "-pix_fmt", "yuv420p" });
    return path;
}

QByteArray MediaFixtures::ffmpegI420(const QString &path, const QStringList &filters)
{
    QStringList args { "-i", path };
    if (!filters.isEmpty())
        args << "-vf" << filters.join(',');
    args << "-f"
         << "rawvideo"
         << "-pix_fmt"
         << "yuv420p"
         << "-";
    return ffmpegOutput(args);
}

QByteArray MediaFixtures::ffmpegPcm(const QString &path, int rate, const QString &format)
{
    return ffmpegOutput({ "-i", path, "-vn", "-f", format, "-ac", "2", "-ar", QString::number(rate), "-" });
}
