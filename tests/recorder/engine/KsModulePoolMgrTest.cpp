/*
 * Tests KsModulePoolMgr, which hands out packets from fixed free lists of four per type. While it
 * is running, it passes pushed video and audio to the local-file module and photos to the photo
 * module. Every pushed packet, whether delivered, dropped or refused, must return to the free list
 * it came from, and the tests check this through freeCount. FakeLocalFile records the type and pts
 * of what reaches it and can block the writer so packets queue up; FakePhoto records packet sizes.
 * The tests cover call results around init, timeouts on empty free lists, the per-stream duration
 * limit, draining by stop() and drain(), and waking producers blocked at stop.
 */
#include "KsModulePoolMgr.h"
#include "IKsMediaPacket.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePhoto.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One delivered packet as the file module saw it: its type and presentation time.
struct Written
{
    int type;
    int64_t pts;
};

// Records what the pool hands on; can hold the output thread to let packets queue up.
class FakeLocalFile : public IKsModuleLocalFile
{
public:
    int init() override { return 0; }
    int setFileManager(IKsModuleFileManager *) override { return 0; }
    void registerCallback(KsToLocalFileCbk *) override { }
    int start(const KsLocalFileParams *) override { return 0; }
    // Blocks while held is set. Video pts come from getTimes and audio pts from the audio info.
    // Recording under the lock lets the test thread take snapshots while the pool's thread writes.
    int writePacket(IKsMediaPacket *packet) override
    {
        std::unique_lock<std::mutex> guard(lock);
        cond.wait(guard, [this] { return !held; });
        int64_t dts = 0, pts = 0;
        if (packet->getType() == IKsMediaPacket::Video)
            packet->getTimes(dts, pts);
        else {
            KsAudioPacketInfo info;
            packet->getAudioInfo(&info);
            pts = info.pts;
        }
        written.push_back({ packet->getType(), pts });
        return 0;
    }
    int stop() override { return 0; }
    int uninit() override { return 0; }

    // held is changed under the lock and notified after the lock is released. A blocked
    // writePacket re-checks held and goes on once it is false.
    void hold(bool h)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            held = h;
        }
        cond.notify_all();
    }
    // Returns a copy taken under the lock.
    std::vector<Written> snapshot()
    {
        std::lock_guard<std::mutex> guard(lock);
        return written;
    }

private:
    std::mutex lock;
    std::condition_variable cond;
    bool held = false;
    std::vector<Written> written;
};

class FakePhoto : public IKsModulePhoto
{
public:
    int init() override { return 0; }
    int start() override { return 0; }
    int stop() override { return 0; }
    int destory() override { return 0; }
    int config(QString, QString) override { return 0; }
    int registerCallback(ICallBack *) override { return 0; }
    // sizes has no lock; the tests read it only after stop().
    int saveMediaPacket(IKsMediaPacket *packet) override
    {
        sizes.push_back(packet->getSize());
        return 0;
    }
    void setFileManager(IKsModuleFileManager *) override { }
    std::vector<int> sizes;
};

// uninit() deletes the pool, so the fixture owns it only until then.
class PoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pool = new KsModulePoolMgr;
        pool->setLocalFileModule(&localFile);
        pool->setPhotoModule(&photo);
    }
    // Calls uninit() only while the fixture still holds a pool.
    void TearDown() override
    {
        if (pool)
            pool->uninit();
    }

    // Takes a video packet from the free list, waiting without limit. It stamps pts and dts in a
    // 1/tbDen time base and adds one byte of data. At the default of 25, pts 7500 is 300 s.
    IKsMediaPacket *video(int64_t pts, int tbDen = 25)
    {
        IKsMediaPacket *p = pool->getFreeVideoPacket(CPoolQueue::kInfinite);
        KsVideoPacketInfo info;
        info.pts = info.dts = pts;
        info.timeBaseDen = tbDen;
        p->setVideoInfo(info);
        p->writeData("v", 1);
        return p;
    }
    // Same as video() but in a 1/44100 time base, so pts 44100 * 300 is 300 s.
    IKsMediaPacket *audio(int64_t pts, int tbDen = 44100)
    {
        IKsMediaPacket *p = pool->getFreeAudioPacket(CPoolQueue::kInfinite);
        KsAudioPacketInfo info;
        info.pts = info.dts = pts;
        info.timeBaseDen = info.sampleRate = tbDen;
        p->setAudioInfo(info);
        p->writeData("a", 1);
        return p;
    }

    KsModulePoolMgr *pool = nullptr;
    FakeLocalFile localFile;
    FakePhoto photo;
};

} // namespace

