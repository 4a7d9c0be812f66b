/*
 * Exercises the single action factory through its interface: tests trigger actions and then check
 * the clips on track 0, the project status record and its signals, the enabled state of the edit
 * actions, the source list and path map, the auto-save settings and the upload ids. The factory,
 * the selection and the command manager are process-wide instances, so state carries from one test
 * to the next. The fixture's SetUp resets that state in a fixed order and moves forward a fake
 * clock that the action guard reads, and each trigger moves it forward too.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "FakeMediafeed.h"
#include "IKsActionFactory.h"
#include "IKsCommandMngr.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionFactory.h"
#include "KsActionGuard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// Fake time in milliseconds handed to the action guard. It only grows, by 10000 per set-up and 300
// per trigger, so no two activations in the suite fall on the same instant.
int64_t g_factoryClockMs = 0;

class editor_actions_Factory : public ::testing::Test
{
public:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // The clock is installed before the resets, and the 10 s jump keeps this test's first
        // trigger well after the previous test's last one.
        KsActionGuard::setClock([] { return g_factoryClockMs; });
        g_factoryClockMs += 10000;
        // Release comes before newProject because the singleton still holds the last test's
        // sources, undo history, copy/cut record and selection. Releasing drops those (as the
        // source test shows), and newProject then clears the path map and the track.
        f()->toReleaseAllSource();
        f()->newProject();
        // User actions recorded on the fake cloud instance are process-wide as well, so they are
        // emptied for each test.
        fakeCloundInstance().clearUserActions();
    }
    // Passing an empty function detaches the guard from g_factoryClockMs after each test.
    void TearDown() override { KsActionGuard::setClock({}); }
    static void SetUpTestSuite()
    {
        // Read once, when the factory is made on the first getInstance.
        static QTemporaryDir data;
        // The directory is static, so it stays on disk for the whole process; the factory keeps
        // the path it read when it was first created.
        qApp->setProperty("data_path", data.path());
    }

    static IKsActionFactory *f() { return IKsActionFactory::getInstance(); }
    static IKsSelection *selection() { return IKsSelection::getInstance(); }
    static void trigger(QAction *action)
    {
        // QAction::activate with Trigger emits triggered, so the action's handler runs as it would
        // on a user click.
        action->activate(QAction::Trigger);
        g_factoryClockMs += 300;
    }
    static std::shared_ptr<IKsMediafeed> media(const char *path)
    {
        return std::make_shared<FakeMediafeed>(path, uint64_t(2000000));
    }
    static KsClipList clips()
    {
        KsClipList out;
        // Fills a new list on each call, so callers see the track as it is now rather than a list
        // taken before the edit.
        f()->getProject()->getTrack(0)->getClips(out);
        return out;
    }
    static IKsActionFactory::SourceLoadInfo info(const QString &path, std::shared_ptr<IKsMediafeed> source)
    {
        IKsActionFactory::SourceLoadInfo i;
        // Marked found and opened, the state of a source that loaded normally; only the path and
        // the source vary between calls.
        i.found = true;
        i.opened = true;
        i.path = path;
        i.source = std::move(source);
        return i;
    }
};

TEST_F(editor_actions_Factory, OneInstanceHandsOutEachActionOnceWithItsLatestParameters)
{
    // The interface pointer must be the concrete KsActionFactory, which the signal test also
    // relies on when it connects to a member signal through static_cast.
    EXPECT_NE(dynamic_cast<KsActionFactory *>(f()), nullptr);
    EXPECT_EQ(f()->getObject()->inherits("KsActionFactory"), true);
    // Actions are made once and cached: the same getter returns the same pointer, and every action
    // is parented to the factory object, which owns it.
    EXPECT_EQ(f()->getActionCopy(), f()->getActionCopy());
    EXPECT_NE(f()->getActionCopy(), f()->getActionCut());
    EXPECT_EQ(f()->getActionCopy()->parent(), f()->getObject());
    ASSERT_NE(f()->getProject(), nullptr);
    EXPECT_EQ(f()->getProject()->getTrackCount(), 1);

    // The position action keeps the times of its last real request when asked with (0, 0).
    auto a = media("/m/a.mp4");
    // Both adds use the same very large position, and the check below shows that the clip added
    // first stays first.
    trigger(f()->getActionVideoAdd(a, INT64_MAX / 2));
    trigger(f()->getActionVideoAdd(media("/m/b.mp4"), INT64_MAX / 2));
    ASSERT_EQ(clips().size(), 2);
    EXPECT_EQ(clips().at(0)->getSource(), a);
    // Worked case: the clips last 2 s each, so a sits at 0–2 s and b at 2–4 s. The stored target
    // of 3 s lies after b's start, so a is listed second once the action runs.
    QAction *pos = f()->getActionVideoPos(0, 3000000);
    // Asking with (0, 0) must hand back the cached action without overwriting the 3 s stored just
    // before.
    EXPECT_EQ(f()->getActionVideoPos(0, 0), pos);
    trigger(pos);
    ASSERT_EQ(clips().size(), 2);
    EXPECT_EQ(clips().at(1)->getSource(), a) << "the stored (0, 3 s) moved the first clip behind the second";
}

TEST_F(editor_actions_Factory, ProjectStatusSignalsGoOutBeforeTheRecordChanges)
{
    // The spies record every emission's arguments in order, so counts and values can be checked
    // after each setProjectStatus.
    QSignalSpy names(f()->getObject(), SIGNAL(sgnlProjectNameChanged(QString)));
    QSignalSpy edits(f()->getObject(), SIGNAL(sgnlProjectEditChanged(bool)));
    QString nameSeen;
    // Starts true, so reading false afterwards proves the listener ran and saw the record's old
    // edited flag.
    bool editedSeen = true;
    auto scope = std::make_unique<QObject>(); // the factory outlives the test
    QObject::connect(static_cast<KsActionFactory *>(f()), &KsActionFactory::sgnlProjectNameChanged, scope.get(),
        [&] { nameSeen = f()->getProjectStatus().name, editedSeen = f()->getProjectStatus().edited; });

    IKsActionFactory::ProjectStatus s = f()->getProjectStatus();
    const QString oldName = s.name;
    s.path = "/p/x.kproj";
    // Changing only the path emits neither signal.
    f()->setProjectStatus(s);
    EXPECT_EQ(names.count(), 0);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(f()->getProjectStatus().path, "/p/x.kproj");

    s.name = "lesson";
    s.edited = true;
    // Name and edited change together here, so this one call emits each signal once while the
    // listener still reads the old record.
    f()->setProjectStatus(s);
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(names.at(0).at(0).toString(), "lesson");
    ASSERT_EQ(edits.count(), 1);
    EXPECT_TRUE(edits.at(0).at(0).toBool());
    EXPECT_EQ(nameSeen, oldName) << "a listener read the new record during the signal";
    EXPECT_FALSE(editedSeen);
    EXPECT_EQ(f()->getProjectStatus().name, "lesson");

    s.edited = false;
    f()->setProjectStatus(s);
    ASSERT_EQ(edits.count(), 2);
    EXPECT_FALSE(edits.at(1).at(0).toBool());
    // Destroying the receiver cuts the lambda's connection before newProject emits the name signal
    // again; the lambda captures this test's locals by reference.
    scope.reset();

    f()->newProject();
    EXPECT_EQ(names.last().at(0).toString(), IKsActionFactory::ProjectStatus::defaultProjectName());
    EXPECT_EQ(f()->getProjectStatus().path, QString());
}

TEST_F(editor_actions_Factory, EditActionsFollowSelectionUndoAndCopyRecord)
{
    trigger(f()->getActionVideoAdd(media("/m/a.mp4"), INT64_MAX / 2));
    // QList::value returns a null pointer instead of failing on an empty list, so the assert
    // reports a missing add cleanly.
    const auto clip = clips().value(0);
    ASSERT_NE(clip, nullptr);
    struct Case
    {
        std::shared_ptr<IKsSerializeItem> item;
        IKsSelection::SelObjectType type;
        bool copyCut, del;
    } const cases[] = {
        { clip, IKsSelection::SelObject_Clip, true, true }, { clip, IKsSelection::SelObject_Effect, false, true },
        { clip, IKsSelection::SelObject_None, false, false },
        { nullptr, IKsSelection::SelObject_Clip, false, false }, // no item counts as nothing selected
    };
    // Each row sets the selection and then reads all three actions. A clip enables copy, cut and
    // delete, an effect enables only delete, and no type or no item disables all three.
    for (const Case &c : cases) {
        selection()->setSelection(c.item, c.type, IKsSelection::SelUI_Timeline);
        EXPECT_EQ(f()->getActionCopy()->isEnabled(), c.copyCut) << c.type << bool(c.item);
        EXPECT_EQ(f()->getActionCut()->isEnabled(), c.copyCut) << c.type << bool(c.item);
        EXPECT_EQ(f()->getActionDel()->isEnabled(), c.del) << c.type << bool(c.item);
    }
    // setSelObject, which takes no UI origin, updates the edit actions the same way as
    // setSelection.
    selection()->setSelObject(clip, IKsSelection::SelObject_Clip);
    EXPECT_TRUE(f()->getActionCut()->isEnabled());

    // The undo manager's signals switch undo and redo.
    EXPECT_TRUE(f()->getActionUndo()->isEnabled()) << "the add above is undoable";
    // Undoing the only command recorded since set-up empties the undo stack.
    IKsCommandMngr::getInstance()->undo();
    EXPECT_FALSE(f()->getActionUndo()->isEnabled());
    EXPECT_TRUE(f()->getActionRedo()->isEnabled());

    // Paste follows the copy/cut record, only when its mark changes.
    IKsActionFactory::CopyCutData held;
    held.clip = clip;
    held.mark = 0;
    f()->setCopyCutData(held);
    EXPECT_TRUE(f()->getActionPaste()->isEnabled());
    // Disabling paste by hand gives a state that a second call with the same mark 0 would
    // otherwise overwrite.
    f()->getActionPaste()->setEnabled(false);
    f()->setCopyCutData(held);
    EXPECT_FALSE(f()->getActionPaste()->isEnabled()) << "the same mark again must leave paste alone";
    f()->setCopyCutData(IKsActionFactory::CopyCutData());
    EXPECT_FALSE(f()->getActionPaste()->isEnabled());
    f()->setCopyCutData(held);
    // newProject turns paste off even though the held record last enabled it, and it leaves a
    // record whose mark is 2.
    f()->newProject();
    EXPECT_FALSE(f()->getActionPaste()->isEnabled());
    EXPECT_EQ(f()->getCopyCutData().mark, 2);
}

TEST_F(editor_actions_Factory, CanExportOnlyWhenEveryClipHasItsSource)
{
    // An empty track has no clip that lacks a source, so export is allowed.
    EXPECT_TRUE(f()->canExportVideo()) << "an empty track";
    trigger(f()->getActionVideoAdd(media("/m/a.mp4"), INT64_MAX / 2));
    trigger(f()->getActionVideoAdd(media("/m/b.mp4"), INT64_MAX / 2));
    EXPECT_TRUE(f()->canExportVideo());
    ASSERT_EQ(clips().size(), 2);
    // One clip with a null source is enough to block export for the whole track.
    clips().at(1)->setSource(nullptr);
    EXPECT_FALSE(f()->canExportVideo());
}

TEST_F(editor_actions_Factory, SourcesAndTheirPathMapLeaveAsTheirOperationsSay)
{
    auto a = media("/m/a.mp4"), b = media("/m/b.mp4"), c = media("/m/c.mp4");
    f()->addSourceInfo(info("/m/a.mp4", a));
    f()->addSourceInfo(info("/m/b.mp4", b));
    f()->addSourceInfo(info("/m/c.mp4", c));
    f()->setSourcePathMap({ { "/m/a.mp4", "1" }, { "/m/b.mp4", "2" }, { "/m/c.mp4", "3" } });
    // The spy is made after registering a, b and c with their path map entries, so it counts only
    // the edits caused by the removals.
    QSignalSpy edits(f()->getObject(), SIGNAL(sgnlProjectEditChanged(bool)));

    f()->removeMediafeed(media("/m/b.mp4")); // same path, other object: not listed
    EXPECT_EQ(f()->getSourceInfos().size(), 3);
    EXPECT_FALSE(f()->getProjectStatus().edited);

    // Removing the listed object keeps the rest in their order, drops b's path from the map and
    // marks the project edited with exactly one signal.
    f()->removeMediafeed(b);
    const auto left = f()->getSourceInfos();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left.at(0).source, a);
    EXPECT_EQ(left.at(1).source, c);
    EXPECT_EQ(f()->getSourcePathMap().keys(), QStringList({ "/m/a.mp4", "/m/c.mp4" }));
    EXPECT_TRUE(f()->getProjectStatus().edited);
    EXPECT_EQ(edits.count(), 1);

    // Releasing drops the sources, the undo history, the held record and the selection, but the
    // path map stays so that the import still refuses those paths until a new project.
    trigger(f()->getActionVideoAdd(a, INT64_MAX / 2));
    IKsActionFactory::CopyCutData held;
    held.clip = clips().value(0);
    // Mark 1 is held here; after the release the record keeps no clip and its mark is 2.
    held.mark = 1;
    f()->setCopyCutData(held);
    selection()->setSelection(clips().value(0), IKsSelection::SelObject_Clip, IKsSelection::SelUI_Timeline);
    // Attached after the preparation, so it counts only the release's own signal.
    QSignalSpy released(f()->getObject(), SIGNAL(sgnlToReleaseAllSource()));
    f()->toReleaseAllSource();
    EXPECT_EQ(released.count(), 1);
    EXPECT_TRUE(f()->getSourceInfos().isEmpty());
    EXPECT_EQ(f()->getSourcePathMap().size(), 2);
    EXPECT_EQ(f()->getCopyCutData().mark, 2);
    EXPECT_EQ(f()->getCopyCutData().clip, nullptr);
    EXPECT_TRUE(f()->getActionPaste()->isEnabled()) << "releasing leaves paste's state alone";
    // Undo, copy and delete go off because the history and the selection were dropped, while paste
    // keeps the enabled state it got from the held record.
    EXPECT_FALSE(f()->getActionUndo()->isEnabled());
    EXPECT_FALSE(f()->getActionCopy()->isEnabled());
    EXPECT_FALSE(f()->getActionDel()->isEnabled());

    f()->newProject();
    EXPECT_TRUE(f()->getSourcePathMap().isEmpty());
    EXPECT_TRUE(clips().isEmpty());
}

TEST_F(editor_actions_Factory, AutoSaveTimerRunsWithTheLastSettings)
{
    bool on = false;
    int seconds = 0;
    f()->setAutoSaveInfo(true, 5400);
    f()->getAutoSaveInfo(on, seconds);
    EXPECT_TRUE(on);
    EXPECT_EQ(seconds, 5400);
    f()->setAutoSaveInfo(false, 60);
    f()->getAutoSaveInfo(on, seconds);
    EXPECT_FALSE(on);
    EXPECT_EQ(seconds, 5400) << "switching off keeps the interval";
    f()->setAutoSaveInfo(true, 300);
    // clearAutoSaveFile(true) switches auto-save off but keeps the 300 s interval set just before
    // it.
    f()->clearAutoSaveFile(true);
    f()->getAutoSaveInfo(on, seconds);
    EXPECT_FALSE(on);
    EXPECT_EQ(seconds, 300);
}

TEST_F(editor_actions_Factory, UploadIdsAreRemembered)
{
    EXPECT_FALSE(f()->hasUploadId("101010101"));
    f()->addUploadId("101010101");
    EXPECT_TRUE(f()->hasUploadId("101010101"));
    // Ids are matched on the whole string, so a single different last character gives no match.
    EXPECT_FALSE(f()->hasUploadId("101010102"));
}

} // namespace
