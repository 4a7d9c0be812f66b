/*
 * Makes the test media with the ffmpeg program inside one temporary directory that lives as long
 * as the process. Each path function caches its result in a function-local static, so each file is
 * made at most once per process. The single-stream files are stream copies of clipPath, so asking
 * for one of them makes the clip first. ffmpegFrame, meanDifference and waitUntil give the tests
 * reference pictures, a picture comparison and a polling wait.
 */
#include "TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// A function-local static, so the directory is made on first use and removed when the process
// exits.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

bool runFfmpeg(const QStringList &args)
{
    QProcess ffmpeg;
    // -y lets a later run write over a file with the same name, which ffmpegFrame relies on.
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    // A timeout or a non-zero exit is reported as a test failure with ffmpeg's error output.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << ffmpeg.readAllStandardError().toStdString();
        return false;
    }
    return true;
}
} // namespace

QString TestMedia::clipPath()
{
    // The lambda runs once; later calls return the cached path.
    static const QString path = [] {
        const QString out = scratch().filePath("clip.mp4");
        runFfmpeg({ "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=44100:duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
            "yuv420p", "-c:a", "aac", "-b:a", "128k", "-shortest", out });
        return out;
    }();
    return path;
}

QString TestMedia::stillScreenPath()
{
    static const QString path = [] {
        const QString out = scratch().filePath("still.mp4");
        // select keeps every frame before 1 s and from 3 s on, and between them every fifth frame,
        // one each 200 ms at 25 fps; vfr keeps those frame times.
        runFfmpeg({ "-f", "lavfi", "-i",
            "color=c=gray:size=320x240:rate=25:duration=4,geq=lum='60*T':cb=128:cr=128,"
            "select='lt(t\\,1)+gte(t\\,3)+not(mod(n\\,5))'",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=4", "-fps_mode", "vfr", "-c:v",
            "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", out });
        return out;
    }();
    return path;
}

// Gives 25 times in the first second, 10 in the middle two seconds and 25 in the last, 60 in all,
// to match the select filter.
QList<qint64> TestMedia::stillScreenFrameTimesMs()
{
    QList<qint64> times;
    for (qint64 ms = 0; ms < 1000; ms += 40)
        times << ms;
    for (qint64 ms = 1000; ms < 3000; ms += 200)
        times << ms;
    for (qint64 ms = 3000; ms < 4000; ms += 40)
        times << ms;
    return times;
}

QString TestMedia::audioOnlyPath()
{
    static const QString path = [] {
        const QString out = scratch().filePath("sound.m4a");
        // -vn drops the pictures and the sound is copied without re-encoding.
        runFfmpeg({ "-i", clipPath(), "-vn", "-c:a", "copy", out });
        return out;
    }();
    return path;
}

QString TestMedia::videoOnlyPath()
{
    static const QString path = [] {
        const QString out = scratch().filePath("pictures.mp4");
        runFfmpeg({ "-i", clipPath(), "-an", "-c:v", "copy", out });
        return out;
    }();
    return path;
}

QImage TestMedia::ffmpegFrame(const QString &path, int index)
{
    // The file name depends only on index, so asking for the same index again writes over the
    // earlier picture.
    const QString out = scratch().filePath(QStringLiteral("frame-%1.png").arg(index));
    if (!runFfmpeg({ "-i", path, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(index), "-frames:v", "1", out }))
        return QImage();
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

double TestMedia::meanDifference(const QImage &a, const QImage &b)
{
    // A null a also gives -1.
    if (a.size() != b.size() || a.isNull())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                + std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    // Divides by all channels of all pixels, so identical pictures give 0 and the largest possible
    // result is 255.
    return sum / (3.0 * x.width() * x.height());
}

bool TestMedia::waitUntil(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true at once;
    // each pass spends up to 5 ms on events and sleeps 2 ms.
    while (!cond()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}