// Before init() the pool refuses everything: a null photo push gives -1, the free lists give
// nothing, and start and stop give -401. After init each type's free list holds 4 packets. A stop
// without a running recording gives -401 again, and start and stop can be repeated.
TEST_F(PoolTest, lifecycleResults)
{
    EXPECT_EQ(pool->pushPhotoPacket(nullptr), -1);
    EXPECT_EQ(pool->getFreeVideoPacket(0), nullptr);
    EXPECT_EQ(pool->start(), -401);
    EXPECT_EQ(pool->stop(), -401);
    EXPECT_EQ(pool->init(), -1);
    EXPECT_EQ(pool->init(), 1);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Audio), 4);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Video), 4);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Photo), 4);
    EXPECT_EQ(pool->registerCallback(nullptr, nullptr), -1);
    EXPECT_EQ(pool->stop(), -401);
    EXPECT_EQ(pool->start(), 0);
    EXPECT_EQ(pool->stop(), 0);
    EXPECT_EQ(pool->stop(), -401);
    EXPECT_TRUE(localFile.snapshot().empty());
    EXPECT_EQ(pool->start(), 0);
    EXPECT_EQ(pool->stop(), 0);
}

TEST_F(PoolTest, freeListsHandOutTheirTypeAndRunDry)
{
    pool->init();
    std::vector<IKsMediaPacket *> taken;
    for (int i = 0; i < 4; ++i) {
        IKsMediaPacket *p = pool->getFreeVideoPacket(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getType(), IKsMediaPacket::Video);
        taken.push_back(p);
    }
    // With all four taken, a 0 timeout returns null at once and a 30 ms timeout returns null only
    // after waiting it out.
    EXPECT_EQ(pool->getFreeVideoPacket(0), nullptr);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(pool->getFreeVideoPacket(30), nullptr);
    EXPECT_GE(timer.elapsed(), 30);
    // Running the video list dry leaves the audio and photo lists untouched.
    IKsMediaPacket *a = pool->getFreeAudioPacket(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getType(), IKsMediaPacket::Audio);
    IKsMediaPacket *ph = pool->getFreePhotoPacket(0);
    ASSERT_NE(ph, nullptr);
    EXPECT_TRUE(ph->isPhoto());
    // Refused pushes (not running) bring every packet home.
    for (IKsMediaPacket *p : taken)
        EXPECT_EQ(pool->pushVideoPacket(p), -1);
    EXPECT_EQ(pool->pushAudioPacket(a), -1);
    EXPECT_EQ(pool->pushPhotoPacket(ph), -1);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Video), 4);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Audio), 4);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Photo), 4);
}

// With maxDuration 300, video pts 7501 (300.04 s) is still written and 7502 (300.08 s) is not.
// With 1 s, audio 47627 is written, audio 47628 (1.08 s) is not, and video 26 (1.04 s) is written.
// Once a stream is cut it stays cut for the rest of the recording, even for an earlier pts such as
// video 100, while the other stream goes on. A limit of 0 or below means there is no limit.
TEST_F(PoolTest, perStreamTimeLimit)
{
    struct Case
    {
        const char *name;
        int maxDuration;
        std::vector<Written> pushed; // in push order
        std::vector<Written> expected;
    };
    const int V = IKsMediaPacket::Video, A = IKsMediaPacket::Audio;
    const std::vector<Case> cases {
        { "video at the limit cuts it and every later video packet", 300,
            { { V, 7501 }, { A, 44100 * 300 }, { V, 7502 }, { V, 100 }, { A, 44100 * 300 + 3000 }, { V, 7503 } },
            { { V, 7501 }, { A, 44100 * 300 }, { A, 44100 * 300 + 3000 } } },
        { "audio at the limit cuts only audio", 1,
            { { A, 47628 }, { V, 26 }, { A, 100 }, { V, 27 } }, // 47628 / 44100 = 1.08 s
            { { V, 26 } } },
        { "just below the limit is written", 1, { { A, 47627 }, { V, 26 } }, { { A, 47627 }, { V, 26 } } },
        { "no limit writes everything", 0, { { V, 1000000 }, { A, 44100LL * 100000 } },
            { { V, 1000000 }, { A, 44100LL * 100000 } } },
        { "a negative limit is no limit either", -300, { { V, 0 }, { A, 0 }, { V, 1000000 } },
            { { V, 0 }, { A, 0 }, { V, 1000000 } } },
    };
    pool->init();
    // One pool serves every case. Each case gets a new FakeLocalFile and its own start and stop,
    // and its dropped packets must also come back to the free lists.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLocalFile file;
        pool->setLocalFileModule(&file);
        pool->setMaxDuration(c.maxDuration);
        ASSERT_EQ(pool->start(), 0);
        for (const Written &w : c.pushed)
            ASSERT_EQ(w.type == V ? pool->pushVideoPacket(video(w.pts)) : pool->pushAudioPacket(audio(w.pts)), 0);
        ASSERT_EQ(pool->stop(), 0);
        const auto written = file.snapshot();
        ASSERT_EQ(written.size(), c.expected.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].type, c.expected[i].type) << i;
            EXPECT_EQ(written[i].pts, c.expected[i].pts) << i;
        }
        EXPECT_EQ(pool->freeCount(V), 4);
        EXPECT_EQ(pool->freeCount(A), 4);
    }
}

