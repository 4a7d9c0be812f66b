/*
 * Builds the cut-sound fixtures: two generated files with gliding tones and a project that plays A
 * up to the cut, then a stretch of B. It also builds the sound that project should give, sample by
 * sample, and the sound it does give when asked in 40 ms chunks, plus a comparison by stereo
 * sample. The expected sound comes from ffmpeg's PCM decode of each file, kept once per file, and
 * never goes through the project's decoding.
 */
#include "CutTones.h"

#include <IKsAudioFrame.h>
#include <IKsCompClip.h>
#include <IKsCompTrack.h>
#include <IKsNleProject.h>
#include <KsFrameFormats.h>
#include <MediaFixtures.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// An existing scratch file is reused; otherwise ffmpeg writes 4 s of a 320 x 180, 25 fps test
// picture in H.264 and the given tone at 48 kHz as 16-bit stereo PCM. An empty path means no file
// came out.
QString makeSource(const QString &name, const QString &tone)
{
    const QString path = MediaFixtures::scratchPath(name);
    if (QFileInfo::exists(path))
        return path;
    MediaFixtures::ffmpegOutput({ "-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=4", "-f", "lavfi", "-i",
        QStringLiteral("aevalsrc=%1:s=48000:d=4").arg(tone), "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
        "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", path });
    return QFileInfo::exists(path) ? path : QString();
}

const QByteArray &pcmOf(const QString &path)
{
    static QByteArray a, b;
    // Any path other than sourceA() shares B's buffer; each buffer is decoded on first use and
    // again only while the decode stays empty.
    QByteArray &pcm = path == CutTones::sourceA() ? a : b;
    if (pcm.isEmpty())
        pcm = MediaFixtures::ffmpegPcm(path, CutTones::kRate, QStringLiteral("s16le"));
    return pcm;
}

std::shared_ptr<IKsCompClip> clip(
    const std::shared_ptr<IKsFrameSource> &source, const QString &url, const ClipTimes &times)
{
    auto c = IKsCompClip::create();
    c->setTimes(&times);
    c->setFileUrl(url);
    c->setSource(source);
    return c;
}

// Sample n of a file, silence past its end.
void copySample(const QByteArray &from, int64_t n, char *to)
{
    // Negative sample numbers and numbers past the decoded data both give silence, so B's stretch
    // may reach before or beyond its file.
    const int64_t at = n * CutTones::kBytesPerSample;
    if (n >= 0 && at + CutTones::kBytesPerSample <= from.size())
        std::copy_n(from.constData() + at, CutTones::kBytesPerSample, to);
    else
        std::fill_n(to, CutTones::kBytesPerSample, 0);
}

} // namespace

namespace CutTones {

QString sourceA()
{
    static const QString path
        = makeSource(QStringLiteral("cut_glide_a.mkv"), QStringLiteral("0.1*sin(2*PI*(300*t+40*t*t))"));
    return path;
}

QString sourceB()
{
    static const QString path
        = makeSource(QStringLiteral("cut_glide_b.mkv"), QStringLiteral("0.1*sin(2*PI*(500*t+60*t*t))"));
    return path;
}

std::shared_ptr<IKsNleProject> project(
    const std::shared_ptr<IKsFrameSource> &a, const std::shared_ptr<IKsFrameSource> &b, const Cut &cut)
{
    auto project = IKsNleProject::create();
    AudioFormat format;
    format.freq = kRate;
    project->insertTrack(0)->setClips(
        { clip(a, sourceA(), { 0, cut.cutUs, 0 }), clip(b, sourceB(), { cut.cutUs, cut.durationB, cut.fileStartB }) });
    project->setAudioFormat(&format);
    return project;
}

QByteArray expected(const Cut &cut)
{
    const QByteArray &a = pcmOf(sourceA());
    const QByteArray &b = pcmOf(sourceB());
    // Samples up to the end of B's stretch, rounded up: for cut 1013000 and durationB 1500000,
    // 2513000 × 48000 / 10^6 = 120624 samples.
    const int64_t end = int64_t(std::ceil(double(cut.cutUs + cut.durationB) * kRate / 1e6));
    QByteArray sound(int(end * kBytesPerSample), 0);
    for (int64_t n = 0; n < end; ++n) {
        // In integers, µs x rate: the instant n / rate against the cut, and B's file time there.
        const bool inA = n * 1000000 < cut.cutUs * kRate;
        const int64_t fileTime = n * 1000000 - (cut.cutUs - cut.fileStartB) * kRate;
        // fileTime / 10^6 is B's file sample, rounded towards minus infinity, so fileTime -1 gives
        // -1, which copySample turns into silence. For cut 1013000 and fileStartB 517000, sample
        // 48624 maps to 24816.
        const int64_t fileSample = inA ? n : fileTime >= 0 ? fileTime / 1000000 : -((999999 - fileTime) / 1000000);
        copySample(inA ? a : b, fileSample, sound.data() + n * kBytesPerSample);
    }
    return sound;
}

QByteArray composed(IKsNleProject &project, int64_t durationUs)
{
    constexpr int64_t kChunkUs = 40000;
    QByteArray sound;
    for (int64_t t = 0; t < durationUs; t += kChunkUs) {
        std::shared_ptr<IKsAudioFrame> chunk;
        // A failing or empty chunk ends the sound early, so the caller gets a shorter result; the
        // last chunk may run past durationUs.
        if (project.getAudioFrame(t, kChunkUs, chunk) < 0 || !chunk || !chunk->data)
            return sound;
        sound.append(reinterpret_cast<const char *>(chunk->data), chunk->size);
    }
    return sound;
}

int64_t firstDifference(const QByteArray &a, const QByteArray &b)
{
    const int64_t n = std::min(a.size(), b.size()) / kBytesPerSample;
    for (int64_t i = 0; i < n; ++i) {
        if (std::memcmp(a.constData() + i * kBytesPerSample, b.constData() + i * kBytesPerSample, kBytesPerSample))
            return i;
    }
    // When one sound is a prefix of the other, the answer is the shorter one's sample count.
    return a.size() == b.size() ? -1 : n;
}

} // namespace CutTones
