/*
 * Tests each command the factory makes on a project with one track: clip add, delete, split and
 * move, transition change and delete, and the title change. Commands go through a local command
 * list, and after every execute, undo and redo the fixture checks the track rules with
 * expectTrackRules before the test compares clip rows and effect rows with its expected tables.
 * The selection singleton is shared state that commands write, so each case starts by clearing it.
 * Times are in microseconds, as the one-µs cases show.
 */
#include "FakeMediafeed.h"
#include "IKsCommand.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsCommandLocal.h"
#include "KsFontFile.h"
#include "TrackRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const IKsSelection::SelUIType kUiNone = IKsSelection::SelUI_None;

using Rows = std::vector<ClipRow>;
using Effects = std::vector<EffectRow>;

class editor_actions_Commands : public ::testing::Test
{
protected:
    // Table tests call SetUp again for each case, so every case gets a new project with one empty
    // track at index 0 and a cleared selection.
    void SetUp() override
    {
        project = IKsNleProject::create();
        project->insertTrack(0);
        IKsSelection::getInstance()->clear();
    }

    IKsCommondFactory *factory() { return IKsCommondFactory::getInstance(); }

    // Pushing onto the local list runs the command, as the row checks after run show. The where
    // label is passed on so that a rule failure names the step.
    void run(IKsCommand *command, const char *where = "execute")
    {
        commands.push(command);
        expectTrackRules(project.get(), where);
    }
    void undo()
    {
        commands.undo();
        expectTrackRules(project.get(), "undo");
    }
    void redo()
    {
        commands.redo();
        expectTrackRules(project.get(), "redo");
    }

    std::shared_ptr<IKsMediafeed> media(int64_t us)
    {
        return std::make_shared<FakeMediafeed>("/m/clip.mp4", uint64_t(us));
    }
    // The default time, INT64_MAX / 2, lies past any clip, so the clip goes at the end of the
    // track, like the 99 s case below. The null fourth argument gives a plain add and not a copy
    // of an existing clip.
    void addClip(int64_t us, int64_t at = INT64_MAX / 2)
    {
        run(factory()->createCmdVideoAdd(project, media(us), at, nullptr, kUiNone));
    }
    std::shared_ptr<IKsCompClip> clipAt(int index)
    {
        KsClipList clips;
        project->getTrack(0)->getClips(clips);
        return clips.value(index);
    }
    QList<std::shared_ptr<IKsCompEffect>> effects()
    {
        QList<std::shared_ptr<IKsCompEffect>> list;
        project->getEffects(list);
        return list;
    }
    // A (3 s), B (2 s), C (4 s); a 0.5 s cross-fade at A's end and a 1 s push at B's end.
    void threeClipsWithTransitions()
    {
        addClip(3 * kS);
        addClip(2 * kS);
        addClip(4 * kS);
        // A cross-fade of 0.5 s asked for at 3 s is placed to end at A's end, so its row reads
        // start 2.5 s and length 0.5 s.
        run(factory()->createCmdEffectChanged(project, 3 * kS, 500 * kMs, IKsCompEffect::EffType_Alpha));
        run(factory()->createCmdEffectChanged(project, 5 * kS, 1 * kS, IKsCompEffect::EffType_RightToLeft));
    }
    // In every case here a clip row's third field is how far into its media the clip starts (the
    // split rows show it), and an effect row's first field is 1 for the alpha fade and 2 for the
    // right-to-left push.
    Rows rows() { return clipRows(project.get()); }
    Effects effectList() { return effectRows(project.get()); }

    std::shared_ptr<IKsNleProject> project;
    KsCommandLocal commands;
};

