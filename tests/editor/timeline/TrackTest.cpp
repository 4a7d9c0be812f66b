#include "FailOnConnectWarnings.h"
#include "KsResCollection.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEffectWidget.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidget.h"
#include "TrackFixtures.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using TrackFixtures::clip;
using TrackFixtures::transition;

namespace {

QList<KsZebSliceInfo> records(const QList<std::shared_ptr<IKsCompClip>> &clips,
    const std::shared_ptr<IKsCompEffect> &effect = nullptr, int effectClip = -1)
{
    QList<KsZebSliceInfo> out;
    for (int i = 0; i < clips.size(); ++i) {
        KsZebSliceInfo info;
        info.clip = clips.at(i);
        info.hasNext = i + 1 < clips.size();
        if (i == effectClip)
            info.transition = effect;
        out.append(info);
    }
    return out;
}

// A 1000-pixel parent over a model of one millisecond per pixel, and one slice in it.
class editor_timeline_Slice : public ::testing::Test
{
public:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        model.setGeometry(0, 1000, 0, 1000);
        model.setLength(100000, false);
        parent.resize(1000, 130);
    }
    KsZebTrackSliceWidget *makeSlice(KsResCollection *collection, int x, int width, std::shared_ptr<IKsCompClip> c)
    {
        auto *slice = new KsZebTrackSliceWidget(collection, model, 1.0, &parent);
        KsZebSliceInfo info;
        info.clip = std::move(c);
        slice->setData(info);
        slice->setFixedWidth(width);
        slice->move(x, 0);
        return slice;
    }
    KsZebTimeLineData model;
    QWidget parent;
};

QVector<int64_t> us(std::initializer_list<int64_t> ms)
{
    QVector<int64_t> out;
    for (int64_t m : ms)
        out.append(m * 1000);
    return out;
}

} // namespace

TEST_F(editor_timeline_Slice, TilesFollowTheSliceGridAndOnlyVisibleOnesAreWanted)
{
    struct Case
    {
        const char *name;
        int x, width;
        QVector<int64_t> keys;
    } const cases[] = {
        // Cut by the view's left edge: the first tile is the grid tile covering pixel 0.
        { "left cut", -500, 2000, us({ 460, 690, 920, 1150, 1380 }) },
        { "narrow", 0, 100, us({ 0 }) },
        { "inside", 300, 500, us({ 0, 230, 460 }) },
        // The grid tile at 690 starts at parent pixel 990: its ten visible columns count.
        { "right cut", 300, 2000, us({ 0, 230, 460, 690 }) },
        { "out of view", 1200, 500, {} },
    };
    for (const Case &c : cases) {
        KsZebTrackSliceWidget *slice = makeSlice(nullptr, c.x, c.width, clip(0, 100 * kS));
        slice->requestThumbImgs();
        EXPECT_EQ(slice->requestedKeys(), c.keys) << c.name;
        delete slice;
    }
}

TEST_F(editor_timeline_Slice, OnlyRequestedUncachedResultsOfItsOwnClipAreKept)
{
    auto mine = clip(0, 100 * kS);
    KsZebTrackSliceWidget *slice = makeSlice(nullptr, 0, 500, mine);
    slice->requestThumbImgs();
    ASSERT_EQ(slice->requestedKeys(), us({ 0, 230, 460 }));
    QImage red(160, 90, QImage::Format_RGB32);
    red.fill(Qt::red);

    slice->onImageCreated(clip(0, 100 * kS), QMap<int64_t, QImage> { { 0, red } });
    EXPECT_TRUE(slice->cachedKeys().isEmpty()) << "another clip's result";
    slice->onImageCreated(mine, QMap<int64_t, QImage> { { 0, red }, { 1000, red } });
    EXPECT_EQ(slice->cachedKeys(), QList<int64_t>({ 0 })) << "1000 µs was never asked for";
    QImage blue = red;
    blue.fill(Qt::blue);
    slice->onImageCreated(mine, QMap<int64_t, QImage> { { 0, blue } });
    slice->onImageCreated(mine, QMap<int64_t, QImage> { { 230000, QImage() } });
    EXPECT_EQ(slice->cachedKeys(), QList<int64_t>({ 0, 230000 })) << "a failed picture is kept as such";

    // A failed picture is painted as a dark tile, the good one as itself.
    const QImage shot = slice->grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 60), QColor(Qt::red)) << "a key already cached keeps its first picture";
    EXPECT_EQ(shot.pixelColor(235, 20), QColor(0x33, 0x33, 0x33));

    // Scrolling keeps the visible tiles and forgets the others; the tile at 460 that is still
    // outstanding is not asked for again.
    slice->move(-300, 0);
    slice->requestThumbImgs();
    EXPECT_EQ(slice->requestedKeys(), us({ 230, 460 }));
    EXPECT_EQ(slice->cachedKeys(), QList<int64_t>({ 230000 }));

    // Out of view: nothing is asked and the cache stays.
    slice->move(1500, 0);
    slice->requestThumbImgs();
    EXPECT_EQ(slice->cachedKeys(), QList<int64_t>({ 230000 }));

    // Recycled: the slice forgets its pictures and drops what still arrives for them.
    slice->resetForReuse();
    EXPECT_TRUE(slice->cachedKeys().isEmpty());
    EXPECT_TRUE(slice->requestedKeys().isEmpty());
    slice->onImageCreated(mine, QMap<int64_t, QImage> { { 460000, red } });
    EXPECT_TRUE(slice->cachedKeys().isEmpty());
    delete slice;
}

