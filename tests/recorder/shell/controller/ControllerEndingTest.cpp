// Recordings that end without the user's stop: the free-space reserve, a file that cannot be
// written, a recording that produced no file, and the system asking the program to end.
#include "ControllerFixture.h"
#include "IKsModuleFileManager.h"
#include "KsPromptToast.h"
#include "KsTipOnlyDialog.h"
#include "KsZebVideoCtrlWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Gives as the last saved recording whatever the test sets.
class LastSavedFileManager : public IKsModuleFileManager
{
public:
    // Each interface method except the last-saved-file and interrupted-recordings queries is a
    // no-op or returns an empty value.
    void registerCallback(ICallBack *) override { }
    void init() override { }
    void start() override { }
    void stop() override { }
    void destory() override { }
    QObject *getObject() override { return nullptr; }
    void fileSaved(const char *, double) override { }
    QList<KsFileData> getFileDataList() override { return {}; }
    bool delFiles(const QMap<QString, QString> *) override { return false; }
    QString renameFile(QString, QString) override { return {}; }
    // Either pointer may be null and is then skipped. The path is derived from lastId, so lastId
    // "200" gives /recordings/200.mp4.
    void getLastSavedFile(QString *id, QString *path) override
    {
        if (id)
            *id = lastId;
        if (path)
            *path = QStringLiteral("/recordings/") + lastId + ".mp4";
    }
    // Hands over the stored lists and clears them, so a second call returns nothing. This is what
    // lets a test show that the controller tells interrupted recordings only once.
    Interrupted takeInterruptedRecordings() override
    {
        Interrupted taken = interrupted;
        interrupted = Interrupted();
        return taken;
    }
    // Changing lastId between the start and the stop of a recording makes the stop look as if it
    // saved a new file. Leaving it unchanged looks as if no new file was written.
    QString lastId;
    Interrupted interrupted;
};

// The visible notice that tells why a recording stopped; null when there is none.
KsTipOnlyDialog *visibleStopTip()
{
    // Returns only the first visible notice. Tests that must start clean close notices in a loop
    // until this returns null.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *tip = qobject_cast<KsTipOnlyDialog *>(window); tip && tip->isVisible())
            return tip;
    }
    return nullptr;
}

QString tipText(QWidget *tip)
{
    // Empty when there is no notice or it has no label named lbTip, so comparing with an expected
    // text fails instead of crashing.
    auto *label = tip ? tip->findChild<QLabel *>("lbTip") : nullptr;
    return label ? label->text() : QString();
}

QStringList visibleToastTexts()
{
    QStringList texts;
    // Collects the text of every label in every visible toast, in the order of the top-level
    // widget list.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<KsPromptToast *>(window) && window->isVisible()) {
            for (const QLabel *label : window->findChildren<QLabel *>())
                texts << label->text();
        }
    }
    return texts;
}

int visibleToasts()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += qobject_cast<KsPromptToast *>(window) && window->isVisible();
    return count;
}

class ControllerEndingTest : public ControllerFixture
{
};

} // namespace

