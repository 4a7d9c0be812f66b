/*
 * Renders the transition preview movies. writeAll draws the two sample pictures once, then walks
 * the effect movie table. For each entry, writeMovie starts ffmpeg and pipes it raw frames from
 * frameAt: the first picture held, a blend made by the editor's effect, then the second picture
 * held. frameAt builds a new effect for every blended frame. The first failure stops the run and
 * leaves its reason in m_error.
 */
#include "TransitionPreviewWriter.h"

#include "IKsCompEffect.h"
#include "IKsVideoFrame.h"
#include "KsEffectMovieTable.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

namespace {

// A QImage (RGB32: one plane of 4 bytes per pixel) seen as a video frame.
class ImageFrame : public IKsVideoFrame
{
public:
    // The frame refers to the image and does not copy it. Writes through data[0] land in that
    // QImage's pixels, so the image must outlive the frame.
    explicit ImageFrame(QImage &image)
        : m_image(image)
    {
        data[0] = m_image.bits();
        linesize[0] = int32_t(m_image.bytesPerLine());
    }
    void *getNativeFrame() override { return &m_image; }
    bool getFormat(VideoFrameFormat *out) override
    {
        if (!out)
            return false;
        out->chroma = 1; // packed 32-bit
        out->width = m_image.width();
        out->height = m_image.height();
        out->frameRate = float(TransitionPreviewWriter::kFrameRate);
        return true;
    }
    // Ignored: the format is always read back from the image itself.
    void setFormat(const VideoFrameFormat *) override { }

private:
    QImage &m_image;
};

// Coordinates are in 1280 x 720 and the caller's scale maps them onto the canvas. The title is
// centred in the area above the bottom 200 rows, so its centre sits at y = 260.
void drawSlide(QPainter &painter, const QColor &top, const QColor &bottom, const QString &title)
{
    const QRect area(0, 0, 1280, 720);
    QLinearGradient gradient(0, 0, 0, 720);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(area, gradient);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(120);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area.adjusted(0, 0, 0, -200), Qt::AlignCenter, title);
}

} // namespace

TransitionPreviewWriter::TransitionPreviewWriter(QString ffmpeg, QString outDir)
    : m_ffmpeg(std::move(ffmpeg))
    , m_outDir(std::move(outDir))
{ }

QImage TransitionPreviewWriter::samplePicture(int which)
{
    // Drawn on a 1280 x 720 canvas at half size: a quarter of the pixels through the pipe.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // 640 / 1280 = 360 / 720 = 0.5, so every drawing call below can use 1280 x 720 coordinates.
    painter.scale(double(kWidth) / 1280, double(kHeight) / 720);
    if (which == 0) {
        drawSlide(painter, QColor("#1E5AA8"), QColor("#0B2E5C"), QStringLiteral("A"));
        painter.setPen(QPen(Qt::white, 10));
        painter.drawLine(440, 520, 840, 520);
    } else {
        drawSlide(painter, QColor("#F29A2E"), QColor("#B8560F"), QStringLiteral("B"));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPoint(640, 540), 50, 50);
    }
    return image;
}

QImage TransitionPreviewWriter::frameAt(int type, int n, const QImage &first, const QImage &second)
{
    // With 12 held frames, 25 transition frames and 50 in all: frames 0 to 11 show the first
    // picture, 12 to 36 are blended, and 37 to 49 show the second.
    if (n < kHoldFrames)
        return first;
    if (n >= kHoldFrames + kTransitionFrames)
        return second;
    std::shared_ptr<IKsCompEffect> effect = IKsCompEffect::create();
    effect->setEffType(IKsCompEffect::EffType_t(type));
    // The effect spans 25 * 1000000 / 25 = 1000000 units. Frame n is stamped (n - 12) * 40000, so
    // frame 36 gets 960000 and the blend never reaches its end time.
    const EffectTimes times { 0, kTransitionFrames * 1000000LL / kFrameRate };
    effect->setTimes(&times);
    // The blend writes into these copies, which keeps first and second unchanged for later frames.
    // The result is read back from out.
    QImage out = first.copy();
    QImage incoming = second.copy();
    QImage scratch(first.size(), QImage::Format_RGB32);
    ImageFrame a(out);
    ImageFrame b(incoming);
    ImageFrame s(scratch);
    const int64_t t = (n - kHoldFrames) * 1000000LL / kFrameRate;
    // A null image signals the failure to writeMovie, which then stops ffmpeg.
    if (effect->blendFrames(t, &a, &b, &s) < 0)
        return QImage();
    return out;
}

bool TransitionPreviewWriter::writeAll()
{
    const QImage first = samplePicture(0);
    const QImage second = samplePicture(1);
    for (const KsEffectMovieEntry &entry : effectMovieTable) {
        // The table's paths are relative to the output folder; mkpath creates each movie's folder
        // first.
        const QString path = QDir(m_outDir).filePath(QFile::decodeName(entry.path));
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writeMovie(entry.type, path, first, second))
            return false;
    }
    return true;
}

bool TransitionPreviewWriter::writeMovie(int type, const QString &path, const QImage &first, const QImage &second)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Reads 640 x 360 frames at 25 fps from stdin as bgra, which is QImage RGB32's byte order on
    // little-endian machines. It scales them to 1280 x 720 and writes H.264 in yuv420p with a key
    // frame every 25 frames.
    ffmpeg.start(m_ffmpeg,
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
            QStringLiteral("%1x%2").arg(kWidth).arg(kHeight), "-r", QString::number(kFrameRate), "-i", "-", "-vf",
            "scale=1280:720", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g",
            QString::number(kFrameRate), path });
    if (!ffmpeg.waitForStarted(30000)) {
        m_error = QStringLiteral("cannot start %1").arg(m_ffmpeg);
        return false;
    }
    for (int n = 0; n < kFrames; ++n) {
        const QImage frame = frameAt(type, n, first, second);
        if (frame.isNull()) {
            m_error = QStringLiteral("transition %1 failed at frame %2").arg(type).arg(n);
            // The process is killed and reaped so that no ffmpeg is left running with a
            // half-written file.
            ffmpeg.kill();
            ffmpeg.waitForFinished();
            return false;
        }
        // Each frame is 640 * 4 * 360 = 921600 bytes. Waiting for every write to drain keeps at
        // most one frame buffered in the pipe.
        ffmpeg.write(reinterpret_cast<const char *>(frame.constBits()), frame.sizeInBytes());
        ffmpeg.waitForBytesWritten(-1);
    }
    // Closing stdin tells ffmpeg the input has ended. It then has up to five minutes to finish and
    // must exit with code 0.
    ffmpeg.closeWriteChannel();
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        m_error = QStringLiteral("ffmpeg failed on %1").arg(path);
        return false;
    }
    return true;
}
