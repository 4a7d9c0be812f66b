// The pool and the fill callback: order, carry-over between callbacks, silence, and which
// block gives way when the host pushes faster than the device plays. SDL's own thread is
// paused so that the test alone plays the callback's part.

#include "AoPattern.h"
#include "CAoDev.h"
#include "ScopedEnv.h"

#include <QTemporaryDir>

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Op
{
    enum Kind { Push, Play } kind;
    int bytes;
    int rc; // expected result of a push
};

Op push(int bytes, int rc = 0)
{
    return { Op::Push, bytes, rc };
}

Op play(int bytes)
{
    return { Op::Play, bytes, 0 };
}

// Part of the expected output: bytes [offset, offset + len) of pushed block `block`, or
// len bytes of silence when block is -1.
struct Seg
{
    int block;
    int offset;
    int len;
};

Seg silence(int len)
{
    return { -1, 0, len };
}

struct FillCase
{
    std::string name;
    std::vector<Op> ops;
    std::vector<Seg> expected;
};

// Keeps test names readable in listings.
void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Op> repeat(const std::vector<Op> &ops, int times)
{
    std::vector<Op> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), ops.begin(), ops.end());
    return all;
}

std::vector<Seg> wholeBlocks(int first, int last, int bytes)
{
    std::vector<Seg> segs;
    for (int b = first; b <= last; ++b)
        segs.push_back({ b, 0, bytes });
    return segs;
}

template <typename T> std::vector<T> concat(std::vector<T> a, const std::vector<T> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<FillCase> fillCases()
{
    return {
        { "EmptyQueuePlaysSilence", { play(4096) }, { silence(4096) } },
        { "BlocksPlayInPushOrderAcrossCallbacks", { push(1000), push(1000), push(1000), play(2500), play(1000) },
            { { 0, 0, 1000 }, { 1, 0, 1000 }, { 2, 0, 500 }, { 2, 500, 500 }, silence(500) } },
        // A push larger than a pooled buffer grows it; nothing of its tail may be lost.
        { "TailOfALargePushPlaysInLaterCallbacks", { push(15000), play(4096), play(16384) },
            { { 0, 0, 15000 }, silence(4096 + 16384 - 15000) } },
        { "SmallCallbacksWalkThroughOneBlock", concat({ push(8000) }, repeat({ play(1024) }, 8)),
            { { 0, 0, 8000 }, silence(8 * 1024 - 8000) } },
        { "FullPoolGivesUpTheOldestBlock", concat(repeat({ push(512) }, 17), { play(17 * 512) }),
            concat(wholeBlocks(1, 16, 512), { silence(512) }) },
        // The block being played is not queued any more, so it is never the one given up.
        { "PartlyPlayedBlockIsKept",
            concat({ push(8000), play(1000) }, concat(repeat({ push(100) }, 16), { play(8600) })),
            concat({ { 0, 0, 1000 }, { 0, 1000, 7000 } }, concat(wholeBlocks(2, 16, 100), { silence(100) })) },
        // Played buffers go back to the pool: far more pushes than buffers all get played.
        { "BuffersReturnToThePool", repeat({ push(3000), play(3000) }, 40), wholeBlocks(0, 39, 3000) },
        { "EmptyPushesAreRefused", { push(0, -1), push(-5, -1), play(100) }, { silence(100) } },
    };
}

} // namespace