TEST_F(ControllerEndingTest, WriteFailureTipTellsDiskFullNoPermissionAndMissingFolderApart)
{
    // The temporary directory gives a real parent holding a recordings folder and a plain file
    // named file, so the path cases exist on disk.
    QTemporaryDir root;
    const QString recordings = root.filePath("TavoZeb");
    QDir().mkpath(recordings);
    QFile blocker(root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Each row maps an errno and the folder of the recording to the translation key of the
    // expected tip. errnum 0 with an empty folder falls back to the general write failure.
    const struct
    {
        int errnum;
        QString folder;
        const char *key;
    } cases[] = {
        { ENOSPC, recordings + "/r1", "ID_DISK_FULL" },
        { EDQUOT, recordings + "/r1", "ID_DISK_FULL" },
        { EACCES, recordings + "/r1", "ID_RECORD_NO_PERMISSION" },
        { EPERM, recordings + "/r1", "ID_RECORD_NO_PERMISSION" },
        { EROFS, recordings + "/r1", "ID_RECORD_NO_PERMISSION" },
        // The folder is not there although its parent may be written: it could not be made.
        { ENOENT, recordings + "/r1", "ID_RECORD_FOLDER_FAILED" },
        // A file stands where a folder should be.
        { ENOTDIR, root.filePath("file/r1"), "ID_RECORD_FOLDER_FAILED" },
        // The drive is gone: nothing of the path is left.
        { ENOENT, "/nonexistent-drive/Documents/Corvisa/TavoZeb/r1", "ID_RECORD_FOLDER_FAILED" },
        { EIO, recordings + "/r1", "ID_RECORD_WRITE_FAILED" },
        { EFBIG, recordings + "/r1", "ID_RECORD_WRITE_FAILED" },
        { 0, QString(), "ID_RECORD_WRITE_FAILED" },
    };
    // writeFailureTip is static, so no recording is needed. Keys pass through tr because this test
    // installs no translator.
    for (const auto &c : cases)
        EXPECT_EQ(KsZebMainUIController::writeFailureTip(c.errnum, c.folder), QObject::tr(c.key))
            << c.errnum << " " << c.folder.toStdString();

    // A folder above the recording that may not be written: a question of permission. Root
    // may write anywhere, so only an ordinary user can see this case.
    if (geteuid() != 0) {
        // Read and execute but no write: the folder exists yet cannot receive r1, so ENOENT below
        // it now reads as a permission problem.
        ASSERT_TRUE(QFile::setPermissions(recordings, QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_EQ(
            KsZebMainUIController::writeFailureTip(ENOENT, recordings + "/r1"), QObject::tr("ID_RECORD_NO_PERMISSION"));
        // Write permission is given back so the temporary directory can be removed when root goes
        // out of scope.
        QFile::setPermissions(recordings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST_F(ControllerEndingTest, ReserveReachedStopsTheRecordingAsTheStopHotKeyWould)
{
    // While idle, a low-space signal must not cause any stop call.
    emit commander->sigDiskSpaceLow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(commander->stops.isEmpty()) << "nothing to stop while idle";

    recordFullScreen();
    // In these tests state 3 is a running recording, 4 follows a stop that leads to the player,
    // and 0 is back at the main window.
    ASSERT_EQ(controller->operationState(), 3);
    const int toasts = visibleToasts();
    emit commander->sigDiskSpaceLow();
    EXPECT_TRUE(commander->stops.isEmpty()) << "queued: not inside the writer's report";
    // The stop arrives later from the event loop, which qWaitFor keeps running for up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commander->stops.isEmpty(); }, 2000));
    EXPECT_EQ(commander->stops, (QList<bool> { false })) << "kept, as the stop hot key keeps it";
    EXPECT_TRUE(events().contains("id_click_recording_stop"));
    EXPECT_EQ(controller->operationState(), 4);
    // The reason first, on top and until it is read; the player would cover it.
    KsTipOnlyDialog *tip = visibleStopTip();
    ASSERT_NE(tip, nullptr) << "the user learns why it stopped";
    EXPECT_EQ(tipText(tip), QObject::tr("ID_DISK_SPACE_LOW"));
    EXPECT_TRUE(tip->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The reason is told only in the notice, so the number of visible toasts must not grow.
    EXPECT_EQ(visibleToasts(), toasts);
    EXPECT_TRUE(player == nullptr || !player->m_window.isVisible()) << "not over the tip";
    EXPECT_FALSE(events().contains("id_record")) << "the usage waits for the file in the player";
    QTest::qWait(200);
    EXPECT_TRUE(tip->isVisible()) << "stays until read";
    // Clicking pbOK releases what was held back: the player with the closed file and the id_record
    // event.
    tip->findChild<QPushButton *>("pbOK")->click();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->m_window.isVisible()) << "the closed file plays after the tip";
    EXPECT_TRUE(events().contains("id_record"));
    EXPECT_EQ(visibleStopTip(), nullptr);
}

TEST_F(ControllerEndingTest, WriteFailureEndsTheRecordingWithATipAndOpensNoPlayer)
{
    // lastId stays 100 for the whole recording, so the controller finds no newer file after the
    // stop.
    LastSavedFileManager files;
    files.lastId = "100";
    commander->fileManager = &files;
    recordFullScreen();
    ASSERT_EQ(controller->operationState(), 3);
    // Nothing new was saved: the last saved file is still the one of an earlier recording.
    emit commander->sigRecordingWriteFailed(ENOSPC);
    // A write failure stops the recording as the low-space case does. Here the state returns to 0
    // and the main window, because there is no new file to play.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !commander->stops.isEmpty(); }, 2000));
    EXPECT_EQ(commander->stops, (QList<bool> { false }));
    EXPECT_EQ(tipText(visibleStopTip()), QObject::tr("ID_DISK_FULL"));
    EXPECT_EQ(controller->operationState(), 0) << "back to the main window";
    EXPECT_TRUE(d->m_pMainWidget->isVisible());
    EXPECT_TRUE(player == nullptr || !player->m_window.isVisible()) << "never the older recording";

    // A failure reported while the stop closes the file only tells it.
    emit commander->sigRecordingWriteFailed(EIO);
    // The second failure arrives after the stop. The notice text changes to the EIO message while
    // the stop count stays at one.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return tipText(visibleStopTip()) == QObject::tr("ID_RECORD_WRITE_FAILED"); }, 2000));
    EXPECT_EQ(commander->stops.size(), 1);
}

// The toasts on screen now, with the text each shows.
QList<QPair<KsPromptToast *, QString>> toastsShown()
{
    // Each toast's label texts are joined without a separator into one string.
    QList<QPair<KsPromptToast *, QString>> list;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *toast = qobject_cast<KsPromptToast *>(window);
        if (!toast || !toast->isVisible())
            continue;
        QString text;
        for (QLabel *label : toast->findChildren<QLabel *>())
            text += label->text();
        list.append({ toast, text });
    }
    return list;
}

TEST_F(ControllerEndingTest, LostSoundDeviceIsToldOverTheControlBarAndTheRecordingGoesOn)
{
    const struct
    {
        const char *standIn;
        bool back;
        const char *key;
    } cases[] = { { "Built-in Microphone", false, "ID_RECORD_SOUND_DEVICE_LOST_DEFAULT" },
        { "", false, "ID_RECORD_SOUND_DEVICE_LOST_SILENT" }, { "", true, "ID_RECORD_SOUND_DEVICE_BACK" } };
    // Loads the zh_CN translation from the resources, so every key must resolve to real text. A
    // tip that still contains ID_ means a key has no translation.
    QTranslator texts;
    ASSERT_TRUE(texts.load(":/TavoZeb_zh_CN.qm"));
    QCoreApplication::installTranslator(&texts);
    for (const auto &c : cases) {
        const QString tip = KsZebMainUIController::soundDeviceTip("USB Mic", c.standIn, c.back);
        EXPECT_FALSE(tip.contains("ID_")) << c.key << " has a text";
        EXPECT_TRUE(tip.contains("USB Mic")) << c.key;
        EXPECT_TRUE(tip.contains(c.standIn)) << c.key;
        // The fixed phrase checked here must appear in both lost cases and be absent when the
        // device is back.
        EXPECT_EQ(tip.contains(QString::fromUtf8("已断开")), !c.back) << c.key;
    }

    // Toasts of earlier tests in this process may still be up: only new ones count.
    const int before = toastsShown().size();
    emit commander->sigRecordingSoundDeviceChanged("USB Mic", "Built-in Microphone", false);
    // With no recording running, the signal must not add a toast.
    EXPECT_EQ(toastsShown().size(), before) << "nothing recording, nothing to tell";

    recordFullScreen();
    ASSERT_EQ(controller->operationState(), 3);
    ASSERT_TRUE(d->m_pVideoCtrlWidget->isVisible());
    // During the recording the same signal must show exactly one toast whose text equals
    // soundDeviceTip for the same arguments.
    emit commander->sigRecordingSoundDeviceChanged("USB Mic", "Built-in Microphone", false);
    const QString text = KsZebMainUIController::soundDeviceTip("USB Mic", "Built-in Microphone", false);
    QList<QPair<KsPromptToast *, QString>> shown;
    for (const auto &t : toastsShown())
        if (t.second == text)
            shown.append(t);
    ASSERT_EQ(shown.size(), 1) << "told at once";
    const QRect bar = d->m_pVideoCtrlWidget->frameGeometry();
    const QRect toast = shown.first().first->frameGeometry();
    EXPECT_FALSE(toast.intersects(bar)) << "the bar's buttons stay usable";
    // Centred on the bar within one pixel and within 20 pixels of its top or bottom edge, without
    // overlapping it.
    EXPECT_LE(std::abs(toast.center().x() - bar.center().x()), 1) << "over the control bar";
    EXPECT_LT(std::min(std::abs(toast.bottom() - bar.top()), std::abs(toast.top() - bar.bottom())), 20);
    EXPECT_TRUE(commander->stops.isEmpty()) << "the recording goes on";
    EXPECT_EQ(controller->operationState(), 3);
    EXPECT_TRUE(shown.first().first->grab().save(QDir::current().filePath("screenshot_sound_device_tip.png")));
    // Removed before the local translator goes out of scope.
    QCoreApplication::removeTranslator(&texts);
}

TEST_F(ControllerEndingTest, PlayerOpensOnlyWhenTheStopSavedANewRecording)
{
    LastSavedFileManager files;
    files.lastId = "100";
    commander->fileManager = &files;
    recordFullScreen();
    // The commander's stop saved the file and the manager knows it as the newest.
    files.lastId = "200";
    // onReceiveHotkey(1) is the stop this file uses. Because lastId moved from 100 to 200, the
    // stop counts as having saved a new file, so the state becomes 4.
    controller->onReceiveHotkey(1);
    EXPECT_EQ(controller->operationState(), 4);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->m_window.isVisible());
    player->m_window.hide();
    // The test emits sigHidden after hiding the window. This signal is what brings the controller
    // back to state 0.
    emit player->m_window.sigHidden();
    ASSERT_EQ(controller->operationState(), 0);

    // A recording that left no file behind (stopped before its first packet, say).
    d->m_pMainWidget->onFullScreenRecordSlected(false);
    recordFullScreen();
    ASSERT_EQ(controller->operationState(), 3);
    // lastId is still 200, so this stop finds no newer file. The state goes straight to 0 and the
    // player stays hidden.
    controller->onReceiveHotkey(1);
    EXPECT_EQ(controller->operationState(), 0);
    EXPECT_FALSE(player->m_window.isVisible());
}

// A saved file whose row the list could not write: told with the stop, before the player, or at
// once with its path when no recording is under way; never over the screen being recorded.
TEST_F(ControllerEndingTest, FilesTheListCouldNotTakeAreToldWithTheStopOrAtOnce)
{
    // Notices that earlier tests of this process left open are not this test's.
    while (KsTipOnlyDialog *earlier = visibleStopTip())
        earlier->close();
    LastSavedFileManager files;
    files.lastId = "100";
    commander->fileManager = &files;
    const QString notListed = QObject::tr("ID_RECORDING_NOT_LISTED");
    // A snapshot path inside a recording's folder. Only its native-separator form appears in the
    // expected texts.
    const QString snapshot = "/r/20250101_101010123/20250101_101011000.jpg";
    const QString snapshotNotListed = QObject::tr("ID_SNAPSHOT_NOT_LISTED_AT") + QDir::toNativeSeparators(snapshot);
    // Each case chooses three things: whether a snapshot goes unlisted during the recording,
    // whether the recording itself goes unlisted while the stop runs, and whether the stop comes
    // from the reserve rather than the hot key. told is the exact notice text, with lines joined
    // by newlines.
    const struct
    {
        const char *name;
        bool snapshotWhileRecording;
        bool recordingAtTheStop;
        bool reserveReached;
        QString told;
    } cases[] = {
        { "the recording at its stop", false, true, false, notListed },
        // Only the snapshot, by its path: the recording itself is in the list.
        { "a snapshot while recording", true, false, false, snapshotNotListed },
        { "both, and a stop for want of room", true, true, true,
            QObject::tr("ID_DISK_SPACE_LOW") + "\n" + notListed + "\n" + snapshotNotListed },
    };
    // Each pass raises lastId from 200 upward, so every stop finds a new file and the player opens
    // after the notice.
    int saved = 200;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        d->m_pMainWidget->onFullScreenRecordSlected(false);
        recordFullScreen();
        ASSERT_EQ(controller->operationState(), 3);
        const int toasts = visibleToasts();
        if (c.snapshotWhileRecording)
            controller->onFileNotListed(snapshot);
        EXPECT_EQ(visibleToasts(), toasts) << "nothing over the screen being recorded";
        EXPECT_EQ(visibleStopTip(), nullptr);
        // whileStopping runs inside the commander's stop, so the recording's own path is reported
        // while the file is being closed. It captures c by reference and is cleared at the end of
        // each pass.
        commander->whileStopping = [&] {
            if (c.recordingAtTheStop)
                controller->onFileNotListed("/r/20250101_101010123/20250101_101010123.mp4");
        };
        // The file plays, though the list has no row of it.
        files.lastId = QString::number(++saved);
        if (c.reserveReached) {
            emit commander->sigDiskSpaceLow();
            // The reserve path stops from the event loop, so the test waits for state 4 rather
            // than checking at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return controller->operationState() == 4; }, 2000));
        } else {
            controller->onReceiveHotkey(1);
        }
        KsTipOnlyDialog *tip = visibleStopTip();
        ASSERT_NE(tip, nullptr);
        // In the combined case the notice reads the low-space reason, then the recording line,
        // then the snapshot line with its path.
        EXPECT_EQ(tipText(tip), c.told);
        EXPECT_EQ(visibleToasts(), toasts) << "told once, in the notice";
        EXPECT_TRUE(player == nullptr || !player->m_window.isVisible()) << "not over the notice";
        tip->findChild<QPushButton *>("pbOK")->click();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->m_window.isVisible()) << "the saved recording plays after it";
        player->m_window.hide();
        emit player->m_window.sigHidden();
        ASSERT_EQ(controller->operationState(), 0);
        commander->whileStopping = nullptr;
    }

    // The next stop, whose files the list took, has nothing to tell.
    d->m_pMainWidget->onFullScreenRecordSlected(false);
    recordFullScreen();
    files.lastId = QString::number(++saved);
    controller->onReceiveHotkey(1);
    // This stop had no unlisted files, so no notice appears and the player opens directly.
    EXPECT_EQ(visibleStopTip(), nullptr);
    ASSERT_TRUE(player->m_window.isVisible());
    player->m_window.hide();
    emit player->m_window.sigHidden();

    // No recording under way: at once, with where the file is.
    const int toasts = visibleToasts();
    // With no recording running, the report goes straight to a toast that includes the native
    // path.
    controller->onFileNotListed("/r/20250101_101010123/20250101_101010123.mp4");
    EXPECT_EQ(visibleToasts(), toasts + 1);
    EXPECT_TRUE(visibleToastTexts().join('|').contains(QObject::tr("ID_FILE_NOT_LISTED_AT")
        + QDir::toNativeSeparators("/r/20250101_101010123/20250101_101010123.mp4")))
        << qPrintable(visibleToastTexts().join('|'));
}

TEST_F(ControllerEndingTest, TerminationStopsAndKeepsARunningRecordingThenQuitsOnce)
{
    recordFullScreen();
    ASSERT_EQ(controller->operationState(), 3);
    // A termination signal during a recording stops it once with false and quits once without
    // asking. quits and questions are read as counts.
    controller->onTerminationRequested(SIGTERM);
    EXPECT_EQ(commander->stops, (QList<bool> { false })) << "kept and listed, never discarded";
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(questions, 0) << "nobody is asked at a log-out";
    EXPECT_TRUE(player == nullptr || !player->m_window.isVisible()) << "no player for a program that ends";
    EXPECT_TRUE(events().contains("id_record"));

    // A second termination signal neither quits again nor stops again.
    controller->onTerminationRequested(SIGINT);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(commander->stops.size(), 1);
}

TEST_F(ControllerEndingTest, TerminationWhileIdleOnlyQuits)
{
    controller->onTerminationRequested(SIGHUP);
    EXPECT_TRUE(commander->stops.isEmpty());
    EXPECT_EQ(quits, 1);
}

TEST_F(ControllerEndingTest, InterruptedRecordingsAreToldOnceAtStart)
{
    LastSavedFileManager files;
    commander->fileManager = &files;
    // Nothing found: nothing said.
    const int toasts = visibleToasts();
    // The file manager holds empty lists, so taking them yields nothing and no toast appears.
    controller->tellInterruptedRecordings();
    EXPECT_EQ(visibleToasts(), toasts);

    // All four lists are filled: recovered, keptAside, notListed and listed. They must all be told
    // in a single toast.
    files.interrupted.recovered = QStringList { "/r/a/a.mp4", "/r/b/b.mp4" };
    files.interrupted.keptAside = QStringList { "/r/c/unrepaired/c.mp4" };
    files.interrupted.notListed = QStringList { "/r/d/d.mp4" };
    files.interrupted.listed = QStringList { "/r/e/e.mp4", "/r/f/f.mp4" };
    controller->tellInterruptedRecordings();
    ASSERT_EQ(visibleToasts(), toasts + 1) << "one tip for all of them";
    // The expected text comes from the static interruptedRecordingsTip. Each heading appears once
    // however many paths it covers, and kept-aside and unlisted files are named by their paths.
    const QString expected = KsZebMainUIController::interruptedRecordingsTip(
        { "/r/a/a.mp4", "/r/b/b.mp4" }, { "/r/c/unrepaired/c.mp4" }, { "/r/d/d.mp4" }, { "/r/e/e.mp4", "/r/f/f.mp4" });
    EXPECT_EQ(expected.count(QObject::tr("ID_RECORDING_RECOVERED")), 1);
    EXPECT_EQ(expected.count(QObject::tr("ID_RECORDING_ADDED_TO_LIST")), 1);
    EXPECT_TRUE(expected.contains("/r/c/unrepaired/c.mp4"));
    EXPECT_TRUE(expected.contains(QObject::tr("ID_FILE_NOT_LISTED_AT") + "/r/d/d.mp4"));
    EXPECT_TRUE(visibleToastTexts().join('|').contains("/r/c/unrepaired/c.mp4"))
        << qPrintable(visibleToastTexts().join('|'));
    EXPECT_TRUE(visibleToastTexts().join('|').contains("/r/d/d.mp4")) << qPrintable(visibleToastTexts().join('|'));
    EXPECT_TRUE(visibleToastTexts().join('|').contains(QObject::tr("ID_RECORDING_ADDED_TO_LIST")))
        << qPrintable(visibleToastTexts().join('|'));

    // The file manager cleared its lists on the first take, so this call finds nothing and shows
    // no new toast.
    controller->tellInterruptedRecordings();
    EXPECT_EQ(visibleToasts(), toasts + 1) << "told once";
}

// What the user reads about an unlisted file: a repair and a recording that was only unlisted
// are told apart, a snapshot is named as one, and every line is in words, not a key.
TEST_F(ControllerEndingTest, UnlistedAndRepairedFilesAreToldInTheirOwnWords)
{
    QTranslator texts;
    ASSERT_TRUE(texts.load(":/TavoZeb_zh_CN.qm"));
    QCoreApplication::installTranslator(&texts);
    const QString recovered = QString::fromUtf8("一段中断的录制已恢复");
    const QString added = QString::fromUtf8("上次未能加入列表的录制文件已加入列表");
    const QStringList one { "/r/a/a.mp4" };
    // With the translation loaded, one recovered file gives only the recovered line and one listed
    // file only the added line. Both together give the two lines joined by a newline, and no paths
    // appear in any of them.
    EXPECT_EQ(KsZebMainUIController::interruptedRecordingsTip(one, {}, {}, {}), recovered);
    EXPECT_EQ(KsZebMainUIController::interruptedRecordingsTip({}, {}, {}, one), added);
    EXPECT_EQ(KsZebMainUIController::interruptedRecordingsTip(one, {}, {}, { "/r/b/b.mp4" }), recovered + "\n" + added);

    while (KsTipOnlyDialog *earlier = visibleStopTip())
        earlier->close();
    LastSavedFileManager files;
    files.lastId = "100";
    commander->fileManager = &files;
    d->m_pMainWidget->onFullScreenRecordSlected(false);
    recordFullScreen();
    ASSERT_EQ(controller->operationState(), 3);
    // Only the snapshot goes unlisted during the recording; the recording itself stays in the
    // list.
    controller->onFileNotListed("/r/20250101_101010123/20250101_101011000.jpg");
    files.lastId = "101";
    controller->onReceiveHotkey(1);
    const QString told = tipText(visibleStopTip());
    // The notice must hold only the snapshot sentence followed by its native path. The next check
    // makes sure the phrase used for a recording is absent.
    EXPECT_EQ(told,
        QString::fromUtf8("截图已保存，但视频列表暂时无法写入，下次启动时会加入列表，截图在：")
            + QDir::toNativeSeparators("/r/20250101_101010123/20250101_101011000.jpg"));
    EXPECT_FALSE(told.contains(QString::fromUtf8("录制已保存"))) << "the recording is in the list";
    // The notice and the player are closed only if they are shown, so a mismatch above does not
    // leave windows open for later tests.
    if (KsTipOnlyDialog *tip = visibleStopTip())
        tip->findChild<QPushButton *>("pbOK")->click();
    if (player && player->m_window.isVisible()) {
        player->m_window.hide();
        emit player->m_window.sigHidden();
    }
    QCoreApplication::removeTranslator(&texts);
}