TEST_F(editor_actions_Commands, AddPlacesTheClipAfterTheOneHoldingTheTimeAndUndoRedoReplay)
{
    struct Case
    {
        std::vector<int64_t> existing;
        int64_t at;
        Rows expected;
    };
    // The new clip goes after the clip that holds the time, or at the end if no clip does. With A
    // 0 to 3 s and B 3 to 5 s, times 0 and 1 s fall in A, so the 1 s clip starts at 3 s and B
    // moves to 4 s; 3 s falls in B, and 5 s and 99 s fall in no clip, so the new clip starts at 5
    // s.
    const Case cases[] = {
        { {}, 0, { { 0, kS, 0 } } },
        { { 3 * kS, 2 * kS }, 0, { { 0, 3 * kS, 0 }, { 3 * kS, kS, 0 }, { 4 * kS, 2 * kS, 0 } } },
        { { 3 * kS, 2 * kS }, kS, { { 0, 3 * kS, 0 }, { 3 * kS, kS, 0 }, { 4 * kS, 2 * kS, 0 } } },
        { { 3 * kS, 2 * kS }, 3 * kS, { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, kS, 0 } } },
        { { 3 * kS, 2 * kS }, 5 * kS, { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, kS, 0 } } },
        { { 3 * kS, 2 * kS }, 99 * kS, { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, kS, 0 } } },
    };
    for (const Case &c : cases) {
        SetUp();
        for (int64_t d : c.existing)
            addClip(d);
        const Rows before = rows();
        run(factory()->createCmdVideoAdd(project, media(kS), c.at, nullptr, kUiNone));
        EXPECT_EQ(rows(), c.expected) << "at " << c.at;
        // After an add the selection holds a clip.
        std::shared_ptr<IKsSerializeItem> item;
        IKsSelection::SelObjectType type;
        IKsSelection::getInstance()->getSelection(&item, &type, nullptr);
        EXPECT_EQ(type, IKsSelection::SelObject_Clip);
        undo();
        EXPECT_EQ(rows(), before);
        redo();
        EXPECT_EQ(rows(), c.expected);
    }
}

TEST_F(editor_actions_Commands, AddedClipKeepsWholeMillisecondsAndTheUtf8Path)
{
    // 12345678 µs becomes 12345000, so only whole milliseconds are kept, and the non-ASCII path
    // comes back unchanged.
    run(factory()->createCmdVideoAdd(
        project, std::make_shared<FakeMediafeed>("/m/课程 1.mp4", 12345678), 0, nullptr, kUiNone));
    EXPECT_EQ(rows(), (Rows { { 0, 12345000, 0 } }));
    EXPECT_EQ(clipAt(0)->getFileUrl(), QStringLiteral("/m/课程 1.mp4"));
}

