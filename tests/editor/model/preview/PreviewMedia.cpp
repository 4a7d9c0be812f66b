/*
 * Builds, opens and scores the media used by the preview tests. testFile reuses a generated clip
 * from the scratch directory if one exists; otherwise it has ffmpeg make a 1280x720 25 fps H.264
 * clip with a stereo 48 kHz AAC sine of the asked length. open creates a feed with a default
 * VideoFormat and 48 kHz audio and starts the feed's asynchronous open. It waits for the
 * callback's stop report, stops the feed and returns the feed only if the report said good. psnr
 * compares two frames on their colour channels.
 */
#include "PreviewMedia.h"

#include <KsFrameFormats.h>
#include <MediaFixtures.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <cmath>

namespace {

// Records only the outcome of the asynchronous open: the fields are atomic because onStoped is
// called from the feed's side while the test thread polls done.
class OpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped(bool good) override
    {
        ok = good;
        done = true;
    }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false };
    std::atomic<bool> ok { false };
};

} // namespace

namespace PreviewMedia {

QString testFile(int seconds)
{
    const QString path = MediaFixtures::scratchPath(QStringLiteral("preview_%1s.mp4").arg(seconds));
    // A file left by an earlier call is reused as it is, so each length is generated only when it
    // is absent.
    if (QFileInfo::exists(path))
        return path;
    const QString length = QString::number(seconds);
    MediaFixtures::ffmpegOutput({ "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=" + length, "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=48000:duration=" + length, "-c:v", "libx264", "-preset", "ultrafast", "-g",
        "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest", path });
    // ffmpeg's own result is not checked: whether the file now exists decides, and an empty string
    // tells the caller that generation failed.
    return QFileInfo::exists(path) ? path : QString();
}

std::shared_ptr<IKsMediafeed> open(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    AudioFormat audio;
    audio.freq = 48000;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    OpenWaiter waiter;
    // A nonzero return means the open never started, so the waiter would never be called.
    if (feed->open(QFile::encodeName(path).constData(), &waiter) != 0)
        return nullptr;
    // Gives up after 30 s; the stop below still runs before ok is read.
    QTest::qWaitFor([&] { return waiter.done.load(); }, 30000);
    feed->stop(); // joins the open thread before the waiter goes
    return waiter.ok ? feed : nullptr;
}

double psnr(const QImage &a, const QImage &b)
{
    // Frames of different sizes, or a null first frame, score 0 rather than being compared.
    if (a.size() != b.size() || a.isNull())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        // Each RGB32 pixel is four bytes; the fourth is skipped, so only the three colour samples
        // count.
        for (int i = 0; i < x.width() * 4; ++i) {
            if (i % 4 == 3)
                continue;
            const double d = double(p[i]) - double(q[i]);
            sum += d * d;
        }
    }
    // The mean is over width x height x 3 samples. If every sample of a 1280x720 pair differs by
    // 1, mse is 1 and the result is 10*log10(65025), about 48.1 dB. Identical frames give mse 0,
    // which returns 1000 instead of dividing by zero.
    const double mse = sum / (double(x.width()) * x.height() * 3);
    return mse == 0 ? 1000 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace PreviewMedia