TEST_F(editor_timeline_Slice, CollectionIsAskedOnlyForMissingKeysOnce)
{
    KsResCollection collection;
    KsZebTrackSliceWidget *slice = makeSlice(&collection, -100, 900, clip(0, 100 * kS, "/nowhere/none.mp4"));
    // The spy reads the signal's types by name: made after the slice has registered them.
    QSignalSpy answers(&collection,
        static_cast<void (KsResCollection::*)(std::shared_ptr<IKsCompClip>, QMap<int64_t, QImage>)>(
            &KsResCollection::imageCreated));
    slice->requestThumbImgs();
    slice->requestThumbImgs(); // outstanding keys are not asked again
    ASSERT_TRUE(QTest::qWaitFor([&] { return slice->cachedKeys().size() == 4; }, 10000));
    slice->requestThumbImgs(); // all cached now
    QTest::qWait(50);
    QList<int64_t> asked;
    for (const QList<QVariant> &answer : qAsConst(answers))
        asked += answer.at(1).value<QMap<int64_t, QImage>>().keys();
    EXPECT_EQ(asked, QList<int64_t>({ 0, 230000, 460000, 690000 }));
    delete slice;
}

TEST_F(editor_timeline_Slice, ClickSelectsOnceAndMarkerSitsAtTheJunction)
{
    QWidget timeline;
    auto *slice = new KsZebTrackSliceWidget(nullptr, model, 1.0, &parent);
    KsZebSliceInfo info;
    info.clip = clip(2 * kS / 10, 3 * kS / 10); // 200 ms .. 500 ms
    info.hasNext = true;
    info.markerX = 7;
    info.markerParent = &timeline;
    slice->setData(info);
    ASSERT_NE(slice->marker(), nullptr);
    EXPECT_EQ(slice->marker()->parentWidget(), &timeline);
    EXPECT_EQ(slice->marker()->pos(), QPoint(500 - 12 + 7, 0));
    EXPECT_FALSE(slice->marker()->isHidden());

    info.hasNext = false;
    slice->setData(info);
    EXPECT_TRUE(slice->marker()->isHidden()) << "the last clip shows no add button";

    QSignalSpy selected(slice, &KsZebTrackSliceWidget::sigClipEffectSelected);
    QTest::mouseClick(slice, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(slice, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).toInt(), 1);
    EXPECT_EQ(selected.at(0).at(2).toInt(), 200);
    EXPECT_FALSE(selected.at(0).at(4).toBool());
    delete slice;
    EXPECT_TRUE(timeline.findChildren<KsZebEffectWidget *>().isEmpty()) << "the marker goes with its slice";
}

namespace {

class editor_timeline_Track : public ::testing::Test
{
public:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        model.setGeometry(0, 1536, 0, 768000);
        model.setLength(768000, false);
        track.resize(1536, 130);
    }
    KsZebTimeLineData model;
    KsZebTrackWidget track { model, 1.0 };
};

} // namespace

