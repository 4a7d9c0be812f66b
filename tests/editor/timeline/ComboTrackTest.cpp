/*
 * Drives the combined timeline widget and its page bar over the editor's real action factory and
 * project. Each test builds clips and a transition through the factory's actions, then calls
 * rebuild as the main window would, so the widget reads the project's clips and effects again. The
 * checks cover slice geometry at several zoom levels, transition markers, thumbnail requests,
 * slice reuse across split and move, play-head pixel and time conversion, and how drop positions
 * become project times. A fake clock injected into KsActionGuard is advanced between actions, so
 * the guard sees each action as a separate step.
 */
#include "FailOnConnectWarnings.h"
#include "IKsActionFactory.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"
#include "KsResCollection.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditPointerWidget.h"
#include "KsZebEffectWidget.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidget.h"
#include "TrackFixtures.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Clock read by KsActionGuard; it only moves forward, by 10 s in each setup and 1 s after each
// triggered action.
int64_t g_nowMs = 0;

using ImageSignal = void (KsResCollection::*)(std::shared_ptr<IKsCompClip>, QMap<int64_t, QImage>);

// The combined timeline on a 1536-pixel track (level 1: 500 ms per pixel) with its page bar,
// over the editor's real project: clips put there by the real actions.
class editor_timeline_ComboReal : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // Static, so the data folder outlives every test of the suite.
        static QTemporaryDir data;
        qApp->setProperty("data_path", data.path());
    }
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        KsActionGuard::setClock([] { return g_nowMs; });
        // Puts a 10 s gap between the previous test's last action and this test's first.
        g_nowMs += 10000;
        // Releasing all sources and starting a new project gives each test an empty project.
        f()->toReleaseAllSource();
        f()->newProject();
        IKsSelection::getInstance()->clear();
        window.setStyleSheet("background-color: #2b2b2b;");
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        combo = new KsZebComboTrackWidget(1.0, &window);
        bar = new KsZebPageTurningWidget(combo->timeLineData(), 1.0, &window);
        combo->setPageTurningWidget(bar);
        layout->addWidget(combo);
        layout->addWidget(bar);
        window.resize(1586, combo->height() + bar->height());
        window.show();
        // Lets show and layout take effect before any test measures widget geometry.
        QApplication::processEvents();
    }
    void TearDown() override { KsActionGuard::setClock({}); }

    static IKsActionFactory *f() { return IKsActionFactory::getInstance(); }
    static void trigger(QAction *action)
    {
        action->activate(QAction::Trigger);
        // Advancing after each trigger keeps consecutive actions 1 s apart for the guard.
        g_nowMs += 1000;
    }
    static QVector<std::shared_ptr<IKsCompClip>> clips()
    {
        KsClipList list;
        // Only track 0 is read; every clip here is added to it.
        f()->getProject()->getTrack(0)->getClips(list);
        return list.toVector();
    }
    static QVector<std::shared_ptr<IKsCompEffect>> effects()
    {
        QList<std::shared_ptr<IKsCompEffect>> list;
        f()->getProject()->getEffects(list);
        return list.toVector();
    }
    // What the main window does after every edit.
    void rebuild()
    {
        combo->setTrackData(nullptr, clips(), effects());
        // Project duration is in microseconds and the widget takes milliseconds: the built project
        // gives 20000.
        combo->setProjectLength(int(f()->getProject()->getDuration() / 1000), false);
    }
    // Three generated clips of 5, 7 and 8 s; a 2 s transition at the end of the second.
    void buildProject(const QString &size = "640x360")
    {
        for (int seconds : { 5, 7, 8 }) {
            const QString path = TrackFixtures::mediaFile(seconds, size);
            ASSERT_FALSE(path.isEmpty()) << "ffmpeg could not make the clip";
            auto media = TrackFixtures::openMedia(path);
            ASSERT_NE(media, nullptr) << path.toStdString();
            // With the position far past the end, the clips lie at 0–5 s, 5–12 s and 12–20 s, as
            // the later checks expect.
            trigger(f()->getActionVideoAdd(media, INT64_MAX / 2));
        }
        // Asked at 12 s for 2 s; the first test reads its start back as 10 s, so it ends where the
        // second clip ends.
        trigger(f()->getActionEffectChanged(12 * kS, 2 * kS, IKsCompEffect::EffType_Alpha));
        ASSERT_EQ(clips().size(), 3);
        ASSERT_EQ(effects().size(), 1);
        rebuild();
    }
    void zoomTo(int level)
    {
        KsZebTimeLineData model = combo->timeLineData();
        // The old factor is read before the level changes, because onZoomFactorChanged needs both
        // the old and the new factor.
        const double previous = model.levelInfo(model.sharedData()->currentLevel).factor;
        // model is a copy, but its sharedData is shared with the widget, so this changes the
        // widget's level.
        model.sharedData()->currentLevel = level;
        combo->onZoomFactorChanged(previous, model.levelInfo(level).factor);
    }
    // Takes milliseconds; the pixel is truncated toward zero by the int cast.
    int pixelOf(double ms) const { return int(combo->timeLineData().mapToPixel(QPointF(ms, 0)).x()); }

    QWidget window;
    KsZebComboTrackWidget *combo = nullptr;
    KsZebPageTurningWidget *bar = nullptr;
};

