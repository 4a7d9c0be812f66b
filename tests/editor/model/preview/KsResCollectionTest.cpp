/*
 * Tests KsResCollection, which takes a clip, a list of times in microseconds and a picture size,
 * and emits through imageCreated one map from each time to its picture. Emitted records every
 * emission under a mutex, because the signal reaches it on the collection's worker thread; tests
 * then wait for an emission by its index. GatedSource counts the fetches made from a clip's source
 * and can hold one fetch until released, so a test can tell cached pictures from fetched ones and
 * freeze a request while it runs. The tests cover caching, empty requests, a file that cannot be
 * opened, eviction at kCapacity and clear().
 */
#include "PreviewMedia.h"

#include <FakeFrameSource.h>
#include <IKsCompClip.h>
#include <KsResCollection.h>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using ImageMap = QMap<int64_t, QImage>;

// Collects what the collection emits, on its worker thread.
class Emitted
{
public:
    explicit Emitted(KsResCollection &collection)
    {
        // The direct connection runs the lambda on the emitting thread, so m_maps is only touched
        // under m_mutex.
        QObject::connect(
            &collection, qOverload<std::shared_ptr<IKsCompClip>, ImageMap>(&KsResCollection::imageCreated), &collection,
            [this](std::shared_ptr<IKsCompClip> clip, ImageMap images) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_maps.push_back({ std::move(clip), std::move(images) });
            },
            Qt::DirectConnection);
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_maps.size());
    }
    ImageMap waitNext(int index)
    {
        // Processes events for up to 60 seconds; on timeout it returns an empty map instead of
        // failing, leaving the caller's assertions to report it.
        QTest::qWaitFor([&] { return count() > index; }, 60000);
        std::lock_guard<std::mutex> lock(m_mutex);
        return index < int(m_maps.size()) ? m_maps[size_t(index)].second : ImageMap();
    }
    std::shared_ptr<IKsCompClip> clipOf(int index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_maps[size_t(index)].first;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::shared_ptr<IKsCompClip>, ImageMap>> m_maps;
};

// A fake whose fetches are counted and can be held until released.
class GatedSource : public FakeFrameSource
{
public:
    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override
    {
        // Counted before the gate, so a fetch held by the gate already counts.
        ++fetches;
        std::unique_lock<std::mutex> lock(mutex);
        // Setting entered before blocking lets waitEntered return as soon as a fetch is in
        // progress, while held keeps that fetch waiting until release().
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
        return FakeFrameSource::getVideoFrame(time, out);
    }
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        changed.notify_all();
    }

    std::atomic<int> fetches { 0 };
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool entered = false;
};

std::shared_ptr<IKsCompClip> makeClip(std::shared_ptr<IKsFrameSource> source, const QString &url, int64_t duration)
{
    auto clip = IKsCompClip::create();
    const ClipTimes times { 0, duration, 0 };
    clip->setTimes(&times);
    clip->setFileUrl(url);
    clip->setSource(std::move(source));
    return clip;
}

const QString kMissingFile = QStringLiteral("/nonexistent/tavo-preview/clip.mp4");

} // namespace

TEST(editor_preview_ResCollection, PicturesOfAFileComeOnceAndThenFromTheCache)
{
    const QString path = PreviewMedia::testFile(8);
    ASSERT_FALSE(path.isEmpty());
    auto feed = PreviewMedia::open(path);
    ASSERT_TRUE(feed);
    auto clip = makeClip(feed, path, 8000000);
    KsResCollection collection;
    Emitted emitted(collection);
    const QSize size(160, 90);
    const QVector<int64_t> times { 0, 2500000, 5000000, 7500000 };

    collection.requestImages(clip, times, size);
    // The first request has no cached pictures, so all four come from the clip; the map must hold
    // exactly one entry per requested time.
    const ImageMap first = emitted.waitNext(0);
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(emitted.clipOf(0), clip);
    for (int64_t t : times) {
        const QImage image = first.value(t);
        ASSERT_EQ(image.size(), size) << t;
        QImage own;
        ASSERT_EQ(clip->getThumbnail(t, size, &own), 0);
        // Each emitted picture must match the clip's own thumbnail at that time to above 25 dB
        // PSNR.
        EXPECT_GT(PreviewMedia::psnr(image, own), 25.0) << t;
    }

    collection.requestImages(clip, times, size);
    const ImageMap again = emitted.waitNext(1);
    // Equal cacheKey values mean the very same image data, so the repeated request was answered
    // from the cache rather than made again.
    for (int64_t t : times)
        EXPECT_EQ(again.value(t).cacheKey(), first.value(t).cacheKey()) << t;

    collection.requestImages(clip, { 1000000, 1020000 }, size);
    const ImageMap near = emitted.waitNext(2);
    EXPECT_FALSE(near.value(1000000).isNull());
    // Times 1,000,000 and 1,020,000 are 20,000 apart, and the second gets the same image data as
    // the first.
    EXPECT_EQ(near.value(1020000).cacheKey(), near.value(1000000).cacheKey());
}