// The held writer keeps all eight packets queued. stop() has to wait until the writer is released
// and every queued packet is delivered, and afterwards all packets are back in the free lists.
TEST_F(PoolTest, stopDrainsQueuedPacketsIntoThisRecording)
{
    pool->init();
    ASSERT_EQ(pool->start(), 0);
    // Hold the writer so packets pile up in the output queue.
    localFile.hold(true);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(pool->pushVideoPacket(video(i)), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(pool->pushAudioPacket(audio(i * 1024)), 0);
    // Released from another thread after 30 ms, while stop() is waiting.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        localFile.hold(false);
    });
    ASSERT_EQ(pool->stop(), 0);
    releaser.join();
    EXPECT_EQ(localFile.snapshot().size(), 8u);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Video), 4);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Audio), 4);

    // The next recording's file gets only its own packets.
    FakeLocalFile next;
    // Nothing from the drained recording may reach the next module; it sees only pts 99.
    pool->setLocalFileModule(&next);
    ASSERT_EQ(pool->start(), 0);
    ASSERT_EQ(pool->pushVideoPacket(video(99)), 0);
    ASSERT_EQ(pool->stop(), 0);
    const auto written = next.snapshot();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].pts, 99);
}

TEST_F(PoolTest, drainRefusesLatePushesAndKeepsEveryPacket)
{
    pool->init();
    ASSERT_EQ(pool->start(), 0);
    // late is taken before drain(). drain() delivers the queued packet and then refuses pushes
    // with -1. The refused packet still goes back, so all four video packets are free, and the
    // later stop() delivers nothing more.
    IKsMediaPacket *late = video(5);
    ASSERT_EQ(pool->pushVideoPacket(video(1)), 0);
    ASSERT_EQ(pool->drain(), 0);
    EXPECT_EQ(localFile.snapshot().size(), 1u);
    EXPECT_EQ(pool->pushVideoPacket(late), -1);
    EXPECT_EQ(pool->pushVideoPacket(nullptr), -1);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Video), 4);
    ASSERT_EQ(pool->stop(), 0);
    EXPECT_EQ(localFile.snapshot().size(), 1u);
}

// Only a packet still typed Photo at push time reaches the photo module. The one retyped as Video
// is accepted with 0 but not delivered, and it goes back to the photo list it came from rather
// than the video list.
TEST_F(PoolTest, photosGoToThePhotoModuleOnlyWhenTheyArePhotos)
{
    pool->init();
    ASSERT_EQ(pool->start(), 0);
    IKsMediaPacket *p = pool->getFreePhotoPacket(0);
    p->writeData("jpeg!", 5);
    ASSERT_EQ(pool->pushPhotoPacket(p), 0);
    IKsMediaPacket *wrong = pool->getFreePhotoPacket(0);
    wrong->setType(IKsMediaPacket::Photo);
    wrong->writeData("xx", 2);
    wrong->setType(IKsMediaPacket::Video);
    ASSERT_EQ(pool->pushPhotoPacket(wrong), 0);
    ASSERT_EQ(pool->stop(), 0);
    EXPECT_EQ(photo.sizes, std::vector<int>({ 5 }));
    // The mistyped packet went home to the photo free list.
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Photo), 4);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Video), 4);
}

// All four audio packets are taken, so the producer blocks in an infinite wait, and stop() wakes
// it with null. The 20 ms sleep gives the producer time to block. Packets pushed after the stop
// are refused and returned to the free list.
TEST_F(PoolTest, stopEndsProducersWaitingForAPacket)
{
    pool->init();
    ASSERT_EQ(pool->start(), 0);
    std::vector<IKsMediaPacket *> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(pool->getFreeAudioPacket(0));
    std::atomic<bool> gotNull { false };
    std::thread producer([&] { gotNull = pool->getFreeAudioPacket(CPoolQueue::kInfinite) == nullptr; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(pool->stop(), 0);
    producer.join();
    EXPECT_TRUE(gotNull);
    for (IKsMediaPacket *p : taken)
        EXPECT_EQ(pool->pushAudioPacket(p), -1);
    EXPECT_EQ(pool->freeCount(IKsMediaPacket::Audio), 4);
}