TEST_F(editor_timeline_Track, RebuildsKeepSlicesByTimesAndFile)
{
    auto a = clip(0, 5 * kS), b = clip(5 * kS, 7 * kS), c = clip(12 * kS, 8 * kS);
    track.setDataList(nullptr, records({ a, b, c }));
    EXPECT_EQ(track.slicesCreated(), 3);
    KsZebTrackSliceWidget *sa = track.sliceOf(a), *sb = track.sliceOf(b), *sc = track.sliceOf(c);
    EXPECT_EQ(sb->geometry(), QRect(10, 0, 14, 130)) << "placed and sized from the model";

    track.setDataList(nullptr, records({ a, b, c }));
    EXPECT_EQ(track.slicesCreated(), 3);
    EXPECT_TRUE(track.sparePool().isEmpty());
    EXPECT_EQ(track.sliceOf(a), sa);
    EXPECT_EQ(track.sliceOf(b), sb);
    EXPECT_EQ(track.sliceOf(c), sc);

    // A change of start, duration or file is a new key: the old slice is recycled and reused.
    struct Change
    {
        const char *name;
        std::function<void()> apply;
    } const changes[] = {
        { "start",
            [&] {
                ClipTimes t;
                c->getTimes(&t);
                t.proj_start += kS;
                c->setTimes(&t);
            } },
        { "duration",
            [&] {
                ClipTimes t;
                c->getTimes(&t);
                t.duration -= kS;
                c->setTimes(&t);
            } },
        { "file", [&] { c->setFileUrl("/m/other.mp4"); } },
    };
    // A kept slice keeps its mark; a recycled one comes back from the pool without it.
    sb->setSelected(true, true);
    for (const Change &change : changes) {
        KsZebTrackSliceWidget *before = track.sliceOf(c);
        before->setSelected(true, true);
        change.apply();
        track.setDataList(nullptr, records({ a, b, c }));
        EXPECT_EQ(track.slicesCreated(), 3) << change.name;
        EXPECT_EQ(track.sliceOf(c), before) << change.name << ": the recycled slice shows it again";
        EXPECT_FALSE(before->isSelected()) << change.name << ": a new key makes the slice anew";
        EXPECT_TRUE(sb->isSelected()) << change.name;
        EXPECT_TRUE(track.sparePool().isEmpty()) << change.name;
        EXPECT_EQ(track.slices().size(), 3) << change.name;
    }

    // Cleared: every slice waits in the pool and the next list takes them in their order.
    const QList<KsZebTrackSliceWidget *> shown = track.slices();
    track.clearSlices();
    EXPECT_EQ(track.sparePool(), shown);
    for (KsZebTrackSliceWidget *s : shown)
        EXPECT_EQ(s->parentWidget(), nullptr);
    auto d = clip(0, 2 * kS, "/m/d.mp4");
    track.setDataList(nullptr, records({ d }));
    EXPECT_EQ(track.sliceOf(d), shown.first());
    EXPECT_EQ(track.sparePool().size(), 2);
    EXPECT_EQ(track.slicesCreated(), 3);
}

// Slices of clips that are gone serve new keys after the pool's own, and what is left over waits
// in the pool detached; each slice stays connected to the track exactly once.
TEST_F(editor_timeline_Track, NewKeysTakeThePoolFirstThenSlicesWhoseClipIsGone)
{
    auto a = clip(0, 2 * kS), b = clip(2 * kS, 2 * kS), c = clip(4 * kS, 2 * kS), d = clip(6 * kS, 4 * kS);
    track.setDataList(nullptr, records({ a, b, c, d }));
    KsZebTrackSliceWidget *sb = track.sliceOf(b), *sc = track.sliceOf(c), *sd = track.sliceOf(d);
    track.setDataList(nullptr, records({ a, d }));
    ASSERT_EQ(track.sparePool(), (QList<KsZebTrackSliceWidget *> { sb, sc }));

    // d split in two: both halves come from the pool, d's own slice goes to the pool's end.
    auto e = clip(6 * kS, 1 * kS), f = clip(7 * kS, 3 * kS);
    track.setDataList(nullptr, records({ a, e, f }));
    EXPECT_EQ(track.sliceOf(e), sb);
    EXPECT_EQ(track.sliceOf(f), sc);
    EXPECT_EQ(track.sparePool(), QList<KsZebTrackSliceWidget *> { sd });
    EXPECT_EQ(sd->parentWidget(), nullptr);
    EXPECT_EQ(sd->clip(), nullptr) << "a pooled slice holds no clip";

    // f split in two, f's slice marked: the pool's slice first, then f's own slice, unmarked.
    KsZebTrackSliceWidget *sf = track.sliceOf(f);
    sf->setSelected(true, true);
    auto g = clip(7 * kS, 1 * kS), h = clip(8 * kS, 2 * kS);
    track.setDataList(nullptr, records({ a, e, g, h }));
    EXPECT_EQ(track.sliceOf(g), sd);
    ASSERT_EQ(track.sliceOf(h), sf);
    EXPECT_TRUE(track.sparePool().isEmpty());
    EXPECT_EQ(track.slicesCreated(), 4);
    EXPECT_EQ(sf->parentWidget(), &track);
    EXPECT_EQ(sf->clip(), h);
    EXPECT_FALSE(sf->isSelected());
    EXPECT_EQ(sf->geometry(), QRect(16, 0, 4, 130)) << "placed for its new clip";

    QSignalSpy relayed(&track, &KsZebTrackWidget::sigDragMoveChanged);
    for (KsZebTrackSliceWidget *s : track.slices())
        emit s->sigDragMoveChanged(3);
    EXPECT_EQ(relayed.count(), 4) << "every shown slice connected once";
    track.setDataList(nullptr, records({ a }));
    relayed.clear();
    for (KsZebTrackSliceWidget *s : track.sparePool())
        emit s->sigDragMoveChanged(3);
    EXPECT_EQ(relayed.count(), 0) << "pooled slices are disconnected";
}

