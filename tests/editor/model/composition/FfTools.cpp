/*
 * Runs ffmpeg and ffprobe as child processes and turns their output into bytes, strings or a
 * quality figure for tests. rgbFrame and psnr work together: two decoded RGB24 frames of one width
 * are compared over a band of rows.
 */
#include "FfTools.h"

#include <QProcess>

#include <cmath>

namespace FfTools {

QByteArray run(const QString &program, const QStringList &args, bool *ok, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    // ok is true only when the program started, then ended within the timeout with a normal exit
    // and exit code 0. Standard error is kept apart so it never mixes into the returned output,
    // which is returned either way.
    const bool finished = process.waitForStarted() && process.waitForFinished(timeoutMs);
    const bool good = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = good;
    if (!good)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

bool ffmpeg(const QStringList &args)
{
    bool ok = false;
    run(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args, &ok);
    return ok;
}

QString probe(const QString &file, const QString &select, const QString &entries)
{
    QStringList args { "-v", "error" };
    if (!select.isEmpty())
        args << "-select_streams" << select;
    args << "-show_entries" << entries << "-of" << "default=noprint_wrappers=1:nokey=1" << file;
    return QString::fromUtf8(run(QStringLiteral("ffprobe"), args)).trimmed();
}

QByteArray rgbFrame(const QString &file, int index, int width, int height, const QString &filter)
{
    // The comma in eq(n,index) is escaped so the filter parser doesn't take it as the end of the
    // select filter. Any extra filter runs after the frame is picked.
    QString chain = QStringLiteral("select=eq(n\\,%1)").arg(index);
    if (!filter.isEmpty())
        chain += QLatin1Char(',') + filter;
    const QByteArray raw = run(QStringLiteral("ffmpeg"),
                               { "-hide_banner", "-loglevel", "error", "-i", file, "-vf", chain, "-frames:v", "1",
                                 "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    // A 320 x 240 frame must yield exactly 230400 bytes; any other size gives an empty array.
    return raw.size() == width * height * 3 ? raw : QByteArray();
}

double psnr(const QByteArray &a, const QByteArray &b, int width, int y0, int y1)
{
    const int stride = width * 3;
    double sum = 0;
    int64_t count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < stride; ++x) {
            const int d = int(uint8_t(a[y * stride + x])) - int(uint8_t(b[y * stride + x]));
            sum += d * d;
            ++count;
        }
    }
    const double mse = count ? sum / double(count) : 0;
    // Identical rows, or an empty row range, give 100. A difference of 1 in every byte gives mse 1
    // and about 48.1 dB.
    return mse <= 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace FfTools