void saveShot(QWidget &widget, const char *name)
{
    const QString file = QDir::current().filePath(QStringLiteral("screenshot_%1.png").arg(name));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

} // namespace

TEST_F(editor_timeline_ComboReal, SlicesMarkersAndRecordsFollowTheProjectAtLevelsOneAndEight)
{
    buildProject();
    // 20000 ms, the 20 s the three clips span.
    EXPECT_EQ(combo->projectLength(), 20000);
    EffectTimes e;
    effects().first()->getTimes(&e);
    EXPECT_EQ(e.proj_start, 10 * kS);
    EXPECT_EQ(e.duration, 2 * kS);

    for (int level : { 1, 8 }) {
        zoomTo(level);
        const QVector<std::shared_ptr<IKsCompClip>> list = clips();
        for (int i = 0; i < list.size(); ++i) {
            ClipTimes t;
            list.at(i)->getTimes(&t);
            KsZebTrackSliceWidget *slice = combo->track()->sliceOf(list.at(i));
            ASSERT_NE(slice, nullptr) << level << " " << i;
            // Clip times are in microseconds, so they are divided by 1000 to give milliseconds.
            const int x1 = pixelOf(t.proj_start / 1000.0), x2 = pixelOf((t.proj_start + t.duration) / 1000.0);
            EXPECT_EQ(slice->geometry(), QRect(x1, 0, x2 - x1, 130)) << level << " " << i;
            // The records: the transition only in the second, the add buttons on the timeline.
            EXPECT_EQ(slice->transition() != nullptr, i == 1) << i;
            KsZebEffectWidget *marker = slice->marker();
            if (i == 1) {
                EXPECT_EQ(marker->parentWidget(), slice);
                KsZebTimeLineData model = combo->timeLineData();
                auto us = [&](double t) { return int(model.mapToPixel(QPointF(t, 0)).x() / -1000); };
                EXPECT_EQ(marker->width(), us(10 * kS) - us(12 * kS)) << level;
                EXPECT_NEAR(marker->width(), pixelOf(12000) - pixelOf(10000), 1) << level;
                EXPECT_EQ(marker->geometry().right(), slice->width() - 1) << "right-aligned";
                // Example: 130 - 36 - 24 puts the marker's top at y 70.
                EXPECT_EQ(marker->y(), 130 - 36 - 24) << "above the name strip";
            } else {
                EXPECT_EQ(marker->parentWidget(), combo) << i;
                // Of the two slices without a transition, only the first shows its marker; the
                // last clip's marker is hidden.
                EXPECT_EQ(marker->isVisibleTo(combo), i == 0) << "hasNext: true, (true), false";
                if (i == 0) {
                    // 5000 ms is the first clip's end, and the marker sits 12 pixels left of it.
                    EXPECT_EQ(marker->x(), pixelOf(5000.0) - 12);
                }
            }
        }
    }
}