// Each clip command on A (3 s), B (2 s), C (4 s) with a cross-fade (2.5, 0.5) at A's end and a
// push (4, 1) at B's end: the rows it leaves, and undo and redo replaying both states.
TEST_F(editor_actions_Commands, ClipCommandsKeepTheTrackRulesThroughUndoAndRedo)
{
    struct Case
    {
        const char *name;
        std::function<IKsCommand *(IKsCommondFactory *, std::shared_ptr<IKsNleProject>)> make;
        Rows clips;
        Effects effects;
    };
    // A's fade, which every case that leaves A's end alone keeps as it is.
    const EffectRow fadeA { 1, 2500 * kMs, 500 * kMs };
    // For example, 3.5 s falls in B (3 to 5 s), so deleting there removes B and its push, C slides
    // to 3 s, and A's fade stays. A split cuts the push at the split time, down to length 0 at B's
    // end. A move carries each transition with its clip, so the fade follows A to its new end.
    const Case cases[] = {
        { "delete B", [](auto *f, auto p) { return f->createCmdVideoDel(p, 3500 * kMs); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 4 * kS, 0 } }, { fadeA } },
        { "delete after the end", [](auto *f, auto p) { return f->createCmdVideoDel(p, 9 * kS); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, 4 * kS, 0 } }, { fadeA, { 2, 4 * kS, kS } } },
        { "split B before its push", [](auto *f, auto p) { return f->createCmdVideoSeg(p, 3200 * kMs); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 200 * kMs, 0 }, { 3200 * kMs, 1800 * kMs, 200 * kMs },
                { 5 * kS, 4 * kS, 0 } },
            { fadeA, { 2, 4 * kS, kS } } },
        { "split B inside its push", [](auto *f, auto p) { return f->createCmdVideoSeg(p, 4500 * kMs); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 1500 * kMs, 0 }, { 4500 * kMs, 500 * kMs, 1500 * kMs },
                { 5 * kS, 4 * kS, 0 } },
            { fadeA, { 2, 4500 * kMs, 500 * kMs } } },
        { "split at B's end", [](auto *f, auto p) { return f->createCmdVideoSeg(p, 5 * kS); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, 0, 2 * kS }, { 5 * kS, 4 * kS, 0 } },
            { fadeA, { 2, 5 * kS, 0 } } },
        { "split after the end", [](auto *f, auto p) { return f->createCmdVideoSeg(p, 10 * kS); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, 4 * kS, 0 } }, { fadeA, { 2, 4 * kS, kS } } },
        { "move A into C", [](auto *f, auto p) { return f->createCmdVideoPos(p, kS, 6 * kS, 4); },
            { { 0, 2 * kS, 0 }, { 2 * kS, 4 * kS, 0 }, { 6 * kS, 3 * kS, 0 } },
            { { 2, kS, kS }, { 1, 8500 * kMs, 500 * kMs } } },
        { "move C into A", [](auto *f, auto p) { return f->createCmdVideoPos(p, 6 * kS, kS, 4); },
            { { 0, 4 * kS, 0 }, { 4 * kS, 3 * kS, 0 }, { 7 * kS, 2 * kS, 0 } },
            { { 1, 6500 * kMs, 500 * kMs }, { 2, 8 * kS, kS } } },
        { "move A into itself", [](auto *f, auto p) { return f->createCmdVideoPos(p, kS, 2 * kS, 4); },
            { { 0, 2 * kS, 0 }, { 2 * kS, 4 * kS, 0 }, { 6 * kS, 3 * kS, 0 } },
            { { 2, kS, kS }, { 1, 8500 * kMs, 500 * kMs } } },
        { "move from no clip", [](auto *f, auto p) { return f->createCmdVideoPos(p, 20 * kS, 0, 4); },
            { { 0, 3 * kS, 0 }, { 3 * kS, 2 * kS, 0 }, { 5 * kS, 4 * kS, 0 } }, { fadeA, { 2, 4 * kS, kS } } },
    };
    // Undo must give back the starting rows and effects exactly, and redo the rows the command
    // first made.
    for (const Case &c : cases) {
        SetUp();
        threeClipsWithTransitions();
        const Rows clipsBefore = rows();
        const Effects effectsBefore = effectList();
        run(c.make(factory(), project), c.name);
        EXPECT_EQ(rows(), c.clips) << c.name;
        EXPECT_EQ(effectList(), c.effects) << c.name;
        undo();
        EXPECT_EQ(rows(), clipsBefore) << c.name << " undone";
        EXPECT_EQ(effectList(), effectsBefore) << c.name << " undone";
        redo();
        EXPECT_EQ(rows(), c.clips) << c.name << " redone";
        EXPECT_EQ(effectList(), c.effects) << c.name << " redone";
    }
}

TEST_F(editor_actions_Commands, EmptyTrackCommandsChangeNothing)
{
    run(factory()->createCmdVideoDel(project, 0));
    run(factory()->createCmdVideoSeg(project, 0));
    run(factory()->createCmdVideoPos(project, 0, 0, 4));
    run(factory()->createCmdEffectChanged(project, 0, kS, IKsCompEffect::EffType_Alpha));
    // The four undos rewind the four commands, and the redos replay them. None of them may leave a
    // clip or an effect behind.
    for (int i = 0; i < 4; ++i)
        undo();
    for (int i = 0; i < 4; ++i)
        redo();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(effectList().empty());
}

TEST_F(editor_actions_Commands, DeleteOfTheLastClipPullsTheCurrentTimeToTheNewEndAndUndoRestoresIt)
{
    addClip(3 * kS);
    addClip(2 * kS);
    IKsSelection *selection = IKsSelection::getInstance();
    std::shared_ptr<IKsCompClip> last = clipAt(1);
    selection->setSelection(last, IKsSelection::SelObject_Clip, IKsSelection::SelUI_Timeline);
    // 4 s lies in B, the last clip. Once B is gone the track ends at 3 s, and the current time
    // moves there.
    selection->setCurTime(uint64_t(4 * kS));
    run(factory()->createCmdVideoDel(project, 4 * kS));
    EXPECT_EQ(selection->getCurTime(), uint64_t(3 * kS));
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType type;
    IKsSelection::SelUIType ui;
    // The delete clears the selected object but keeps the clip type and switches the UI to edit.
    selection->getSelection(&item, &type, &ui);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(type, IKsSelection::SelObject_Clip);
    EXPECT_EQ(ui, IKsSelection::SelUI_Edit);
    // Undo brings back the same clip object, the selection with its timeline UI, and the old
    // current time.
    undo();
    selection->getSelection(&item, &type, &ui);
    EXPECT_EQ(item, std::static_pointer_cast<IKsSerializeItem>(last));
    EXPECT_EQ(ui, IKsSelection::SelUI_Timeline);
    EXPECT_EQ(selection->getCurTime(), uint64_t(4 * kS));
    EXPECT_EQ(clipAt(1), last);
}

