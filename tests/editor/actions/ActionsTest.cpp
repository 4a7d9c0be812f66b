/*
 * Drives the action factory's actions against one project: video adds of FakeMediafeed clips,
 * copy, cut, paste, delete, move, split, transitions, titles, undo and redo. Results are read from
 * the command manager's undo count, the track's clip rows, the copy/cut record, the project's
 * edited flag and the fake clound's action names. KsActionGuard reads its time from a counter that
 * the fixture and trigger() advance by hand, so every spacing between triggers is exact. Tests
 * that loop over cases call SetUp again for each case to start afresh.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "FakeMediafeed.h"
#include "IKsCommandMngr.h"
#include "IKsCompClip.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"
#include "KsCommandLocal.h"
#include "KsCommandMngr.h"
#include "TestActionFactory.h"
#include "TrackRows.h"

#include <gtest/gtest.h>

#include <QAction>

#include <functional>

namespace {

// Milliseconds returned to KsActionGuard through setClock. Only this file moves it, so no
// wall-clock delay enters the repeat limits.
int64_t g_actionsClockMs = 0;

class editor_actions_Actions : public ::testing::Test
{
public:
    void SetUp() override
    {
        KsActionGuard::setClock([] { return g_actionsClockMs; });
        g_actionsClockMs += 10000; // every guard has let go of the last test's trigger
        resetActionFactory();
        fakeCloundInstance().clearUserActions();
    }
    // Replaces the lambda that reads this file's counter with an empty function once the test
    // ends.
    void TearDown() override { KsActionGuard::setClock({}); }

    static IKsActionFactory &f() { return *IKsActionFactory::getInstance(); }
    static IKsSelection *selection() { return IKsSelection::getInstance(); }
    // Assumes the manager instance is a KsCommandMngr. Its local() object supplies the undoCount
    // that tests compare before and after a trigger.
    static KsCommandLocal *commands() { return static_cast<KsCommandMngr *>(IKsCommandMngr::getInstance())->local(); }
    IKsNleProject *project() { return f().getProject().get(); }
    static void trigger(QAction *action)
    {
        action->activate(QAction::Trigger);
        // 300 ms is at or past every limit the repeat test finds: 200 ms for add, paste, move and
        // transition, and 300 ms for split. Consecutive triggers within one test are therefore
        // never dropped.
        g_actionsClockMs += 300;
    }
    void addClips(std::initializer_list<int64_t> durations)
    {
        // Each duration is added through its own triggered action. The expectations below show
        // adds of 2 s and 3 s giving the rows {0, 2 s} and {2 s, 3 s}.
        for (int64_t d : durations)
            trigger(f().getActionVideoAdd(std::make_shared<FakeMediafeed>("/m/a.mp4", uint64_t(d)), INT64_MAX / 2));
    }
    std::shared_ptr<IKsCompClip> clipAt(int index)
    {
        KsClipList clips;
        project()->getTrack(0)->getClips(clips);
        return clips.value(index);
    }
    void select(int index)
    {
        selection()->setSelection(clipAt(index), IKsSelection::SelObject_Clip, IKsSelection::SelUI_Timeline);
    }
    std::vector<ClipRow> rows() { return clipRows(project()); }
    void clearEdited()
    {
        // Only the edited flag is reset and the rest of the status is written back as it was, so a
        // later check shows whether that one trigger set the flag again.
        IKsActionFactory::ProjectStatus status = f().getProjectStatus();
        status.edited = false;
        f().setProjectStatus(status);
    }
};

TEST_F(editor_actions_Actions, RepeatGuardsDropTriggersInsideTheirLimit)
{
    struct Case
    {
        const char *name;
        int64_t spacingMs;
        bool secondAccepted;
    };
    // n differs between the first and second trigger: split cuts at n + 1 seconds, move swaps
    // direction, and transition swaps effect type. The second trigger therefore asks for a real
    // change each time.
    const std::map<std::string, std::function<void(editor_actions_Actions *, int)>> kinds {
        { "split",
            [](editor_actions_Actions *t, int n) {
                selection()->setCurTime(uint64_t((n + 1) * kS));
                t->trigger(f().getActionVideoSeg());
            } },
        { "add", [](editor_actions_Actions *t, int) { t->addClips({ kS }); } },
        { "paste", [](editor_actions_Actions *t, int) { t->trigger(f().getActionPaste()); } },
        { "move",
            [](editor_actions_Actions *t, int n) {
                t->trigger(n % 2 ? f().getActionVideoPos(1 * kS, 60 * kS) : f().getActionVideoPos(18 * kS, 0));
            } },
        { "transition",
            [](editor_actions_Actions *t, int n) {
                t->trigger(f().getActionEffectChanged(
                    10 * kS, 500 * kMs, n % 2 ? IKsCompEffect::EffType_Alpha : IKsCompEffect::EffType_LeftToRight));
            } },
    };
    // Each kind is probed on both sides of its limit: split drops at 250 ms and accepts at 300 ms,
    // and the others drop at 199 ms and accept at 200 ms.
    const std::pair<const char *, Case> cases[] = {
        { "split", { "split 250 ms", 250, false } },
        { "split", { "split 300 ms", 300, true } },
        { "add", { "add 199 ms", 199, false } },
        { "add", { "add 200 ms", 200, true } },
        { "paste", { "paste 199 ms", 199, false } },
        { "paste", { "paste 200 ms", 200, true } },
        { "move", { "move 199 ms", 199, false } },
        { "move", { "move 200 ms", 200, true } },
        { "transition", { "transition 199 ms", 199, false } },
        { "transition", { "transition 200 ms", 200, true } },
    };
    for (const auto &[kind, c] : cases) {
        // SetUp moves the clock on 10 s, so the previous case's triggers fall outside every limit.
        SetUp();
        addClips({ 10 * kS, 10 * kS });
        select(0);
        // The copy gives paste something to insert.
        trigger(f().getActionCopy());
        const auto &run = kinds.at(kind);
        // The extra second keeps the adds and the copy just made from counting against the first
        // trigger.
        g_actionsClockMs += 1000;
        const int before = commands()->undoCount();
        run(this, 0);
        EXPECT_EQ(commands()->undoCount(), before + 1) << c.name << ": first trigger";
        // Example for add 199 ms: the first trigger leaves the clock at T + 300, and -101 brings
        // it back to T + 199.
        g_actionsClockMs += c.spacingMs - 300; // trigger() stepped 300 ms already
        run(this, 1);
        EXPECT_EQ(commands()->undoCount(), before + (c.secondAccepted ? 2 : 1)) << c.name;
    }
}

TEST_F(editor_actions_Actions, CopyThenThreePastesAddThreeUndoableCopies)
{
    addClips({ 2 * kS, 3 * kS });
    select(1);
    // Checks that Qt's meta-object system knows the copy action as an IKsAction.
    EXPECT_NE(f().getActionCopy()->qt_metacast("IKsAction"), nullptr);
    trigger(f().getActionCopy());
    const std::shared_ptr<IKsCompClip> copied = f().getCopyCutData().clip;
    EXPECT_EQ(copied, clipAt(1));
    EXPECT_EQ(f().getCopyCutData().mark, 0);
    // The record keeps the same clip with mark 0 after each paste, so every paste inserts a new
    // copy. Three undos then restore exactly the two original rows.
    for (int i = 0; i < 3; ++i) {
        selection()->setCurTime(0);
        trigger(f().getActionPaste());
        expectTrackRules(project(), "paste");
    }
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(f().getCopyCutData().clip, copied);
    EXPECT_EQ(f().getCopyCutData().mark, 0);
    for (int i = 0; i < 3; ++i)
        trigger(f().getActionUndo());
    EXPECT_EQ(rows(), (std::vector<ClipRow> { { 0, 2 * kS, 0 }, { 2 * kS, 3 * kS, 0 } }));
}

TEST_F(editor_actions_Actions, PasteAfterCutMovesTheClipOnceThenCopies)
{
    addClips({ 2 * kS, 3 * kS, 4 * kS });
    const auto b = clipAt(1);
    select(1);
    trigger(f().getActionCut());
    EXPECT_EQ(f().getCopyCutData().mark, 1);
    selection()->setCurTime(uint64_t(8 * kS));
    // The clips are A [0, 2), B [2, 5) and C [5, 9). Pasting the cut B at 8 s moves it to third
    // place and resets mark to 0, so the next paste adds a fourth row.
    trigger(f().getActionPaste());
    EXPECT_EQ(clipAt(2), b);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(f().getCopyCutData().mark, 0);
    trigger(f().getActionPaste());
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(editor_actions_Actions, PasteAtTheCutClipsStartOrAfterItsAddWasUndoneMovesNothing)
{
    addClips({ 2 * kS, 3 * kS });
    select(1);
    trigger(f().getActionCut());
    selection()->setCurTime(uint64_t(2 * kS));
    const int count = commands()->undoCount();
    // 2 s is where the cut B already starts, so no command is made and the record is still reset
    // to mark 0.
    trigger(f().getActionPaste());
    EXPECT_EQ(commands()->undoCount(), count);
    EXPECT_EQ(f().getCopyCutData().mark, 0);

    // Cut B again, undo its add, paste: A now lies where B did and must stay.
    select(1);
    trigger(f().getActionCut());
    trigger(f().getActionUndo());
    ASSERT_EQ(rows().size(), 1u);
    const auto a = clipAt(0);
    // 5 s lies past A, which now spans 0 to 2 s.
    selection()->setCurTime(uint64_t(5 * kS));
    trigger(f().getActionPaste());
    EXPECT_EQ(clipAt(0), a);
    EXPECT_EQ(f().getCopyCutData().mark, 0);
}

TEST_F(editor_actions_Actions, DeletingTheCopiedClipEmptiesTheRecord)
{
    addClips({ 2 * kS, 3 * kS });
    select(0);
    trigger(f().getActionCopy());
    trigger(f().getActionDel());
    // Deleting the copied clip sets mark 2 and drops the clip from the record.
    EXPECT_EQ(f().getCopyCutData().mark, 2);
    EXPECT_FALSE(f().getCopyCutData().clip);
    EXPECT_EQ(rows(), (std::vector<ClipRow> { { 0, 3 * kS, 0 } }));
}

TEST_F(editor_actions_Actions, TransitionAfterTheEndLandsInTheLastClipAndAtZeroOnOneClipDoesNothing)
{
    addClips({ 4 * kS });
    // Time 0 with a single clip makes no effect and records no action name.
    trigger(f().getActionEffectChanged(0, 500 * kMs, IKsCompEffect::EffType_Alpha));
    EXPECT_TRUE(effectRows(project()).empty());
    EXPECT_TRUE(fakeCloundInstance().actionNames().isEmpty());
    addClips({ 2 * kS });
    trigger(f().getActionEffectChanged(6 * kS, 500 * kMs, IKsCompEffect::EffType_LeftToRight));
    // Start moved to the last clip's middle (5 s): the transition ends at that clip's end.
    EXPECT_EQ(effectRows(project()), (std::vector<EffectRow> { { 3, 5500 * kMs, 500 * kMs } }));
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_addeffect_r2l" });
}

TEST_F(editor_actions_Actions, MoveHappensOnlyFromAClipToATargetOnOrPastItsBounds)
{
    struct Case
    {
        int64_t src, tgt;
        bool moves;
    };
    // A [0, 4), B [4, 6), C [6, 12): B's bounds are 2 s and 9 s; C's 5 s and 2^32 - 1 µs.
    const Case cases[] = {
        { 5 * kS, 2 * kS + 1, false },
        { 5 * kS, 2 * kS, true },
        { 5 * kS, 9 * kS - 1, false },
        { 5 * kS, 9 * kS, true },
        { 7 * kS, 4294967294LL, false },
        { 7 * kS, 4294967295LL, true },
        { 1 * kS, 0, true },
        { 20 * kS, 0, false },
    };
    // src picks the clip under that time. A target strictly inside the bounds is refused, and one
    // on or past them is accepted. 20 s lies under no clip, so nothing moves.
    for (const Case &c : cases) {
        SetUp();
        addClips({ 4 * kS, 2 * kS, 6 * kS });
        clearEdited();
        const int count = commands()->undoCount();
        // The edited flag was cleared just before, so both the undo count and the flag show
        // whether the move happened. expectTrackRules checks the track either way.
        trigger(f().getActionVideoPos(c.src, c.tgt));
        EXPECT_EQ(commands()->undoCount(), count + (c.moves ? 1 : 0)) << c.src << " -> " << c.tgt;
        EXPECT_EQ(f().getProjectStatus().edited, c.moves) << c.src << " -> " << c.tgt;
        expectTrackRules(project(), "move");
    }
}

TEST_F(editor_actions_Actions, SplitKeepsFiveMillisecondsFromEveryCut)
{
    struct Case
    {
        int64_t at;
        bool splits;
    };
    const Case cases[] = { { 2 * kS + 4999, false }, { 2 * kS + 5000, true }, { 2 * kS - 4999, false },
        { 5 * kS, false }, { 6 * kS, false } };
    // The clips are [0, 2) and [2, 5). A cut closer than 5000 to the joint at 2 s is refused, and
    // 5 s and 6 s lie at or past the track's end.
    for (const Case &c : cases) {
        SetUp();
        addClips({ 2 * kS, 3 * kS });
        clearEdited();
        fakeCloundInstance().clearUserActions();
        selection()->setCurTime(uint64_t(c.at));
        trigger(f().getActionVideoSeg());
        EXPECT_EQ(rows().size(), c.splits ? 3u : 2u) << c.at;
        // Marked and counted whether or not it split.
        EXPECT_TRUE(f().getProjectStatus().edited);
        EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_click_editmenu_split" });
    }
}

TEST_F(editor_actions_Actions, PasteUndoAndRedoMarkTheProjectEdited)
{
    addClips({ 2 * kS });
    select(0);
    trigger(f().getActionCopy());
    clearEdited();
    trigger(f().getActionPaste());
    EXPECT_TRUE(f().getProjectStatus().edited);
    clearEdited();
    trigger(f().getActionUndo());
    EXPECT_TRUE(f().getProjectStatus().edited);
    clearEdited();
    trigger(f().getActionRedo());
    EXPECT_TRUE(f().getProjectStatus().edited);
    clearEdited();
    trigger(f().getActionRedo()); // nothing to redo
    // With nothing to redo, the flag stays cleared.
    EXPECT_FALSE(f().getProjectStatus().edited);
}

TEST_F(editor_actions_Actions, TitleChangeAppliesAtOnceOutsideTheUndoHistory)
{
    addClips({ 2 * kS, 3 * kS });
    trigger(f().getActionTitleChanged("课程", Qt::white, QRect(-50, -50, 300, 50), 24, "Microsoft YaHei"));
    std::shared_ptr<IKsCompTitle> title;
    project()->getTitle(title);
    ASSERT_TRUE(title);
    TitleInfo info;
    title->getTitleInfo(&info);
    EXPECT_EQ(info.text, QStringLiteral("课程"));
    // The title change made no undo entry, so this undo reverts the last clip add.
    trigger(f().getActionUndo());
    EXPECT_EQ(rows().size(), 1u); // the add before the title was undone
    // The title is read again to show that it survived the undo.
    project()->getTitle(title);
    ASSERT_TRUE(title);
    title->getTitleInfo(&info);
    EXPECT_EQ(info.text, QStringLiteral("课程"));
}

} // namespace
