/*
 * Tests FrameDecoder against ffmpeg, which encodes a one-picture H.264 stream with libx264 and
 * decodes it to YUYV as the expected picture. The test needs an ffmpeg executable that it can
 * start by name. It then checks that bytes which are not a picture fail, and that an unsupported
 * format is refused.
 */
#include "FrameDecoder.h"
#include "FrameResults.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Returns an empty array if ffmpeg did not finish within 60 seconds or exited nonzero. Callers
// catch that through the file and size checks.
QByteArray runFfmpeg(const QStringList &args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList { QStringLiteral("-v"), QStringLiteral("error") } + args);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return QByteArray();
    return ffmpeg.readAllStandardOutput();
}

} // namespace

// An H.264 camera's sample (one access unit, here the whole one-picture stream) decodes to
// the picture ffmpeg decodes from it.
TEST(FrameDecoder, H264SampleToYuy2)
{
    QTemporaryDir dir;
    const QString stream = dir.filePath(QStringLiteral("one.h264"));
    runFfmpeg({ QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc2=size=320x240:rate=30"), QStringLiteral("-frames:v"), QStringLiteral("1"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-tune"), QStringLiteral("zerolatency"),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("h264"),
        QStringLiteral("-y"), stream });
    QFile file(stream);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "ffmpeg with libx264 makes the fixture";
    // The whole stream file is passed as a single sample.
    const QByteArray sample = file.readAll();
    const QByteArray expected = runFfmpeg({ QStringLiteral("-i"), stream, QStringLiteral("-f"),
        QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("yuyv422"), QStringLiteral("-") });
    // 320x240 at two bytes per pixel in YUYV.
    ASSERT_EQ(expected.size(), 320 * 240 * 2);

    FrameDecoder decoder;
    VideoFormat format;
    format.fourcc = FrameDecoder::kFourccH264;
    TTextureRef frame;
    ASSERT_EQ(
        decoder.decode(reinterpret_cast<const uint8_t *>(sample.constData()), size_t(sample.size()), format, frame),
        FrameResult::kOk);
    ASSERT_EQ(frame->width(), 320);
    ASSERT_EQ(frame->height(), 240);
    EXPECT_EQ(frame->desc().format, TextureFormat::kYuy2);
    long lumaDifference = 0;
    // In YUYV the even bytes are luma, so stepping by 2 compares luma only.
    for (int i = 0; i < expected.size(); i += 2)
        lumaDifference += std::abs(int(frame->data()[i]) - int(uint8_t(expected[i])));
    EXPECT_EQ(lumaDifference, 0) << "the same luma, sample for sample";

    // These bytes do not decode as H.264. With the RGB24 fourcc the same bytes return
    // kUnsupportedType.
    const uint8_t garbage[64] = { 0, 0, 0, 1, 0x65, 1, 2, 3 };
    TTextureRef none;
    EXPECT_NE(decoder.decode(garbage, sizeof garbage, format, none), FrameResult::kOk);
    format.fourcc = kFourccRgb24;
    EXPECT_EQ(decoder.decode(garbage, sizeof garbage, format, none), FrameResult::kUnsupportedType);
}