TEST_F(editor_actions_Commands, PastedCopyGetsItsOwnTransitionAndRedoBringsBackTheSameObjects)
{
    threeClipsWithTransitions();
    std::shared_ptr<IKsCompClip> a = clipAt(0);
    // Passing A as the source pastes a copy of A at the end of the track, 9 s. The copy gets its
    // own fade ending at 12 s, so the fade starts at 11.5 s.
    run(factory()->createCmdVideoAdd(project, media(3 * kS), 9 * kS, a, kUiNone));
    ASSERT_EQ(effectList().size(), 3u);
    EXPECT_EQ(effectList()[2], (EffectRow { 1, 11500 * kMs, 500 * kMs }));
    const std::shared_ptr<IKsCompClip> copy = clipAt(3);
    const std::shared_ptr<IKsCompEffect> copyEffect = effects().at(2);
    // The copy's transition is a new object, not A's.
    EXPECT_NE(copyEffect, effects().at(0));
    undo();
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(effectList().size(), 2u);
    // Redo brings back the very objects the first run made instead of new ones.
    redo();
    EXPECT_EQ(clipAt(3), copy);
    EXPECT_EQ(effects().at(2), copyEffect);
}

TEST_F(editor_actions_Commands, TransitionEndingAtNoClipIsDroppedAndNotBroughtBack)
{
    addClip(3 * kS);
    addClip(2 * kS);
    auto stray = IKsCompEffect::create();
    // A transition from 1 s to 1.5 s, where no clip ends, since A ends at 3 s and B at 5 s.
    const EffectTimes t { 1 * kS, 500 * kMs };
    stray->setTimes(&t);
    project->setEffects({ stray });
    // Any clip command drops the stray transition, and its undo does not restore it.
    run(factory()->createCmdVideoSeg(project, 4 * kS));
    EXPECT_TRUE(effectList().empty());
    undo();
    EXPECT_TRUE(effectList().empty());
}

TEST_F(editor_actions_Commands, TransitionPlacementAndChange)
{
    struct Case
    {
        int64_t start, duration;
        Effects expected;
    };
    // A (1.5 s) then B (2 s).
    const Case cases[] = {
        { 0, 2 * kS, { { 2, 0, 1500 * kMs } } }, // longer than its clip: cut to it
        { 1500 * kMs, 400 * kMs, { { 2, 1100 * kMs, 400 * kMs } } }, // at A's end: A's
        { 1500 * kMs + 1, 400 * kMs, { { 2, 3100 * kMs, 400 * kMs } } }, // one µs later: B's
        { 3500 * kMs + 1, 400 * kMs, {} }, // after the track: nothing
    };
    // Each case starts with no transition, so undo must leave the effect list empty.
    for (const Case &c : cases) {
        SetUp();
        addClip(1500 * kMs);
        addClip(2 * kS);
        run(factory()->createCmdEffectChanged(project, c.start, c.duration, IKsCompEffect::EffType_RightToLeft));
        EXPECT_EQ(effectList(), c.expected) << "start " << c.start;
        undo();
        EXPECT_TRUE(effectList().empty());
        redo();
        EXPECT_EQ(effectList(), c.expected) << "start " << c.start << " redone";
    }
}

TEST_F(editor_actions_Commands, ChangedTransitionKeepsItsObjectAndItsEndThroughUndoAndRedo)
{
    addClip(3 * kS);
    addClip(2 * kS);
    // 3 s is A's end, so the 1.5 s push sits from 1.5 s to 3 s on A.
    run(factory()->createCmdEffectChanged(project, 3 * kS, 1500 * kMs, IKsCompEffect::EffType_RightToLeft));
    const auto effect = effects().at(0);
    // 2 s lies in A, so this changes A's transition in place and does not add one. At 0.8 s it now
    // starts 3 − 0.8 = 2.2 s and becomes a fade.
    run(factory()->createCmdEffectChanged(project, 2 * kS, 800 * kMs, IKsCompEffect::EffType_Alpha));
    EXPECT_EQ(effects().size(), 1);
    EXPECT_EQ(effects().at(0), effect);
    EXPECT_EQ(effectList()[0], (EffectRow { 1, 2200 * kMs, 800 * kMs }));
    undo();
    // Undo restores the type and both times on the same object.
    EXPECT_EQ(effectList()[0], (EffectRow { 2, 1500 * kMs, 1500 * kMs }));
    redo();
    EXPECT_EQ(effectList()[0], (EffectRow { 1, 2200 * kMs, 800 * kMs }));
    undo();
    // The next clip command still pairs the transition with its clip.
    run(factory()->createCmdVideoSeg(project, 4 * kS));
    EXPECT_EQ(effectList(), (Effects { { 2, 1500 * kMs, 1500 * kMs } }));
}

