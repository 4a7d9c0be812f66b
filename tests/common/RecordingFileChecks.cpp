/*
 * Runs ffprobe and ffmpeg as child processes and reads what they print. plainDecode returns the
 * decoder's merged output. frameGrid asks ffprobe for the first video stream's time base and
 * packet stamps as JSON, checks every stamp against the rate the recording was made at, then
 * probes each track's start time separately. A first probe that fails or lists no stream returns
 * the FrameGrid with read still false.
 */
#include "RecordingFileChecks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace RecordingFileChecks {

namespace {

// Anything but two parts, or a zero or unparsable denominator, gives the default 0/1, which
// frameGrid rejects through its num <= 0 check.
Rate ratioOf(const QString &text)
{
    const QStringList parts = text.split('/');
    if (parts.size() != 2 || parts[1].toLongLong() == 0)
        return {};
    return { parts[0].toLongLong(), parts[1].toLongLong() };
}

// Returns an empty object when ffprobe cannot start, runs past 60 s or exits non-zero, so callers
// find no "streams" and treat the file as unreadable.
QJsonObject probeJson(const QStringList &arguments)
{
    QProcess probe;
    probe.start("ffprobe", QStringList { "-v", "error", "-of", "json" } + arguments);
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

double startOf(const QString &file, const char *stream)
{
    const QJsonArray streams = probeJson({ "-select_streams", stream, "-show_entries", "stream=start_time", file })
                                   .value("streams")
                                   .toArray();
    // -1 marks a missing track. start_time is read as a JSON string and then converted to a
    // number.
    return streams.isEmpty() ? -1 : streams[0].toObject().value("start_time").toString().toDouble();
}

} // namespace

QString plainDecode(const QString &file)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", { "-v", "error", "-i", file, "-f", "null", "-" });
    // A decoder still running after 120 s yields a message rather than empty text, so a hang
    // counts as an unclean file.
    if (!ffmpeg.waitForFinished(120000))
        return "the decoder did not finish";
    const QString output = QString::fromUtf8(ffmpeg.readAll());
    // With merged channels the output holds both stdout and stderr. A non-zero exit appends its
    // code, so the result is never empty in that case.
    return ffmpeg.exitCode() == 0 ? output : output + " (exit " + QString::number(ffmpeg.exitCode()) + ")";
}

FrameGrid frameGrid(const QString &file, Rate recordedAt)
{
    FrameGrid grid;
    const QJsonObject json
        = probeJson({ "-select_streams", "v:0", "-show_entries", "stream=time_base:packet=pts,dts", file });
    const QJsonArray streams = json.value("streams").toArray();
    if (streams.isEmpty())
        return grid;
    const Rate timeBase = ratioOf(streams[0].toObject().value("time_base").toString());
    const Rate rate = recordedAt;
    if (timeBase.num <= 0 || rate.num <= 0 || rate.den <= 0)
        return grid;
    grid.read = true;
    // For kScreenRate (25/1) this gives 1/25 = 0.04 s.
    grid.framePeriod = double(rate.den) / double(rate.num);
    // A stamp s is whole frames when s x tb.num x rate.num is a multiple of tb.den x rate.den.
    const qint64 step = timeBase.den * rate.den;
    for (const QJsonValue &value : json.value("packets").toArray()) {
        const QJsonObject packet = value.toObject();
        ++grid.packets;
        for (const char *key : { "pts", "dts" }) {
            const qint64 stamp = packet.value(key).toVariant().toLongLong();
            // Example: time base 1/12800 at 25/1 fps gives step 12800. Stamp 512 gives 512 × 1 ×
            // 25 = 12800, which is on the grid; stamp 500 gives 12500, which is off.
            if ((stamp * timeBase.num * rate.num) % step != 0) {
                if (grid.offGrid++ == 0)
                    grid.firstOffGrid = QString("%1 %2 in %3/%4 s at %5/%6 fps")
                                            .arg(key)
                                            .arg(stamp)
                                            .arg(timeBase.num)
                                            .arg(timeBase.den)
                                            .arg(rate.num)
                                            .arg(rate.den);
                // Once pts is off, dts is not checked, so each packet adds at most one to offGrid
                // and only the first one is described.
                break;
            }
        }
    }
    // These are separate probes because the packet probe above selected only v:0. A track that is
    // absent reads -1.
    grid.videoStart = startOf(file, "v:0");
    grid.audioStart = startOf(file, "a:0");
    return grid;
}

} // namespace RecordingFileChecks