// Kept slices skip the unchanged parts of their record, but a transition edited in place (kind,
// length) still shows its new state after the next rebuild.
TEST_F(editor_timeline_Track, KeptSliceFollowsItsTransitionChangedInPlace)
{
    auto a = clip(0, 5 * kS), b = clip(5 * kS, 20 * kS);
    auto effect = transition(10 * kS, 2 * kS, IKsCompEffect::EffType_RightToLeft);
    track.setDataList(nullptr, records({ a, b }, effect, 1));
    KsZebEffectWidget *marker = track.sliceOf(b)->marker();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->mode(), 2);
    EXPECT_EQ(marker->width(), 4) << "2 s at 500 ms per pixel";

    EffectTimes times;
    effect->getTimes(&times);
    times.duration = 6 * kS;
    effect->setTimes(&times);
    effect->setEffType(IKsCompEffect::EffType_Alpha);
    track.setDataList(nullptr, records({ a, b }, effect, 1));
    EXPECT_EQ(track.sliceOf(b)->marker(), marker);
    EXPECT_EQ(marker->mode(), 3);
    EXPECT_EQ(marker->width(), 12);
    EXPECT_TRUE(marker->iconWidget()->styleSheet().contains("effect_cross")) << "the new kind's icon";

    // Without its transition the last clip's marker is a hidden add button; a clip that stops
    // being followed hides its add button though its key stays.
    track.setDataList(nullptr, records({ a, b }));
    EXPECT_EQ(marker->mode(), 0);
    EXPECT_TRUE(marker->isHidden());
    KsZebEffectWidget *addA = track.sliceOf(a)->marker();
    EXPECT_FALSE(addA->isHidden());
    track.setDataList(nullptr, records({ a }));
    EXPECT_TRUE(addA->isHidden()) << "the last clip shows no add button";
}

TEST_F(editor_timeline_Track, SelectionMarksFollowTheUiType)
{
    auto a = clip(0, 5 * kS), b = clip(5 * kS, 7 * kS);
    auto effect = transition(10 * kS, 2 * kS, 1);
    track.setDataList(nullptr, records({ a, b }, effect, 1));
    KsZebTrackSliceWidget *sa = track.sliceOf(a), *sb = track.sliceOf(b);

    track.updateCurSelectedItem(a, 1, 4);
    EXPECT_TRUE(sa->isSelected());
    for (int ui : { 1, 2, 3 }) {
        track.updateCurSelectedItem(b, 1, ui);
        EXPECT_TRUE(sa->isSelected()) << ui;
        EXPECT_FALSE(sb->isSelected()) << ui;
    }
    // uiType 0 unmarks the item stored last (b, which was never marked) and marks nothing.
    sb->setSelected(true, true);
    track.updateCurSelectedItem(a, 1, 0);
    EXPECT_FALSE(sb->isSelected());
    EXPECT_TRUE(sa->isSelected());

    // Selecting the transition marks its marker and unmarks the slice held before.
    track.updateCurSelectedItem(a, 1, 4);
    track.updateCurSelectedItem(effect, 2, 4);
    EXPECT_FALSE(sa->isSelected());
    EXPECT_TRUE(sb->marker()->isSelected());
    track.updateCurSelectedItem(b, 1, 4);
    EXPECT_FALSE(sb->marker()->isSelected());
    EXPECT_TRUE(sb->isSelected());
}

