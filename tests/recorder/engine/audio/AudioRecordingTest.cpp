// Records real endpoints of the test sound server through the audio module, the mixer, the
// packet pool and the MP4 writer, then reads the file back.
#include "AudioTestTools.h"
#include "IKsModuleAudio.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePoolMgr.h"
#include "KsLocalFileParams.h"
#include "KsMediaTime.h"
#include "PulseTestTools.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <thread>

namespace {

struct AudioTrack
{
    int sampleRate = 0;
    int channels = 0;
    int codecId = 0;
    std::vector<int64_t> pts; // in samples
    std::vector<float> samples;
};

// The audio stream of an MP4 file: its format, packet stamps and decoded mono samples.
bool readAudioTrack(const std::string &path, AudioTrack &track)
{
    AVFormatContext *format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> owner(
        format, [](AVFormatContext *f) { avformat_close_input(&f); });
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    const AVStream *stream = format->streams[index];
    track.sampleRate = stream->codecpar->sample_rate;
    track.channels = stream->codecpar->ch_layout.nb_channels;
    track.codecId = stream->codecpar->codec_id;

    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext *c) { avcodec_free_context(&c); });
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            track.pts.push_back(av_rescale_q(packet->pts, stream->time_base, AVRational { 1, track.sampleRate }));
            avcodec_send_packet(decoder.get(), packet);
            while (avcodec_receive_frame(decoder.get(), frame) == 0) {
                for (int i = 0; i < frame->nb_samples; ++i) {
                    float sum = 0;
                    for (int c = 0; c < frame->ch_layout.nb_channels; ++c)
                        sum += reinterpret_cast<const float *>(frame->extended_data[c])[i];
                    track.samples.push_back(sum / frame->ch_layout.nb_channels);
                }
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return true;
}

QString makeTone(const QTemporaryDir &dir, const char *name, int hz, double seconds)
{
    const QString path = dir.filePath(name);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        { "-v", "error", "-y", "-f", "lavfi", "-i", QString("sine=frequency=%1:duration=%2").arg(hz).arg(seconds),
            path });
    ffmpeg.waitForFinished(30000);
    return ffmpeg.exitCode() == 0 ? path : QString();
}

// Energy of one frequency in a stretch of samples (Goertzel).
double energyAt(const std::vector<float> &s, size_t from, size_t to, int rate, double hz)
{
    const double coeff = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const double v = s[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(AudioRecording, MicrophoneAndSystemSoundMakeAContinuousTrackAsLongAsTheClock)
{
    QTemporaryDir dir;
    const QString playedWhileRecording = makeTone(dir, "a.wav", 1000, 2);
    const QString playedWhilePaused = makeTone(dir, "b.wav", 2500, 2);
    ASSERT_FALSE(playedWhileRecording.isEmpty());
    ASSERT_FALSE(playedWhilePaused.isEmpty());

    KsMediaTime clock;
    IKsModulePoolMgr *pool = createKsModulePoolMgr();
    std::unique_ptr<IKsModuleLocalFile> localFile(createKsModuleLocalFile());
    ASSERT_EQ(localFile->init(), 0);
    pool->init();
    pool->setLocalFileModule(localFile.get());
    KsLocalFileParams fileParams;
    fileParams.path = dir.filePath("rec.mp4").toStdString();
    fileParams.folder = dir.path().toStdString() + "/";
    fileParams.audioCodecId = 86018;
    fileParams.audioBitRate = 64000;
    fileParams.sampleRate = 44100;
    fileParams.channels = 2;
    ASSERT_EQ(localFile->start(&fileParams), 0);
    pool->setMaxDuration(0);
    ASSERT_EQ(pool->start(), 0);

    std::unique_ptr<IKsModuleAudio> audio(createAudioModule(0));
    audio->setPoolModule(pool);
    const KsAudioParams params;
    ASSERT_EQ(audio->initWithDevices({ { "tavo_sine", 9 }, { "tavo_null", 1 } }, &params), 0);
    clock.reset();
    ASSERT_EQ(audio->start(&clock), 0);

    // 4 s recording (a 1000 Hz tone plays on the speakers), 3 s pause (a 2500 Hz tone plays),
    // 6 s recording.
    sleepMs(500);
    QProcess player;
    player.start("paplay", { "-d", "tavo_null", playedWhileRecording });
    sleepMs(3500);
    clock.pause(true);
    audio->pause();
    sleepMs(300);
    player.waitForFinished(10000);
    player.start("paplay", { "-d", "tavo_null", playedWhilePaused });
    player.waitForFinished(10000);
    sleepMs(400);
    clock.pause(false);
    audio->resume();
    while (clock.getTime() < 10000)
        sleepMs(5);

    // The commander's stop: the clock stands still at the stop (the drain pads the track up to
    // it, and on a slow machine the drain itself takes hundreds of milliseconds), then the
    // audio's tail, the pool's queue, then the file.
    clock.pause(true);
    const int64_t clockMs = clock.getTime();
    ASSERT_EQ(audio->drain(), 0);
    EXPECT_EQ(pool->drain(), 0);
    EXPECT_EQ(localFile->stop(), 0);
    pool->stop();
    audio->stop();
    audio->release();
    pool->uninit();

    AudioTrack track;
    ASSERT_TRUE(readAudioTrack(fileParams.path, track));
    EXPECT_EQ(track.codecId, AV_CODEC_ID_AAC);
    EXPECT_EQ(track.sampleRate, 44100);
    EXPECT_EQ(track.channels, 2);
    ASSERT_GT(track.pts.size(), 100u);
    for (size_t i = 1; i < track.pts.size(); ++i)
        ASSERT_EQ(track.pts[i] - track.pts[i - 1], 1024) << "gap or overlap at packet " << i;
    // Length from the first stamp to the end of the last packet, against the clock.
    const double lengthMs = (track.pts.back() + 1024 - std::max<int64_t>(0, track.pts.front())) * 1000.0 / 44100;
    EXPECT_NEAR(lengthMs, static_cast<double>(clockMs), 50.0);
    // The loop above ends at 10 s of clock or later: how much later is the machine's.
    EXPECT_GE(clockMs, 10000);

    // The microphone's tone rules the mix; the system sound played while recording is in it;
    // what played during the pause is not.
    const size_t second = 44100;
    const std::vector<float> middle(track.samples.begin() + 5 * second, track.samples.begin() + 7 * second);
    EXPECT_NEAR(dominantFrequency(middle, 44100, 100, 4000, 5), 440, 5);
    const double tone = energyAt(track.samples, 0, track.samples.size(), 44100, 1000);
    const double pausedTone = energyAt(track.samples, 0, track.samples.size(), 44100, 2500);
    const double nothing = energyAt(track.samples, 0, track.samples.size(), 44100, 1700);
    EXPECT_GT(tone, 100 * nothing) << "the system sound was recorded";
    EXPECT_LT(pausedTone, tone / 20) << "sound of the paused time was recorded";
}

} // namespace
