/*
 * Drives the media player window through a real clip made by ffmpeg. Each test gets a fresh
 * window, a temporary folder for its copies and an emptied fake usage log. It then plays a file
 * and checks the still picture, the seek buttons, the sliders, the rename flow, the upload state,
 * the keys and the window frame. Waits poll the player on the event loop, because decoding runs on
 * other threads. Usage checks read the action names the fake cloud recorded, so some tests clear
 * that log just before the action they check.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "FrameExtractor.h"
#include "KsAVPlayWidget.h"
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsPreviewWidget.h"
#include "KsSlider.h"
#include "KsSliderWidget.h"
#include "KsUploadButton.h"
#include "MediaPlayer.h"
#include "PictureCompare.h"
#include "PlayerSamples.h"
#include "VideoOutputWidget.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Generous waits for work on other threads; nothing here asserts how fast it went.
constexpr int kWaitMs = 15000;

class PlayerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting the fake cloud first gives each test an empty usage log. Checking the clip
        // here stops the test with a clear message when ffmpeg cannot encode, before any copy
        // fails.
        fakeCloundInstance().reset();
        ASSERT_FALSE(PlayerSamples::clip().isEmpty()) << "ffmpeg could not make the clip";
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<KsAVPlayWidget>();
    }
    // The window is destroyed here, before the temporary folder and the copies in it are removed
    // along with the fixture.
    void TearDown() override { window.reset(); }

    // Copies the clip under the test's folder. A failed copy is only an EXPECT with the path
    // printed, so the test goes on and fails where the file is used.
    QString copy(const QString &relative)
    {
        const QString path = dir.path() + QLatin1Char('/') + relative;
        EXPECT_TRUE(PlayerSamples::copyClip(path)) << path.toStdString();
        return path;
    }
    // Playing alone is not enough: the window must also have switched its visible area from the
    // still picture to the render widget.
    bool waitPlaying()
    {
        return QTest::qWaitFor(
            [this] {
                return window->mediaPlayer()->state() == MediaPlayer::PlayingState
                    && window->currentArea() == window->renderWidget();
            },
            kWaitMs);
    }
    // A positive duration means the media has been opened; the player state may still be anything.
    bool waitLoaded()
    {
        return QTest::qWaitFor([this] { return window->duration() > 0; }, kWaitMs);
    }
    QStringList usage() { return fakeCloundInstance().actionNames(); }

    QTemporaryDir dir;
    std::unique_ptr<KsAVPlayWidget> window;
};

TEST_F(PlayerWindow, PlayFileShowsThePictureAt100msThenPlaysTheVideo)
{
    const QString path = copy(QStringLiteral("lesson.mp4"));
    window->show();
    window->playFile(QStringLiteral("7"), path);
    // The play action is reported at once, before anything is decoded.
    EXPECT_TRUE(usage().contains(QStringLiteral("id_videoplay")));
    EXPECT_EQ(window->fileIndex(), QStringLiteral("7"));
    // The window keeps the path with native separators, so the expected path is converted too.
    EXPECT_EQ(window->filePath(), QDir::toNativeSeparators(path));
    EXPECT_EQ(window->fileNameEdit()->text(), QStringLiteral("lesson.mp4"));

    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->previewWidget()->image().isNull(); }, kWaitMs));
    // The preview must equal, pixel for pixel, a separate extraction of the frame at 100 ms. The 0
    // ms frame proves the clip changes in that time.
    const QImage at100 = FrameExtractor::extractAt(path, 100, QSize()).convertToFormat(QImage::Format_ARGB32);
    const QImage at0 = FrameExtractor::extractAt(path, 0, QSize()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(at100.isNull());
    EXPECT_EQ(window->previewWidget()->image(), at100);
    EXPECT_NE(at100, at0) << "the clip must change between 0 and 100 ms for this check to mean anything";
    // The extractor lets the file go once it has the picture.
    EXPECT_TRUE(window->frameExtractor()->source().isEmpty());

    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(window->playPauseButton()->property("playing").toBool());
    // The 3 s clip shows as 00:00:03 in hh:mm:ss, and durationSec and the DurationSec property
    // both hold 3.
    EXPECT_EQ(window->durationLabel()->text(), QStringLiteral("00:00:03"));
    EXPECT_EQ(window->durationSec(), 3u);
    EXPECT_EQ(window->property("DurationSec").toUInt(), 3u);
    EXPECT_EQ(window->durationText(), QStringLiteral("00:00:03"));
    // The slider runs in milliseconds, up to the full duration.
    EXPECT_EQ(window->positionSlider()->maximum(), int(window->duration()));
    // Waiting until a second has played ensures frames have reached the render widget and the time
    // label has been updated.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->position() >= 1000; }, kWaitMs));
    EXPECT_FALSE(window->renderWidget()->frame().isNull());
    EXPECT_EQ(window->timeLabel()->text(), KsAVPlayWidget::timeText(window->position()) + QStringLiteral(" /"));
    // The default playback volume is the window's 30 %.
    EXPECT_DOUBLE_EQ(window->mediaPlayer()->volume(), 0.3);

    // The short wait lets the last frame paint before the window is grabbed for the kept picture.
    QTest::qWait(50);
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(shot.save(QDir::current().filePath(QStringLiteral("screenshot_recorder_player.png"))));

    // Played to its end, the window is back on the still picture at 0.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window->mediaPlayer()->state() == MediaPlayer::StoppedState; }, kWaitMs));
    EXPECT_EQ(window->currentArea(), window->previewWidget());
    EXPECT_EQ(window->position(), 0);
    EXPECT_EQ(window->timeLabel()->text(), QStringLiteral("00:00:00 /"));
    EXPECT_FALSE(window->playPauseButton()->property("playing").toBool());
    // Nothing of this playback is left to flash up when the next one starts.
    EXPECT_TRUE(window->renderWidget()->frame().isNull());
}

// One row of the seek table: the start position, the direction of one click and the position
// expected after it.
struct SeekCase
{
    // Printed for a failing case and, with spaces turned to underscores, used as the test name
    // suffix.
    const char *name;
    qint64 fromMs; // negative: counted back from the duration
    bool forward;
    qint64 expectMs; // negative: counted back from the duration
};

// Lets gtest print just the case name instead of the struct's raw bytes.
void PrintTo(const SeekCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlayerSeek : public PlayerWindow, public ::testing::WithParamInterface<SeekCase>
{
};

TEST_P(PlayerSeek, MovesByTwoSecondsWithinTheMedia)
{
    const SeekCase c = GetParam();
    window->playFile(QStringLiteral("7"), copy(QStringLiteral("seek.mp4")));
    ASSERT_TRUE(waitLoaded());
    // Stopped after loading, so the position set below holds still and the click's result does not
    // drift with playback.
    window->stop();
    const qint64 d = window->duration();
    const qint64 from = c.fromMs < 0 ? d + c.fromMs : c.fromMs;
    // from counts back from the duration d, but expected counts back from d + 1, so -1 means
    // exactly d. With d = 3000, "forward near end" starts at 1500; 1500 + 2000 passes the end, so
    // it expects 3000.
    const qint64 expected = c.expectMs < 0 ? d + 1 + c.expectMs : c.expectMs;

    // Emitting the slider's signal moves the player as a drag would, without depending on the
    // slider's geometry.
    emit window->positionSlider()->sigSValueChange(quint32(from));
    EXPECT_EQ(window->position(), from);
    // Clearing the log here leaves only the click's action for the last check.
    fakeCloundInstance().clearUserActions();
    QTest::mouseClick(window->findChild<QPushButton *>(c.forward ? "m_pbForward" : "m_pbBack"), Qt::LeftButton);
    // Position, player, slider and label are all checked right after the click, so the seek must
    // take effect at once.
    EXPECT_EQ(window->position(), expected) << c.name;
    EXPECT_EQ(window->mediaPlayer()->position(), expected) << c.name;
    EXPECT_EQ(window->positionSlider()->value(), int(expected));
    EXPECT_EQ(window->timeLabel()->text(), KsAVPlayWidget::timeText(expected) + QStringLiteral(" /"));
    EXPECT_EQ(usage(), QStringList { c.forward ? "id_videoplay_click_next" : "id_videoplay_click_pre" });
}

// Back subtracts 2000 and stops at 0: 500 and 2000 give 0, and 2001 gives 1. Forward adds 2000 and
// stops at the duration.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSeek,
    ::testing::Values(SeekCase { "back near start", 500, false, 0 }, SeekCase { "back from 2 s", 2000, false, 0 },
        SeekCase { "back keeps 1 ms", 2001, false, 1 }, SeekCase { "back", 2500, false, 500 },
        SeekCase { "forward", 500, true, 2500 }, SeekCase { "forward near end", -1500, true, -1 },
        SeekCase { "forward at end", -1, true, -1 }),
    [](const ::testing::TestParamInfo<SeekCase> &info) {
        // Test names cannot hold spaces, so "back near start" becomes back_near_start.
        return QString::fromLatin1(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

TEST_F(PlayerWindow, SliderWhileStoppedOnlyMovesWhereTheNextStartPlaysFrom)
{
    window->playFile(QStringLiteral("7"), copy(QStringLiteral("slider.mp4")));
    ASSERT_TRUE(waitLoaded());
    window->stop();
    // While stopped, the slider only changes the shown time and where the next start plays from;
    // the player stays stopped.
    emit window->positionSlider()->sigSValueChange(2000);
    EXPECT_EQ(window->timeLabel()->text(), QStringLiteral("00:00:02 /"));
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::StoppedState);

    QList<qint64> positions;
    QObject context;
    // The context object is destroyed before positions, which ends the connection before the list
    // it writes to goes away.
    QObject::connect(
        window->mediaPlayer(), &MediaPlayer::positionChanged, &context, [&](qint64 ms) { positions << ms; });
    QTest::mouseClick(window->playPauseButton(), Qt::LeftButton);
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !positions.isEmpty(); }, kWaitMs));
    // A 100 ms margin below 2000 accepts a start landing slightly before the chosen point.
    EXPECT_GE(positions.first(), 1900) << "playback must start where the slider was left";
}

// A stand-in for the list's rename: the disk rename of the last path component, or a refusal.
struct RenameCase
{
    const char *name;
    // true: the slot below renames the file on disk; false: the file stays where it was, as if the
    // list refused.
    bool diskRenameWorks;
};

void PrintTo(const RenameCase &c, std::ostream *os)
{
    *os << c.name;
}

class PlayerRename : public PlayerWindow, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P(PlayerRename, PlayingFileStopsFirstAndThePathFollowsTheDisk)
{
    const RenameCase c = GetParam();
    // The folder carries the file's name too: only the last component may change.
    const QString path = copy(QStringLiteral("a.mp4_files/a.mp4"));
    const QString folder = dir.path() + QStringLiteral("/a.mp4_files");
    window->playFile(QStringLiteral("7"), path);
    ASSERT_TRUE(waitPlaying());

    // What the list sees when the rename reaches it: a player that no longer reads the file.
    QStringList seen;
    QObject context;
    // The slot records the player state at the moment of the signal, proving playback stopped
    // before the list is told. It then renames the file on disk or leaves it, as the case says.
    QObject::connect(window.get(), &KsAVPlayWidget::sigRenamed, &context, [&](QString index, QString newName) {
        seen << QStringLiteral("renamed %1 %2 %3")
                    .arg(index, newName)
                    .arg(window->mediaPlayer()->state() == MediaPlayer::StoppedState ? "stopped" : "playing");
        if (c.diskRenameWorks)
            QFile::rename(path, folder + QLatin1Char('/') + newName);
    });
    window->fileNameEdit()->setText(QStringLiteral("b.mp4"));
    // Invoking editingFinished directly ends the edit without the editor needing focus.
    QMetaObject::invokeMethod(window->fileNameEdit(), "editingFinished");

    EXPECT_EQ(seen, QStringList { "renamed 7 b.mp4 stopped" });
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::StoppedState);
    EXPECT_EQ(window->currentArea(), window->previewWidget());
    EXPECT_FALSE(window->renamePending());
    // After the signal the window follows the disk: with the rename done it points to b.mp4 in the
    // same folder, otherwise it keeps the old path and name.
    const QString expected = c.diskRenameWorks ? folder + QStringLiteral("/b.mp4") : path;
    EXPECT_EQ(window->filePath(), QDir::toNativeSeparators(expected)) << c.name;
    EXPECT_EQ(window->fileNameEdit()->text(), QFileInfo(expected).fileName());
    EXPECT_TRUE(QFileInfo::exists(QDir::fromNativeSeparators(window->filePath())));

    // The next start plays the file where it now is.
    QTest::mouseClick(window->playPauseButton(), Qt::LeftButton);
    EXPECT_TRUE(waitPlaying()) << c.name;
}

// The case names are single words, so they serve unchanged as test names.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerRename,
    ::testing::Values(RenameCase { "renamed", true }, RenameCase { "refused", false }),
    [](const ::testing::TestParamInfo<RenameCase> &info) { return std::string(info.param.name); });

// Rename, minimise, maximise, close, back, play, forward and sound each show their own symbol.
TEST_F(PlayerWindow, ButtonsOfDifferentMeaningLookDifferent)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    PictureCompare::Named pictures;
    for (const char *name :
        { "m_pbRename", "m_pbMin", "m_pbMax", "m_pbClose", "m_pbBack", "m_pbPlayPause", "m_pbForward", "m_pbSound" }) {
        auto *b = window->findChild<QPushButton *>(QLatin1String(name));
        // A missing button stops the test and names it.
        ASSERT_NE(b, nullptr) << name;
        // Each of the eight buttons is grabbed under its object name. Any faults lookAlike
        // returns, with its 0.01 threshold, fail the test.
        pictures.append({ QString::fromLatin1(name), b->grab().toImage() });
    }
    const QStringList faults = PictureCompare::lookAlike(pictures, 0.01);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}

TEST_F(PlayerWindow, UnchangedNameRenamesNothingAndKeepsPlaying)
{
    window->playFile(QStringLiteral("7"), copy(QStringLiteral("same.mp4")));
    ASSERT_TRUE(waitPlaying());
    QSignalSpy renamed(window.get(), &KsAVPlayWidget::sigRenamed);
    QTest::mouseClick(window->renameButton(), Qt::LeftButton);
    EXPECT_TRUE(usage().contains(QStringLiteral("id_videoplay_click_rename")));
    // The whole old name, suffix included, counts as no change: sigRenamed is not emitted and
    // playback goes on.
    window->fileNameEdit()->setText(QStringLiteral("same.mp4"));
    QMetaObject::invokeMethod(window->fileNameEdit(), "editingFinished");
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::PlayingState);
}

TEST_F(PlayerWindow, NameWithoutSuffixShowsASingleDot)
{
    const QString path = copy(QStringLiteral("nosuffix"));
    window->playFile(QStringLiteral("3"), path);
    EXPECT_EQ(window->fileNameEdit()->name(), QStringLiteral("nosuffix"));
    // The shown text is the name, a dot and the suffix, so with no suffix it ends in a single dot.
    EXPECT_EQ(window->fileNameEdit()->text(), QStringLiteral("nosuffix."));
    window->stop();
}

TEST_F(PlayerWindow, UploadProgressDrivesTheUploadButton)
{
    KsFileOptWidget *bar = window->getFileOptWidget();
    // Idle: a click on the upload button changes nothing here.
    window->slotCanleUpload();
    EXPECT_TRUE(bar->pbUpload->isIdle());
    EXPECT_TRUE(bar->pbDelete->isEnabled());

    // Progress 0 starts an upload: the button leaves idle, and delete and rename are locked while
    // it runs.
    window->onProgressChanged(0);
    EXPECT_FALSE(bar->pbUpload->isIdle());
    EXPECT_FALSE(bar->pbDelete->isEnabled());
    EXPECT_FALSE(window->renameButton()->isEnabled());
    window->onProgressChanged(50);
    EXPECT_EQ(bar->pbUpload->progress(), 50);
    // 100 ends the upload, returns the button to idle and gives delete and rename back.
    window->onProgressChanged(100);
    EXPECT_TRUE(bar->pbUpload->isIdle());
    EXPECT_TRUE(bar->pbDelete->isEnabled());
    EXPECT_TRUE(window->renameButton()->isEnabled());

    // A cancel click while uploading gives delete and rename back.
    window->setUploadProgress(30);
    EXPECT_FALSE(bar->pbUpload->isIdle());
    window->onProgressChanged(0);
    window->slotCanleUpload();
    EXPECT_TRUE(bar->pbDelete->isEnabled());
    EXPECT_TRUE(window->renameButton()->isEnabled());
    // A value above 100 also returns the button to idle.
    window->setUploadProgress(101);
    EXPECT_TRUE(bar->pbUpload->isIdle());
}

TEST_F(PlayerWindow, VolumeSliderSetsTheSoundAndTheMuteLook)
{
    const struct
    {
        quint32 value;
        bool mute;
    } cases[] = { { 0, true }, { 1, false }, { 100, false } };
    for (const auto &c : cases) {
        emit window->volumePopup()->m_slider->sigSValueChange(c.value);
        EXPECT_EQ(window->volume(), int(c.value));
        EXPECT_DOUBLE_EQ(window->mediaPlayer()->volume(), c.value / 100.0);
        EXPECT_EQ(window->soundButton()->property("mute").toBool(), c.mute) << c.value;
    }
    // The volume chosen stays for the next file.
    window->playFile(QStringLiteral("1"), copy(QStringLiteral("vol.mp4")));
    EXPECT_DOUBLE_EQ(window->mediaPlayer()->volume(), 1.0);
    window->stop();
}

TEST_F(PlayerWindow, CloseStopsAndReportsButEscapeHidesPausesAndTellsTheList)
{
    QSignalSpy hidden(window.get(), &KsAVPlayWidget::sigHidden);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->playFile(QStringLiteral("7"), copy(QStringLiteral("close.mp4")));
    ASSERT_TRUE(waitPlaying());

    // Escape hides and pauses, emits sigHidden, and does not record an exit.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::PausedState);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(usage().contains(QStringLiteral("id_videoplay_exit")));

    window->show();
    // The close button stops playback instead of pausing and records id_videoplay_exit; each way
    // emits sigHidden once.
    QTest::mouseClick(window->findChild<QPushButton *>("m_pbClose"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(hidden.count(), 2);
    EXPECT_TRUE(usage().contains(QStringLiteral("id_videoplay_exit")));
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::StoppedState);
}

TEST_F(PlayerWindow, SpaceTogglesPlayAndPause)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->playFile(QStringLiteral("7"), copy(QStringLiteral("space.mp4")));
    ASSERT_TRUE(waitPlaying());
    // Clearing the log here lets both presses be counted exactly.
    fakeCloundInstance().clearUserActions();
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::PausedState);
    EXPECT_FALSE(window->playPauseButton()->property("playing").toBool());
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(window->mediaPlayer()->state(), MediaPlayer::PlayingState);
    EXPECT_TRUE(window->playPauseButton()->property("playing").toBool());
    // Play and pause report the same action name, once per press.
    EXPECT_EQ(usage(), (QStringList { "id_videoplay_click_play", "id_videoplay_click_play" }));
}

TEST_F(PlayerWindow, PressOutsideTheNameEditorEndsTheRename)
{
    const QString path = copy(QStringLiteral("press.mp4"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The window must be active for the editor to take focus and for the outside press to take it
    // away.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->playFile(QStringLiteral("7"), path);
    // Stopped, so no playback runs while the name is edited.
    window->stop();
    QSignalSpy renamed(window.get(), &KsAVPlayWidget::sigRenamed);
    QTest::mouseClick(window->renameButton(), Qt::LeftButton);
    EXPECT_TRUE(window->fileNameEdit()->isEnabled());
    // While editing, the editor holds the name without its suffix.
    ASSERT_TRUE(window->fileNameEdit()->hasFocus());
    EXPECT_EQ(window->fileNameEdit()->text(), QStringLiteral("press"));
    window->fileNameEdit()->setText(QStringLiteral("pressed"));
    // A press and release on the window outside the editor ends the edit. The editor is disabled,
    // and sigRenamed carries the typed name with the old suffix added back.
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_FALSE(window->fileNameEdit()->isEnabled());
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.first().at(1).toString(), QStringLiteral("pressed.mp4"));
    // No slot renames the file here, so the editor shows the old full name again.
    EXPECT_EQ(window->fileNameEdit()->text(), QStringLiteral("press.mp4")) << "nothing renamed the file on disk";
}

TEST_F(PlayerWindow, MaximiseChangesTheLookNotTheFixedSize)
{
    window->show();
    // The window has a fixed size, with its minimum equal to its maximum.
    const QSize fixed = window->minimumSize();
    EXPECT_EQ(fixed, window->maximumSize());
    QLayout *frame = window->findChild<QWidget *>("m_wdBack")->layout();
    EXPECT_EQ(frame->contentsMargins(), QMargins(10, 10, 10, 10));

    // Maximising only drops the 10 px frame margins and flags the button; the size limits stay as
    // they were.
    QTest::mouseClick(window->maxButton(), Qt::LeftButton);
    EXPECT_TRUE(window->maxButton()->property("maximised").toBool());
    EXPECT_EQ(frame->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(window->minimumSize(), fixed);
    EXPECT_EQ(window->maximumSize(), fixed);
    EXPECT_TRUE(usage().contains(QStringLiteral("id_videoplay_click_max")));

    // Restoring clears the flag and brings the 10 px margins back.
    window->restoreNormalWindow();
    EXPECT_FALSE(window->maxButton()->property("maximised").toBool());
    EXPECT_EQ(frame->contentsMargins(), QMargins(10, 10, 10, 10));
}

} // namespace