TEST_F(editor_timeline_ComboReal, ThumbnailsArriveFromTheCollectionAndZoomingCentresTheTime)
{
    buildProject();
    zoomTo(8);
    KsResCollection *collection = combo->track()->thumbnails();
    QSignalSpy answers(collection, static_cast<ImageSignal>(&KsResCollection::imageCreated));
    combo->track()->refreshThumbnails();
    KsZebTrackSliceWidget *second = combo->track()->sliceOf(clips().at(1));
    // Waits until the second slice has cached at least one thumbnail key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->cachedKeys().isEmpty(); }, 30000));
    // The second clip is 7 s = 74 pixels at level 8: one tile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.count() >= 1; }, 30000));

    // Level 19 (7.8125 ms per pixel) shows 12 s from the play-head's 0; 15 s lies right of it.
    const int atLevel19 = answers.count();
    IKsSelection::getInstance()->setCurTimeSilently(0);
    // Both the selection and the widget are set, so the play-head starts at 0 without an action.
    combo->setCurrentTime(0);
    zoomTo(19);
    // Settled means every slice has cached as many keys as it requested.
    auto settled = [&] {
        for (KsZebTrackSliceWidget *s : combo->track()->slices())
            if (s->cachedKeys().size() < s->requestedKeys().size())
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000));
    // Answers after this index belong to the scroll to 15 s.
    const int beforeScroll = answers.count();
    combo->setCurrentTime(15000);
    // Centred as far as the project's end allows: the view ends at 20 s.
    KsZebTimeLineData model = combo->timeLineData();
    // 1536 pixels at 7.8125 ms show 12000 ms. Centring 15 s would start the view at 9 s, but the
    // 20 s end pulls the start back to 20 - 12 = 8 s.
    EXPECT_NEAR(model.visibleStartTime().x(), 8000, 8);
    EXPECT_EQ(combo->pointer()->centerX(), pixelOf(15000));
    // currentTime is in microseconds; the 8 ms tolerance is about one pixel.
    EXPECT_NEAR(combo->currentTime() / 1000, 15000, 8) << "one pixel is 7.8 ms";
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000));
    QTest::qWait(100);
    QSet<QString> seen;
    int afterScroll = 0;
    QMap<int64_t, QImage> lastClipImages;
    const auto lastClip = clips().last();
    for (int i = 0; i < answers.count(); ++i) {
        const auto clip = answers.at(i).at(0).value<std::shared_ptr<IKsCompClip>>();
        const auto map = answers.at(i).at(1).value<QMap<int64_t, QImage>>();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            // The key joins the clip's address and the thumbnail's key, so equal keys of different
            // clips stay distinct.
            const QString key = QString("%1/%2").arg(quintptr(clip.get())).arg(it.key());
            if (i >= atLevel19) {
                EXPECT_FALSE(seen.contains(key)) << "requested twice: " << key.toStdString();
                seen.insert(key);
            }
            EXPECT_EQ(it.value().size(), QSize(160, 90));
            EXPECT_FALSE(it.value().isNull());
            if (clip == lastClip)
                lastClipImages.insert(it.key(), it.value());
            // Counts each image from an answer that arrived after the scroll.
            afterScroll += i >= beforeScroll;
        }
    }
    EXPECT_GT(afterScroll, 0) << "newly visible tiles were requested";
    ASSERT_GE(lastClipImages.size(), 2);
    // Different images show that thumbnails come from different points in the clip, not one
    // repeated frame.
    EXPECT_NE(lastClipImages.first(), lastClipImages.last()) << "pictures differ along the clip";
    saveShot(window, "track_level19");
}

TEST_F(editor_timeline_ComboReal, SplitAndMoveThroughTheActionsReuseSlices)
{
    buildProject();
    zoomTo(8);
    KsZebTrackWidget *track = combo->track();
    const QList<KsZebTrackSliceWidget *> before = track->slices();
    const int created = track->slicesCreated();
    rebuild();
    // Rebuilding from unchanged data keeps every slice and creates none.
    EXPECT_EQ(track->slices(), before) << "the same list keeps every slice";
    EXPECT_EQ(track->slicesCreated(), created);

    // Split the first clip at 2 s.
    KsZebTrackSliceWidget *firstSlice = track->sliceOf(clips().at(0));
    IKsSelection::getInstance()->setCurTime(2 * kS);
    // Splitting at the play-head's 2 s turns three clips into four.
    trigger(f()->getActionVideoSeg());
    ASSERT_EQ(clips().size(), 4);
    rebuild();
    // Of the two halves, one reuses the old slice and one is new, so the creation count rises by
    // exactly one.
    EXPECT_EQ(track->slicesCreated(), created + 1) << "one recycled slice and one new one";
    EXPECT_EQ(track->sliceOf(clips().at(0)), firstSlice) << "the recycled slice is taken first";
    EXPECT_TRUE(track->sparePool().isEmpty());

    // Move the 2 s head behind the last clip: its key changes, its slice is recycled and placed.
    QSignalSpy swap(combo, &KsZebComboTrackWidget::sigToSwapSlices);
    // A drop of the clip at 1000 ms over the pixel of 19900 ms; the signal carries both times in
    // milliseconds.
    combo->onSwapSlices(1000, QPoint(pixelOf(19900), 40));
    ASSERT_EQ(swap.count(), 1);
    // The signal's milliseconds are multiplied by 1000 to give the action microseconds.
    trigger(f()->getActionVideoPos(swap.at(0).at(0).value<int64_t>() * 1000, swap.at(0).at(1).value<int64_t>() * 1000));
    ClipTimes moved;
    clips().last()->getTimes(&moved);
    ASSERT_EQ(moved.duration, 2 * kS) << "the head went to the end";
    const int createdBeforeMove = track->slicesCreated();
    rebuild();
    // The moved clip reuses a spare slice, so no slice is created.
    EXPECT_EQ(track->slicesCreated(), createdBeforeMove);
    KsZebTrackSliceWidget *movedSlice = track->sliceOf(clips().last());
    ASSERT_NE(movedSlice, nullptr);
    EXPECT_EQ(movedSlice->x(), pixelOf(moved.proj_start / 1000.0));
    track->updateCurSelectedItem(clips().at(1), 1, 4);
    EXPECT_TRUE(track->sliceOf(clips().at(1))->isSelected());
    // Waits until thumbnails have settled before the screenshot.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (KsZebTrackSliceWidget *s : track->slices())
                if (s->cachedKeys().size() < s->requestedKeys().size())
                    return false;
            return true;
        },
        30000));
    saveShot(window, "track_level8");
}