TEST_F(editor_timeline_Track, MarkerClickReachesTheTrackFromCommandThenFromUser)
{
    auto a = clip(0, 5 * kS), b = clip(5 * kS, 7 * kS);
    auto effect = transition(10 * kS, 2 * kS, 1);
    track.setDataList(nullptr, records({ a, b }, effect, 1));
    QSignalSpy selected(&track, &KsZebTrackWidget::sigClipEffectSelected);
    QTest::mouseRelease(track.sliceOf(b)->marker(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    ASSERT_EQ(selected.count(), 2);
    EXPECT_TRUE(selected.at(0).at(4).toBool());
    EXPECT_FALSE(selected.at(1).at(4).toBool());
    for (const QList<QVariant> &s : qAsConst(selected)) {
        EXPECT_EQ(s.at(1).toInt(), 2);
        EXPECT_EQ(s.at(2).toInt(), 10000);
    }
}

TEST_F(editor_timeline_Track, DeleteSlicesEmptiesMapAndPoolAndForgetsTheItem)
{
    auto a = clip(0, 5 * kS), b = clip(5 * kS, 7 * kS);
    track.setDataList(nullptr, records({ a, b }));
    track.setDataList(nullptr, records({ a }));
    ASSERT_EQ(track.sparePool().size(), 1);
    QPointer<KsZebTrackSliceWidget> shown = track.sliceOf(a), spare = track.sparePool().first();
    track.deleteSlices();
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(spare.isNull());
    EXPECT_TRUE(track.slices().isEmpty());
    EXPECT_TRUE(track.sparePool().isEmpty());
}

TEST(editor_timeline_Combo, EachClipGetsTheFirstTransitionStartingInsideIt)
{
    tavoFailOnConnectWarnings();
    KsZebComboTrackWidget combo(1.0);
    combo.resize(1586, combo.height());
    // Past 2^31 µs: a 32-bit compare would place these wrongly.
    const int64_t m = 60 * kS;
    auto a = clip(0, 36 * m), b = clip(36 * m, 3 * m, "/m/b.mp4"), c = clip(39 * m, 2 * m, "/m/c.mp4");
    auto atEndOfA = transition(36 * m, kS, 1); // starts at b's first microsecond: b's
    auto inB1 = transition(38 * m, kS, 2), inB2 = transition(37 * m, kS, 3);
    auto beforeC = transition(39 * m - 1, kS, 1); // b's last microsecond
    combo.setTrackData(nullptr, { a, b, c }, { inB1, atEndOfA, inB2, beforeC });
    KsZebTrackWidget *track = combo.track();
    EXPECT_EQ(track->sliceOf(a)->transition(), nullptr);
    EXPECT_EQ(track->sliceOf(b)->transition(), inB1) << "the first of the list that starts inside";
    EXPECT_EQ(track->sliceOf(c)->transition(), nullptr);
    EXPECT_EQ(track->sliceOf(a)->marker()->parentWidget(), &combo);
    EXPECT_EQ(track->sliceOf(b)->marker()->parentWidget(), track->sliceOf(b));
}

TEST(editor_timeline_Combo, TransitionAtAThirtyNineMinuteJunctionLeavesUnwrapped)
{
    tavoFailOnConnectWarnings();
    KsZebComboTrackWidget combo(1.0);
    combo.resize(1586, combo.height());
    const int64_t junction = 39LL * 60 * kS;
    auto a = clip(0, junction), b = clip(junction, 60 * kS);
    combo.setTrackData(nullptr, { a, b }, {});
    QSignalSpy add(&combo, &KsZebComboTrackWidget::sigToAddEffect);
    KsZebTrackSliceWidget *slice = combo.track()->sliceOf(a);
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->marker()->parentWidget(), &combo);
    EXPECT_EQ(slice->marker()->clipEnd(), 2340000);
    QAction cross(nullptr);
    cross.setData(3);
    slice->marker()->onMenuTriggered(&cross);
    ASSERT_EQ(add.count(), 1);
    EXPECT_EQ(add.at(0).at(0).toInt(), 1);
    EXPECT_EQ(add.at(0).at(1).value<int64_t>(), 2340000000LL);
}