class PausedAoDev : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = std::make_unique<ScopedEnv>("SDL_DISKAUDIOFILE", m_dir.filePath("out.raw").toUtf8());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(m_dev.init(), 0);
        ASSERT_EQ(m_dev.start(2, 44100, 1024), 0);
        // From here on only the test calls the callback.
        SDL_PauseAudio(1);
    }

    void TearDown() override
    {
        m_dev.uninit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::vector<uint8_t> playCallback(int bytes)
    {
        std::vector<uint8_t> out(size_t(bytes), 0xAB); // stale bytes must not leak through
        CAoDev::fillCallback(&m_dev, out.data(), bytes);
        return out;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_file;
    CAoDev m_dev;
};

class CAoDevFill : public PausedAoDev, public ::testing::WithParamInterface<FillCase>
{
};

TEST_P(CAoDevFill, PlaysWhatTheQueueHolds)
{
    const FillCase &c = GetParam();
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> played;
    for (const Op &op : c.ops) {
        if (op.kind == Op::Push) {
            const int block = int(blocks.size());
            blocks.push_back(aoBlock(block, std::max(op.bytes, 0)));
            EXPECT_EQ(m_dev.playAudioData(blocks.back().data(), op.bytes), op.rc) << "push " << block;
        } else {
            const std::vector<uint8_t> out = playCallback(op.bytes);
            played.insert(played.end(), out.begin(), out.end());
        }
    }

    std::vector<uint8_t> expected;
    for (const Seg &s : c.expected) {
        const std::vector<uint8_t> part
            = s.block < 0 ? std::vector<uint8_t>(size_t(s.len), 0) : aoBlockPart(s.block, s.offset, s.len);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    ASSERT_EQ(played.size(), expected.size());
    EXPECT_TRUE(played == expected) << "played bytes differ from the expected stream";
}

INSTANTIATE_TEST_SUITE_P(Cases, CAoDevFill, ::testing::ValuesIn(fillCases()),
    [](const ::testing::TestParamInfo<FillCase> &info) { return info.param.name; });

TEST_F(PausedAoDev, NullDataIsRefused)
{
    EXPECT_EQ(m_dev.playAudioData(nullptr, 100), -1);
    EXPECT_EQ(playCallback(100), std::vector<uint8_t>(100, 0));
}

TEST_F(PausedAoDev, StopDropsThePartlyPlayedBlock)
{
    const std::vector<uint8_t> block = aoBlock(0, 8000);
    ASSERT_EQ(m_dev.playAudioData(block.data(), int(block.size())), 0);
    playCallback(1000);
    ASSERT_EQ(m_dev.stop(), 0);
    ASSERT_EQ(m_dev.start(2, 44100, 1024), 0);
    SDL_PauseAudio(1);
    EXPECT_EQ(playCallback(7000), std::vector<uint8_t>(7000, 0));
}

TEST_F(PausedAoDev, PushesFailOnceTheDeviceIsStopped)
{
    const std::vector<uint8_t> block = aoBlock(0, 100);
    EXPECT_EQ(m_dev.playAudioData(block.data(), 100), 0);
    ASSERT_EQ(m_dev.stop(), 0);
    EXPECT_EQ(m_dev.playAudioData(block.data(), 100), -1);
}

// The host pushes while the audio thread plays: blocks may be given up whole when the host is
// ahead, but what plays is never torn, repeated or out of order, and the last block plays.
// Like aoBlock, but the first two bytes name the block, so thousands of blocks stay distinct.
static std::vector<uint8_t> numberedBlock(int block, int bytes)
{
    std::vector<uint8_t> data = aoBlock(block, bytes);
    data[0] = uint8_t(block % 250 + 1);
    data[1] = uint8_t(block / 250 + 1);
    return data;
}

TEST_F(PausedAoDev, ConcurrentPushAndPlayKeepWholeBlocksInOrder)
{
    constexpr int kBlocks = 2000;
    constexpr int kBlockBytes = 1000;
    std::atomic<bool> pushing { true };
    std::vector<uint8_t> played;
    std::thread player([&] {
        pthread_setname_np(pthread_self(), "AoTestPlayer");
        std::vector<uint8_t> out(1536);
        bool last = false;
        while (!last) {
            last = !pushing.load();
            CAoDev::fillCallback(&m_dev, out.data(), int(out.size()));
            played.insert(played.end(), out.begin(), out.end());
            if (last) // drain what the final pushes left
                for (int i = 0; i < 2 * CAoBufQueue::kCapacity; ++i) {
                    CAoDev::fillCallback(&m_dev, out.data(), int(out.size()));
                    played.insert(played.end(), out.begin(), out.end());
                }
        }
    });
    for (int b = 0; b < kBlocks; ++b) {
        const std::vector<uint8_t> block = numberedBlock(b, kBlockBytes);
        EXPECT_EQ(m_dev.playAudioData(block.data(), kBlockBytes), 0);
    }
    pushing = false;
    player.join();

    std::vector<uint8_t> audio;
    std::copy_if(played.begin(), played.end(), std::back_inserter(audio), [](uint8_t v) { return v != 0; });
    ASSERT_EQ(audio.size() % kBlockBytes, 0u) << "a block was torn";
    int previous = -1;
    for (size_t at = 0; at < audio.size(); at += kBlockBytes) {
        const std::vector<uint8_t> chunk(audio.begin() + long(at), audio.begin() + long(at + kBlockBytes));
        int b = previous + 1;
        while (b < kBlocks && chunk != numberedBlock(b, kBlockBytes))
            ++b;
        ASSERT_LT(b, kBlocks) << "bytes at " << at << " are no later block";
        previous = b;
    }
    EXPECT_EQ(previous, kBlocks - 1) << "the last block did not play";
}
