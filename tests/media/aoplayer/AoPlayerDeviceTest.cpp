// The device as the host sees it through the exported functions, with SDL's disk driver
// standing in for the sound card: what reaches the "card" is what the test reads back.

#include "AoPattern.h"
#include "ScopedEnv.h"
#include "aoplayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct DevDeleter
{
    void operator()(IAoRenderDev *dev) const { sda_destroyDev(dev); }
};
using DevPtr = std::unique_ptr<IAoRenderDev, DevDeleter>;

class AoPlayerDevice : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The disk driver opens the file named at the moment SDL opens the audio device.
    void outputTo(const QString &name) { qputenv("SDL_DISKAUDIOFILE", m_dir.filePath(name).toUtf8()); }
    bool opened(const QString &name) const { return QFile::exists(m_dir.filePath(name)); }
    QByteArray written(const QString &name) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    ScopedEnv m_restoreFile { "SDL_DISKAUDIOFILE", "/dev/null" };
};

QByteArray withoutSilence(const QByteArray &bytes)
{
    QByteArray out;
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(out), [](char c) { return c != 0; });
    return out;
}

int silenceAtEnd(const QByteArray &bytes)
{
    int n = 0;
    for (int i = bytes.size() - 1; i >= 0 && bytes[i] == 0; --i)
        ++n;
    return n;
}

} // namespace

TEST_F(AoPlayerDevice, PlaysPushedAudioInOrder)
{
    DevPtr dev(sda_createDev());
    ASSERT_TRUE(dev);
    outputTo("out.raw");
    ASSERT_EQ(sda_start(dev.get(), 2, 44100, 1024), 0);

    // Small blocks, one larger than a pooled buffer, and one shorter than a callback.
    QByteArray pushed;
    const int sizes[] = { 4096, 4096, 4096, 15000, 1000, 4096, 4096, 8192, 4096 };
    int block = 0;
    for (int bytes : sizes) {
        const std::vector<uint8_t> data = aoBlock(block++, bytes);
        ASSERT_EQ(sda_playAudioData(dev.get(), data.data(), bytes), 0);
        pushed.append(reinterpret_cast<const char *>(data.data()), bytes);
    }
    // The callback may run between pushes and play silence there, but never drops, repeats or
    // reorders audio. The pattern holds no zero byte, so the audio is what is not silence.
    // Lost audio shows as the wait ending on silence: two seconds of it after the last audio.
    const int twoSeconds = 2 * 44100 * 4;
    for (;;) {
        const QByteArray raw = written("out.raw");
        const int audio = withoutSilence(raw).size();
        if (audio >= pushed.size() || silenceAtEnd(raw) >= twoSeconds)
            break;
        QThread::msleep(20);
    }
    ASSERT_EQ(sda_stop(dev.get()), 0);

    const QByteArray raw = written("out.raw");
    EXPECT_EQ(raw.size() % 4, 0) << "whole stereo 16-bit frames";
    EXPECT_TRUE(withoutSilence(raw) == pushed);
}

TEST_F(AoPlayerDevice, StartReopensOnlyForANewFormat)
{
    struct Step
    {
        int channels, frequency, samples;
        int rc;
        bool reopens;
    };
    const Step steps[] = {
        { 2, 44100, 1024, 0, true },
        { 2, 44100, 2048, 1, false }, // same format: a new callback size is ignored
        { 2, 48000, 1024, 0, true },
        { 1, 48000, 1024, 0, true },
        { 1, 48000, 1024, 1, false },
    };
    DevPtr dev(sda_createDev());
    ASSERT_TRUE(dev);
    int i = 0;
    for (const Step &s : steps) {
        const QString name = QString("step%1.raw").arg(i++);
        outputTo(name);
        EXPECT_EQ(sda_start(dev.get(), s.channels, s.frequency, s.samples), s.rc) << i;
        EXPECT_EQ(opened(name), s.reopens) << i;
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING) << i;
    }
}

TEST_F(AoPlayerDevice, OutOfRangeFormatIsRefused)
{
    struct Format
    {
        int channels, frequency, samples;
    };
    const Format formats[] = {
        { 0, 44100, 1024 },
        { -2, 44100, 1024 },
        { 258, 44100, 1024 },
        { 2, 0, 1024 },
        { 2, -44100, 1024 },
        { 2, 44100, -1 },
        { 2, 44100, 65536 + 1024 },
    };
    DevPtr dev(sda_createDev());
    ASSERT_TRUE(dev);
    for (const Format &f : formats) {
        EXPECT_EQ(sda_start(dev.get(), f.channels, f.frequency, f.samples), -1)
            << f.channels << " " << f.frequency << " " << f.samples;
        EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    }
}

TEST_F(AoPlayerDevice, DestroyingAnOpenDeviceFreesTheAudioOutput)
{
    DevPtr first(sda_createDev());
    DevPtr second(sda_createDev());
    ASSERT_TRUE(first && second);
    ASSERT_EQ(sda_start(first.get(), 2, 44100, 1024), 0);
    // SDL has one legacy audio device: a second one cannot open while the first plays.
    EXPECT_EQ(sda_start(second.get(), 2, 44100, 1024), -1);
    first.reset();
    EXPECT_EQ(sda_start(second.get(), 2, 44100, 1024), 0);
}

TEST_F(AoPlayerDevice, PushesNeedAnOpenDevice)
{
    DevPtr dev(sda_createDev());
    ASSERT_TRUE(dev);
    const std::vector<uint8_t> data = aoBlock(0, 512);
    EXPECT_EQ(sda_playAudioData(dev.get(), data.data(), 512), -1);
    ASSERT_EQ(sda_start(dev.get(), 2, 44100, 1024), 0);
    EXPECT_EQ(sda_playAudioData(dev.get(), data.data(), 512), 0);
    ASSERT_EQ(sda_stop(dev.get()), 0);
    EXPECT_EQ(sda_playAudioData(dev.get(), data.data(), 512), -1);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

TEST_F(AoPlayerDevice, PauseLetsAnOpenDevicePlay)
{
    DevPtr dev(sda_createDev());
    ASSERT_TRUE(dev);
    EXPECT_EQ(sda_pause(dev.get()), 0); // closed: nothing to do
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    ASSERT_EQ(sda_start(dev.get(), 2, 44100, 1024), 0);
    SDL_PauseAudio(1);
    ASSERT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    EXPECT_EQ(sda_pause(dev.get()), 0);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
}
