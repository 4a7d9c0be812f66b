/*
 * Runs a script of timeline edits through the action factory on a real project. Each step is
 * checked against a table of clip and transition rows and against the track rules. Meanwhile a
 * background thread keeps pulling frames, as a preview would. Every step that pushes a command is
 * then undone in reverse order, checking its earlier rows and selection, and then redone. The
 * project JSON is compared with the start, with the state after the script, and with a golden
 * file. The fixture directory is replaced by a placeholder so the JSON does not depend on the
 * temporary path. The fake cloud's recorded user-action names are checked as well.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsCommandMngr.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "IKsVideoFrame.h"
#include "KsActionGuard.h"
#include "KsFrameFormats.h"
#include "TestActionFactory.h"
#include "TrackRows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pthread.h>

#include <atomic>
#include <thread>

namespace {

// Put in place of the fixture directory in the JSON, so that the golden file matches whatever
// temporary directory the fixtures were written to.
const QString kFixturePlaceholder = QStringLiteral("@FIXTURES@");

// Starts high and moves 300 ms before each activation, so each trigger reads a later time.
int64_t g_scriptClockMs = 1000000;

// The flags are atomic because onStoped arrives from the feed's open thread while the main thread
// polls done.
class OpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped(bool good) override
    {
        ok = good;
        done = true;
    }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false };
    std::atomic<bool> ok { false };
};

// Makes a video-only clip at 25 frames a second that is the given number of seconds long,
// overwriting any earlier file.
bool makeClip(const QString &path, int seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QString("testsrc2=size=160x120:rate=25:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
            "ultrafast", "-pix_fmt", "yuv420p", path });
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// Returns null when open refuses the file, when no stop report arrives within 30 s, or when the
// report is not good.
std::shared_ptr<IKsMediafeed> openMedia(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    const AudioFormat audio;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    OpenWaiter waiter;
    if (feed->open(QFile::encodeName(path).constData(), &waiter) != 0)
        return nullptr;
    const bool ended = QTest::qWaitFor([&] { return waiter.done.load(); }, 30000);
    feed->stop(); // joins the open thread before the waiter goes
    if (!ended)
        return nullptr;
    return waiter.ok ? feed : nullptr;
}

// Pulls pictures of the project the whole time the script edits it, as the preview does.
class FramePuller
{
public:
    // The thread starts in the initialiser list. m_thread is declared after m_project, m_stop and
    // m_pulled, so those are built before run reads them.
    explicit FramePuller(std::shared_ptr<IKsNleProject> project)
        : m_project(std::move(project))
        , m_thread([this] { run(); })
    { }
    ~FramePuller()
    {
        m_stop = true;
        m_thread.join();
    }
    int pulled() const { return m_pulled; }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), "tavo-testpull");
        int64_t t = 0;
        while (!m_stop) {
            std::shared_ptr<IKsVideoFrame> frame;
            // Only calls that return 0 count as pulled pictures.
            if (m_project->getVideoFrame(t, frame) == 0)
                ++m_pulled;
            // Steps one frame of 40 ms (40000 µs) and wraps at 20 s. For example, 19.96 s plus 40
            // ms comes back to 0.
            t = (t + 40 * kMs) % (20 * kS);
        }
    }
    std::shared_ptr<IKsNleProject> m_project;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_pulled { 0 };
    std::thread m_thread;
};

struct Row
{
    std::vector<ClipRow> clips;
    std::vector<EffectRow> effects;
};

struct Selected
{
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType objType;
    IKsSelection::SelUIType uiType;
    uint64_t curTime;
    // item is compared as a shared_ptr, so it must be the same object, not an equal copy.
    bool operator==(const Selected &o) const
    {
        return item == o.item && objType == o.objType && uiType == o.uiType && curTime == o.curTime;
    }
};

class editor_actions_Script : public ::testing::Test
{
protected:
    // Each test starts with an empty project and no recorded user actions. The clock is set before
    // any trigger reads it.
    void SetUp() override
    {
        KsActionGuard::setClock([] { return g_scriptClockMs; });
        resetActionFactory();
        fakeCloundInstance().clearUserActions();
    }
    void TearDown() override { KsActionGuard::setClock({}); }

    static IKsActionFactory &f() { return *IKsActionFactory::getInstance(); }
    static IKsSelection *selection() { return IKsSelection::getInstance(); }
    static void trigger(QAction *action)
    {
        g_scriptClockMs += 300;
        action->activate(QAction::Trigger);
    }
    IKsNleProject *project() { return f().getProject().get(); }
    Row row() { return { clipRows(project()), effectRows(project()) }; }
    Selected selected()
    {
        Selected s;
        selection()->getSelection(&s.item, &s.objType, &s.uiType);
        s.curTime = selection()->getCurTime();
        return s;
    }
    // The replace only hits paths written exactly like fixtures. This is why the test uses the
    // canonical form of the temporary directory, with symlinks resolved.
    QByteArray json(const QString &fixtures)
    {
        QJsonObject node;
        project()->getJSONObj(node);
        QString text = QString::fromUtf8(QJsonDocument(node).toJson(QJsonDocument::Indented));
        return text.replace(fixtures, kFixturePlaceholder).toUtf8();
    }
    std::shared_ptr<IKsCompClip> clipAt(int index)
    {
        KsClipList clips;
        project()->getTrack(0)->getClips(clips);
        return clips.value(index);
    }
};

void expectRow(const Row &actual, const Row &expected, const std::string &where)
{
    EXPECT_EQ(actual.clips, expected.clips) << where;
    EXPECT_EQ(actual.effects, expected.effects) << where;
}

TEST_F(editor_actions_Script, EditsUndoneAndRedoneGiveEveryStateBackAndTheGoldenProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fixtures = QDir(dir.path()).canonicalPath();
    std::shared_ptr<IKsMediafeed> media[3];
    const int seconds[3] = { 8, 4, 6 };
    const char *names[3] = { "A.mp4", "B.mp4", "C.mp4" };
    for (int i = 0; i < 3; ++i) {
        const QString path = fixtures + "/" + names[i];
        ASSERT_TRUE(makeClip(path, seconds[i]));
        media[i] = openMedia(path);
        ASSERT_TRUE(media[i]) << names[i];
        MediaFileInfo info;
        ASSERT_TRUE(media[i]->getMediaInfo(&info));
        // The duration is cut down to whole milliseconds before comparing. For example, an 8 s
        // clip must report from 8000000 up to 8000999 µs.
        ASSERT_EQ(int64_t(info.duration) / kMs * kMs, seconds[i] * kS) << names[i] << ": fixture length";
    }

    const QByteArray startJson = json(fixtures);
    FramePuller puller(f().getProject());

    // Each step with the table row it must leave. Times in µs.
    struct Step
    {
        const char *name;
        std::function<void()> prepare; // what the timeline sets before the trigger
        std::function<void()> act;
        bool pushes;
        Row expected;
    };
    // Rows are {start, length, file start} for clips and {type, start, length} for transitions.
    // After the split at 5 s, A becomes {0, 5 s, 0} and {5 s, 3 s, 5 s}. Moving the clip at 15 s
    // (C, 12 to 18 s) to 0 shifts the rest by 6 s. The cross-fade keeps its end at 11 s, the end
    // of the second clip: 10200 + 800 = 11000 ms. Copy pushes nothing, and deleting the 6 to 11 s
    // clip takes the transition with it.
    const std::vector<Step> steps = {
        { "add A", {}, [&] { trigger(f().getActionVideoAdd(media[0], project()->getDuration())); }, true,
            { { { 0, 8 * kS, 0 } }, {} } },
        { "add B", {}, [&] { trigger(f().getActionVideoAdd(media[1], project()->getDuration())); }, true,
            { { { 0, 8 * kS, 0 }, { 8 * kS, 4 * kS, 0 } }, {} } },
        { "add C", {}, [&] { trigger(f().getActionVideoAdd(media[2], project()->getDuration())); }, true,
            { { { 0, 8 * kS, 0 }, { 8 * kS, 4 * kS, 0 }, { 12 * kS, 6 * kS, 0 } }, {} } },
        { "split at 5 s", [&] { selection()->setCurTime(uint64_t(5 * kS)); }, [&] { trigger(f().getActionVideoSeg()); },
            true,
            { { { 0, 5 * kS, 0 }, { 5 * kS, 3 * kS, 5 * kS }, { 8 * kS, 4 * kS, 0 }, { 12 * kS, 6 * kS, 0 } }, {} } },
        { "move C first", {}, [&] { trigger(f().getActionVideoPos(15 * kS, 0)); }, true,
            { { { 0, 6 * kS, 0 }, { 6 * kS, 5 * kS, 0 }, { 11 * kS, 3 * kS, 5 * kS }, { 14 * kS, 4 * kS, 0 } }, {} } },
        { "push transition", {},
            [&] { trigger(f().getActionEffectChanged(9500 * kMs, 1500 * kMs, IKsCompEffect::EffType_RightToLeft)); },
            true,
            { { { 0, 6 * kS, 0 }, { 6 * kS, 5 * kS, 0 }, { 11 * kS, 3 * kS, 5 * kS }, { 14 * kS, 4 * kS, 0 } },
                { { 2, 9500 * kMs, 1500 * kMs } } } },
        { "change to cross-fade", {},
            [&] { trigger(f().getActionEffectChanged(9500 * kMs, 800 * kMs, IKsCompEffect::EffType_Alpha)); }, true,
            { { { 0, 6 * kS, 0 }, { 6 * kS, 5 * kS, 0 }, { 11 * kS, 3 * kS, 5 * kS }, { 14 * kS, 4 * kS, 0 } },
                { { 1, 10200 * kMs, 800 * kMs } } } },
        { "copy the first clip",
            [&] { selection()->setSelection(clipAt(0), IKsSelection::SelObject_Clip, IKsSelection::SelUI_Timeline); },
            [&] { trigger(f().getActionCopy()); }, false,
            { { { 0, 6 * kS, 0 }, { 6 * kS, 5 * kS, 0 }, { 11 * kS, 3 * kS, 5 * kS }, { 14 * kS, 4 * kS, 0 } },
                { { 1, 10200 * kMs, 800 * kMs } } } },
        { "paste at the end", [&] { selection()->setCurTime(uint64_t(project()->getDuration())); },
            [&] { trigger(f().getActionPaste()); }, true,
            { { { 0, 6 * kS, 0 }, { 6 * kS, 5 * kS, 0 }, { 11 * kS, 3 * kS, 5 * kS }, { 14 * kS, 4 * kS, 0 },
                  { 18 * kS, 6 * kS, 0 } },
                { { 1, 10200 * kMs, 800 * kMs } } } },
        { "delete the second clip",
            [&] { selection()->setSelection(clipAt(1), IKsSelection::SelObject_Clip, IKsSelection::SelUI_Timeline); },
            [&] { trigger(f().getActionDel()); }, true,
            { { { 0, 6 * kS, 0 }, { 6 * kS, 3 * kS, 5 * kS }, { 9 * kS, 4 * kS, 0 }, { 13 * kS, 6 * kS, 0 } }, {} } },
    };

    // Holds what a pushing step found before it ran, so that its undo can be checked against it.
    struct Pushed
    {
        std::string name;
        Row before;
        Selected selBefore;
        bool keepsSelection;
    };
    std::vector<Pushed> pushed;
    for (const Step &step : steps) {
        if (step.prepare)
            step.prepare();
        const Row before = row();
        const Selected selBefore = selected();
        step.act();
        expectRow(row(), step.expected, step.name);
        expectTrackRules(project(), step.name);
        // Undoing a changed transition leaves the selection where it is.
        const bool keepsSelection = std::string(step.name) == "change to cross-fade";
        if (step.pushes)
            pushed.push_back({ step.name, before, selBefore, keepsSelection });
        // The rest of the script runs while pictures are being composed.
        if (std::string(step.name) == "add C") {
            EXPECT_TRUE(QTest::qWaitFor([&] { return puller.pulled() > 2; }, 20000)) << "no picture composed";
        }
    }
    const QByteArray finalJson = json(fixtures);

    // Six names are recorded and none of them comes from the three adds. Copy records a name even
    // though it pushes nothing.
    EXPECT_EQ(fakeCloundInstance().actionNames(),
        (QStringList { "id_click_editmenu_split", "id_addeffect_l2r", "id_addeffect_jydh", "id_click_editmenu_copy",
            "id_click_editmenu_past", "id_click_editmenu_del" }));

    // Undoes in the reverse order of pushing. Each undo must restore that step's earlier rows and,
    // except for the changed transition, its earlier selection.
    for (auto it = pushed.rbegin(); it != pushed.rend(); ++it) {
        trigger(f().getActionUndo());
        expectRow(row(), it->before, "undo of " + it->name);
        if (!it->keepsSelection) {
            EXPECT_TRUE(selected() == it->selBefore) << "selection after the undo of " << it->name;
        }
        expectTrackRules(project(), "undo");
    }
    // After every undo the project is back to the empty one saved before the script, with its
    // single track.
    EXPECT_EQ(json(fixtures), startJson);
    for (size_t i = 0; i < pushed.size(); ++i)
        trigger(f().getActionRedo());
    EXPECT_EQ(json(fixtures), finalJson);
    // Undo and redo record their own names, one for each trigger, after the six from the script.
    QStringList events { "id_click_editmenu_split", "id_addeffect_l2r", "id_addeffect_jydh", "id_click_editmenu_copy",
        "id_click_editmenu_past", "id_click_editmenu_del" };
    for (size_t i = 0; i < pushed.size(); ++i)
        events << "id_click_editmenu_undo";
    for (size_t i = 0; i < pushed.size(); ++i)
        events << "id_click_editmenu_redo";
    EXPECT_EQ(fakeCloundInstance().actionNames(), events);

    // TAVO_ACTIONS_GOLDEN is a path given at build time. When the JSON differs, it is written to
    // the temporary directory so it can be compared by hand.
    QFile golden(QStringLiteral(TAVO_ACTIONS_GOLDEN));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << TAVO_ACTIONS_GOLDEN;
    const QByteArray expected = golden.readAll();
    if (finalJson != expected) {
        QFile actual(QDir::temp().filePath("editor_actions_script_actual.json"));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(finalJson);
        ADD_FAILURE() << "final project differs from the golden file; written to " << actual.fileName().toStdString();
    }
}

} // namespace