TEST(editor_preview_ResCollection, RequestsWithoutClipOrTimesEmitNothing)
{
    auto source = std::make_shared<GatedSource>();
    auto clip = makeClip(source, kMissingFile, 10000000);
    KsResCollection collection;
    Emitted emitted(collection);
    // A null clip and an empty time list must emit nothing; only the third request emits, and the
    // 200 ms wait gives any stray emission time to arrive before the count is checked.
    collection.requestImages(nullptr, { 0 }, QSize(64, 36));
    collection.requestImages(clip, {}, QSize(64, 36));
    collection.requestImages(clip, { 0 }, QSize(64, 36));
    emitted.waitNext(0);
    QTest::qWait(200);
    EXPECT_EQ(emitted.count(), 1);
}

TEST(editor_preview_ResCollection, AFileThatCannotBeOpenedTakesThePictureFromTheClip)
{
    auto source = std::make_shared<GatedSource>();
    auto clip = makeClip(source, kMissingFile, 10000000);
    KsResCollection collection;
    Emitted emitted(collection);
    // The missing file cannot be opened, so both pictures come from the clip's source: one fetch
    // per time, two in all.
    collection.requestImages(clip, { 0, 3000000 }, QSize(75, 45));
    const ImageMap images = emitted.waitNext(0);
    ASSERT_EQ(images.size(), 2);
    const QImage image = images.value(3000000);
    ASSERT_EQ(image.size(), QSize(75, 45));
    // The fake's blue channel is the time in milliseconds modulo 256.
    EXPECT_NEAR(qBlue(image.pixel(37, 22)), 3000 % 256, 2);
    EXPECT_EQ(source->fetches.load(), 2);
}

TEST(editor_preview_ResCollection, TheThousandAndFirstPictureEvictsTheLeastRecentlyUsed)
{
    auto source = std::make_shared<GatedSource>();
    auto clip = makeClip(source, kMissingFile, 100000000);
    KsResCollection collection;
    Emitted emitted(collection);
    QVector<int64_t> times;
    // One time more than the capacity, each distinct, so every one costs a fetch and the last
    // insert pushes out the least recently used entry, the first.
    for (int i = 0; i <= KsResCollection::kCapacity; ++i)
        times.append(int64_t(i) * 50000);
    collection.requestImages(clip, times, QSize(16, 9));
    emitted.waitNext(0);
    ASSERT_EQ(source->fetches.load(), KsResCollection::kCapacity + 1);

    // The newest entry is served from the cache, leaving the fetch count unchanged.
    collection.requestImages(clip, { times.last() }, QSize(16, 9)); // still cached
    emitted.waitNext(1);
    EXPECT_EQ(source->fetches.load(), KsResCollection::kCapacity + 1);
    collection.requestImages(clip, { times.first() }, QSize(16, 9)); // evicted
    emitted.waitNext(2);
    EXPECT_EQ(source->fetches.load(), KsResCollection::kCapacity + 2);
}

TEST(editor_preview_ResCollection, ClearLetsTheRunningRequestEmitAndDropsTheQueued)
{
    auto source = std::make_shared<GatedSource>();
    // Holding the source keeps the first request blocked inside its fetch while the second is
    // queued.
    source->held = true;
    auto running = makeClip(source, kMissingFile, 10000000);
    auto queued = makeClip(source, kMissingFile, 10000000);
    KsResCollection collection;
    Emitted emitted(collection);
    collection.requestImages(running, { 0 }, QSize(32, 18));
    source->waitEntered();
    // Only the queued request holds its clip: it is gone once the clear dropped the request,
    // and then the running one may end.
    const std::weak_ptr<IKsCompClip> queuedHeld = queued;
    collection.requestImages(std::move(queued), { 40000000 }, QSize(32, 18));
    // Releases the source only after the queued clip is destroyed, which happens only when clear()
    // drops the queued request; the 10000 sleeps of 1 ms only bound a hang.
    std::thread opener([&] {
        for (int i = 0; i < 10000 && !queuedHeld.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        source->release();
    });
    // Runs on the test thread and returns only once the running request has emitted.
    collection.clear(); // waits for the running request
    opener.join();
    ASSERT_EQ(emitted.count(), 1);
    EXPECT_EQ(emitted.clipOf(0), running);
    // The extra 200 ms shows that the dropped request never emits later.
    QTest::qWait(200);
    EXPECT_EQ(emitted.count(), 1);

    // The cache went with the clear: the same picture is fetched again.
    const int before = source->fetches.load();
    // The same time and size as before now costs exactly one new fetch.
    collection.requestImages(running, { 0 }, QSize(32, 18));
    emitted.waitNext(1);
    EXPECT_EQ(source->fetches.load(), before + 1);
}