TEST_F(editor_timeline_ComboReal, PlayHeadPixelsAndZoomAnchor)
{
    buildProject();
    // A 200000 ms project leaves room for the 60 s play-head below.
    combo->setProjectLength(200000, false);
    // A time at pixel 0 resets the pointer, and reads back as 0.
    combo->setCurrentTime(0);
    EXPECT_EQ(combo->pointer()->centerX(), 0);
    EXPECT_EQ(combo->currentTime(), 0);
    // The pointer's centre at pixel 9 reads pixel 10 (500 ms per pixel).
    combo->pointer()->moveByOffset(9, 0);
    EXPECT_EQ(combo->playheadPixel(), 10);
    EXPECT_EQ(combo->currentTime(), 5000 * 1000);

    // Zooming 1 -> 8 with the play-head at 60 s keeps it over 60 s.
    IKsSelection::getInstance()->setCurTimeSilently(60000 * 1000);
    // Sets the selection silently, then the widget, so the play-head moves without an action.
    combo->setCurrentTime(60000);
    const int before = combo->currentTime() / 1000;
    // At level 1 the play-head can land up to one 500 ms pixel away.
    EXPECT_NEAR(before, 60000, 500);
    zoomTo(8);
    // After zooming to level 8, the time under the play-head stays within 100 ms.
    EXPECT_NEAR(combo->currentTime() / 1000, before, 100);

    // Cut and delete leave as the play-head's whole milliseconds.
    QSignalSpy cut(combo, &KsZebComboTrackWidget::sigToCutSlice);
    QSignalSpy del(combo, &KsZebComboTrackWidget::sigToDelSlice);
    combo->onCut();
    combo->onDel();
    ASSERT_EQ(cut.count(), 1);
    ASSERT_EQ(del.count(), 1);
    // Cut and delete carry the whole milliseconds at the play-head's pixel; times 1000 they give
    // currentTime.
    EXPECT_EQ(cut.at(0).at(0).toInt(), combo->timeAt(combo->playheadPixel()));
    EXPECT_EQ(int64_t(cut.at(0).at(0).toInt()) * 1000, combo->currentTime());
    EXPECT_EQ(del.at(0).at(0).toInt(), cut.at(0).at(0).toInt());
}

TEST_F(editor_timeline_ComboReal, DropTimesBecomeProjectTimes)
{
    buildProject();
    QSignalSpy swap(combo, &KsZebComboTrackWidget::sigToSwapSlices);
    QSignalSpy effect(combo, &KsZebComboTrackWidget::sigToAddEffect);
    QSignalSpy media(combo, &KsZebComboTrackWidget::sigToAddMediafeed);
    const int x = 123;
    const int at = combo->timeAt(x);
    combo->onAddEffect(2, QPoint(x, 40));
    combo->onAddMediafeed(nullptr, QPoint(x, 40));
    ASSERT_EQ(effect.count(), 1);
    // Effect drops carry microseconds: the time under pixel 123 times 1000.
    EXPECT_EQ(effect.at(0).at(1).value<int64_t>(), int64_t(at) * 1000);
    ASSERT_EQ(media.count(), 1);
    // Media drops carry the same time in milliseconds.
    EXPECT_EQ(media.at(0).at(1).toInt(), at);

    // Scrolled by 10000.7 ms, pixel 60 (500 ms each) shows 40000.7 ms; the time is truncated.
    combo->setProjectLength(2000000, false);
    KsZebTimeLineData model = combo->timeLineData();
    model.translate(10000.7);
    // Example: 60 × 500 ms = 30000 ms, plus the 10000.7 ms scroll, gives 40000.7 ms.
    ASSERT_NEAR(model.mapToTime(QPointF(60, 0)).x(), 40000.7, 1e-6);
    combo->onSwapSlices(12345, QPoint(60, 0));
    ASSERT_EQ(swap.count(), 1);
    EXPECT_EQ(swap.at(0).at(0).value<int64_t>(), 12345);
    // The swap signal truncates 40000.7 to 40000 ms.
    EXPECT_EQ(swap.at(0).at(1).value<int64_t>(), 40000);
}
