#include "FailOnConnectWarnings.h"
#include "IKsMediafeed.h"
#include "KsEffectDropData.h"
#include "KsMaterialData.h"
#include "KsSwapClipDataTime.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidget.h"
#include "TrackFixtures.h"
#include "XTestPointer.h"

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using TrackFixtures::clip;

namespace {

// The combined timeline in a frameless window at the screen's top left, 1536 track pixels at
// level 1 (500 ms each), over two 100 s clips: slices at pixels 0..199 and 200..399.
struct TracksOnScreen
{
    QWidget window { nullptr, Qt::FramelessWindowHint };
    KsZebComboTrackWidget *combo = new KsZebComboTrackWidget(1.0, &window);
    QWidget source; // the far end of a drag that only carries a payload
    std::shared_ptr<IKsCompClip> a = clip(0, 100 * kS), b = clip(100 * kS, 100 * kS, "/m/b.mp4");

    TracksOnScreen()
    {
        tavoFailOnConnectWarnings();
        window.setGeometry(0, 0, 1586, combo->height());
        combo->setGeometry(0, 0, 1586, combo->height());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        combo->setTrackData(nullptr, { a, b }, {});
        combo->setProjectLength(200000, false);
    }
    KsZebTrackWidget *track() const { return combo->track(); }
};

} // namespace

TEST(TrackOnX11, DropsOfThisProcessBecomeEditRequestsAndOthersChangeNothing)
{
    XTestPointer x;
    ASSERT_TRUE(x.isOpen());
    x.moveTo(QPoint(1800, 900)); // away from the window: no real drag events reach it
    TracksOnScreen s;
    QSignalSpy effect(s.combo, &KsZebComboTrackWidget::sigToAddEffect);
    QSignalSpy media(s.combo, &KsZebComboTrackWidget::sigToAddMediafeed);
    QSignalSpy swap(s.combo, &KsZebComboTrackWidget::sigToSwapSlices);
    QSignalSpy trackEffect(s.track(), &KsZebTrackWidget::sigToAddEffect);
    KsZebTrackSliceWidget *second = s.track()->sliceOf(s.b);
    ASSERT_NE(second, nullptr);

    // A transition tile on the second slice at its (300, 40), that is track point (500, 40).
    TrackFixtures::dropOn(second, QPoint(300, 40), std::make_unique<KsEffectDropData>(2, nullptr), &s.source);
    ASSERT_EQ(trackEffect.count(), 1);
    EXPECT_EQ(trackEffect.at(0).at(1).toPoint(), QPoint(500, 40));
    ASSERT_EQ(effect.count(), 1);
    EXPECT_EQ(effect.at(0).at(0).toInt(), 2);
    EXPECT_EQ(effect.at(0).at(1).value<int64_t>(), int64_t(s.combo->timeAt(500)) * 1000);
    EXPECT_FALSE(second->isDragHover());

    // The same onto the empty part of the track: the event position itself.
    TrackFixtures::dropOn(s.track(), QPoint(900, 40), std::make_unique<KsEffectDropData>(3, nullptr), &s.source);
    ASSERT_EQ(trackEffect.count(), 2);
    EXPECT_EQ(trackEffect.at(1).at(1).toPoint(), QPoint(900, 40));
    EXPECT_EQ(effect.at(1).at(1).value<int64_t>(), 450000LL * 1000);

    // A source tile at the same place: its time in milliseconds.
    std::shared_ptr<IKsMediafeed> feed = IKsMediafeed::create();
    TrackFixtures::dropOn(s.track(), QPoint(900, 40), std::make_unique<KsMaterialData>(feed, nullptr), &s.source);
    ASSERT_EQ(media.count(), 1);
    EXPECT_EQ(media.at(0).at(0).value<std::shared_ptr<IKsMediafeed>>(), feed);
    EXPECT_EQ(media.at(0).at(1).toInt(), 450000);

    // A slice dragged from 12345 ms and dropped where the view shows 40000.7 ms.
    s.combo->setProjectLength(2000000, false);
    KsZebTimeLineData model = s.combo->timeLineData();
    model.translate(10000.7);
    s.track()->updateSliceGeometries();
    ASSERT_NEAR(model.mapToTime(QPointF(60, 0)).x(), 40000.7, 1e-6);
    TrackFixtures::dropOn(s.track(), QPoint(60, 40), std::make_unique<KsSwapClipDataTime>(12345, nullptr), &s.source);
    ASSERT_EQ(swap.count(), 1);
    EXPECT_EQ(swap.at(0).at(0).value<int64_t>(), 12345);
    EXPECT_EQ(swap.at(0).at(1).value<int64_t>(), 40000);

    // Foreign mime data with an address in its text, and a payload kind nobody knows.
    int deaths = 0;
    TrackFixtures::dropForeign(s.track(), QPoint(900, 40), &s.source);
    TrackFixtures::dropForeign(second, QPoint(10, 40), &s.source);
    TrackFixtures::dropOn(
        s.track(), QPoint(900, 40), std::make_unique<TrackFixtures::StrangePayload>(&deaths), &s.source);
    EXPECT_EQ(deaths, 1) << "the payload dies after its one dispatch";
    EXPECT_EQ(effect.count(), 2);
    EXPECT_EQ(media.count(), 1);
    EXPECT_EQ(swap.count(), 1);
}

TEST(TrackOnX11, RealSliceDragReachesTheSwapRequest)
{
    XTestPointer x;
    ASSERT_TRUE(x.isOpen());
    TracksOnScreen s;
    QSignalSpy swap(s.combo, &KsZebComboTrackWidget::sigToSwapSlices);
    KsZebTrackSliceWidget *first = s.track()->sliceOf(s.a);
    const QPoint from = first->mapToGlobal(QPoint(50, 60));
    const QPoint to = s.track()->mapToGlobal(QPoint(300, 60));
    x.moveTo(from);
    ASSERT_TRUE(waitFor([&] { return QCursor::pos() == from; }));
    x.press();
    QTest::qWait(50);
    // The drag runs its own loop: the rest of the gesture comes from timers inside it.
    QObject scope; // the gesture ends with the test
    QTimer::singleShot(300, &scope, [&] { x.moveTo(from + QPoint(60, 0)); });
    QTimer::singleShot(500, &scope, [&] { x.moveTo(to - QPoint(20, 0)); });
    QTimer::singleShot(700, &scope, [&] { x.moveTo(to); });
    QTimer::singleShot(1000, &scope, [&] { x.release(); });
    x.moveTo(from + QPoint(30, 0));
    EXPECT_TRUE(waitFor([&] { return swap.count() == 1; }, 10000));
    x.release();
    QTest::qWait(50);
    ASSERT_EQ(swap.count(), 1);
    EXPECT_EQ(swap.at(0).at(0).value<int64_t>(), 25000) << "the time under the press point";
    EXPECT_EQ(swap.at(0).at(1).value<int64_t>(), 150000);
}