TEST_F(editor_actions_Commands, TransitionDeleteMatchesTheStartExactlyAndAlwaysClearsTheSelection)
{
    addClip(3 * kS);
    // A 1 s fade at A's end starts at 2 s.
    run(factory()->createCmdEffectChanged(project, 3 * kS, kS, IKsCompEffect::EffType_Alpha));
    IKsSelection *selection = IKsSelection::getInstance();
    // A time 1 µs past the transition's start matches nothing, so the effect stays, yet the
    // selection is still cleared, keeping the effect type and switching to the edit UI.
    run(factory()->createCmdEffectDel(project, 2 * kS + 1));
    EXPECT_EQ(effectList().size(), 1u);
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType type;
    IKsSelection::SelUIType ui;
    selection->getSelection(&item, &type, &ui);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(type, IKsSelection::SelObject_Effect);
    EXPECT_EQ(ui, IKsSelection::SelUI_Edit);
    run(factory()->createCmdEffectDel(project, 2 * kS));
    EXPECT_TRUE(effectList().empty());
    undo();
    EXPECT_EQ(effectList().size(), 1u);
    redo();
    EXPECT_TRUE(effectList().empty());
}

// The title commands are driven by hand and not through a command list, so the smart pointer ends
// each of them with release.
struct ReleaseCommand
{
    void operator()(IKsCommand *command) const { command->release(); }
};
using CommandPtr = std::unique_ptr<IKsCommand, ReleaseCommand>;

TEST_F(editor_actions_Commands, TitleCommandCreatesChangesAndRemovesTheTitle)
{
    // The box width, 400, comes back as the title's cx.
    const QRect box(-50, -50, 400, 60);
    CommandPtr create(factory()->createCmdTitleChanged(project, QString(), Qt::red, box, 24, "Microsoft YaHei"));
    create->execute();
    std::shared_ptr<IKsCompTitle> title;
    project->getTitle(title);
    ASSERT_TRUE(title);
    TitleInfo info;
    title->getTitleInfo(&info);
    EXPECT_TRUE(info.text.isEmpty());
    // At size 24 the title reads a line spacing of 4; at 26, below, it reads 5.
    EXPECT_EQ(info.lineSpacing, 4);
    EXPECT_EQ(info.cx, 400);
    EXPECT_EQ(info.fontFile, fontFileForName("Microsoft YaHei"));
    // Nothing to restore for a command that created the title.
    create->undo();
    create->redo();

    // With a title already present this changes it, and the project keeps the same title object.
    CommandPtr change(factory()->createCmdTitleChanged(project, "标题", Qt::blue, box, 26, "Microsoft YaHei"));
    change->execute();
    std::shared_ptr<IKsCompTitle> same;
    project->getTitle(same);
    EXPECT_EQ(same, title);
    title->getTitleInfo(&info);
    EXPECT_EQ(info.text, QStringLiteral("标题"));
    EXPECT_EQ(info.lineSpacing, 5);
    // Undo puts back the empty text, the red colour and the spacing of 4.
    change->undo();
    title->getTitleInfo(&info);
    EXPECT_TRUE(info.text.isEmpty());
    EXPECT_EQ(info.fontColor, QColor(Qt::red));
    EXPECT_EQ(info.lineSpacing, 4);

    // The same empty-text arguments that created the title on a project without one now remove it,
    // since a title exists.
    CommandPtr remove(factory()->createCmdTitleChanged(project, QString(), Qt::red, box, 24, "Microsoft YaHei"));
    remove->execute();
    project->getTitle(title);
    EXPECT_FALSE(title);
    // Undo and redo of the removal are only run here, and nothing is checked after them.
    remove->undo();
    remove->redo();
}

} // namespace
