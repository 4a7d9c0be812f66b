/*
 * Tests of the recorded-media list dialog: how it fills its video and picture lists from the
 * recordings table, how new recordings reach it through the file manager's fileSaved, and how the
 * selected row drives play, edit, upload, locate, delete and rename. Each fixture test first calls
 * makeLibrary, which builds the home, writes the table and creates `list`. The fake process,
 * player, upload dialog and cloud record what the list asks of them, and the tests read those
 * records back. A tip the action shows is answered by a TipAnswerer made before that action is
 * called.
 */
#include "FileListFixture.h"
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsUploadButton.h"
#include "LibraryTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Empty subclass so that the plain TEST_F tests share the suite name LibraryFileList.
class LibraryFileList : public FileListFixture
{
};

// Sixty videos get ids 1000 to 1059, and the list keeps only the newest 51, newest first.
TEST_F(LibraryFileList, ShowsTheNewest51VideosAndThePictures)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(60, 3));
    ASSERT_EQ(list->videoList()->count(), 51);
    ASSERT_EQ(list->pictureList()->count(), 3);
    const QStringList indexes = videoIndexes();
    // Row 0 is id 1059 (video_59) and row 50 is 1059 - 50 = 1009, so ids 1000 to 1008 are left
    // out.
    EXPECT_EQ(indexes.first(), QStringLiteral("1059"));
    EXPECT_EQ(indexes.last(), QStringLiteral("1009"));
    EXPECT_EQ(videoRow(0)->filePath(), videoPath(59));
    // The table's five-second duration is shown as hours, minutes and seconds.
    EXPECT_EQ(videoRow(0)->durationLabel()->text(), QStringLiteral("00:00:05"));
    EXPECT_EQ(videoRow(0)->sizeLabel()->text(), QStringLiteral("1.03KB"));
    // Pictures are also newest first, so row 0 of ids 2000 to 2002 is 2002.
    EXPECT_EQ(list->pictureList()->rowWidget(list->pictureList()->item(0))->fileIndex(), QStringLiteral("2002"));
    // The video tab is the one shown after the list is built.
    EXPECT_EQ(list->stackedList()->currentWidget(), list->videoList());
}

// One case: videos in the table, rows before and after one new recording, and the id expected in
// the bottom row afterwards.
struct NewRecordingCase
{
    int videos;
    int before;
    int after;
    // Empty means the new recording is the only row, so the bottom row is the new row itself.
    const char *oldestAfter;
};

class LibraryFileListNewRecording : public FileListFixture, public ::testing::WithParamInterface<NewRecordingCase>
{
};

TEST_P(LibraryFileListNewRecording, LandsOnTopAndKeepsAtMost51Rows)
{
    const NewRecordingCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeLibrary(c.videos, 0));
    ASSERT_FALSE(sampleVideo().isEmpty()) << "ffmpeg made no sample";
    ASSERT_EQ(list->videoList()->count(), c.before);
    const QString path = recordings() + QStringLiteral("/new.mp4");
    ASSERT_TRUE(QFile::copy(sampleVideo(), path));
    // The second argument 1.0 is the clip length and shows as 00:00:01 on the new row.
    manager->fileSaved(QFile::encodeName(path).constData(), 1.0);

    EXPECT_EQ(list->videoList()->count(), c.after);
    EXPECT_EQ(videoRow(0)->filePath(), path);
    EXPECT_EQ(list->videoList()->currentRow(), 0);
    // With no expected id, the oldest row is row 0, the new recording.
    const QString oldest = c.oldestAfter[0] ? QString::fromLatin1(c.oldestAfter) : videoRow(0)->fileIndex();
    EXPECT_EQ(videoIndexes().last(), oldest);
    EXPECT_EQ(videoRow(0)->durationLabel()->text(), QStringLiteral("00:00:01"));
    EXPECT_EQ(list->pictureList()->count(), 0);

    // The same file reported again (same index) is not listed twice.
    const QString id = videoRow(0)->fileIndex();
    // Reporting an index that is already listed leaves the count and the bottom row unchanged.
    list->onFileAdded(id, path, 1000);
    EXPECT_EQ(list->videoList()->count(), c.after);
    EXPECT_EQ(videoIndexes().last(), oldest);
}

// Worked cases: 60 videos show 1009 to 1059 and the new one pushes 1009 out, leaving 1010 last; 51
// videos show 1000 to 1050 and 1000 is pushed out; 50 videos grow to 51 and keep 1000; an empty
// table grows to one row.
INSTANTIATE_TEST_SUITE_P(Counts, LibraryFileListNewRecording,
    ::testing::Values(NewRecordingCase { 60, 51, 51, "1010" }, NewRecordingCase { 51, 51, 51, "1001" },
        NewRecordingCase { 50, 50, 51, "1000" }, NewRecordingCase { 0, 0, 1, "" }),
    CaseName());

TEST_F(LibraryFileList, NewRecordingReplacesTheEmptyTipOfTheShownTab)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(0, 0));
    // With an empty library the stack shows page 0, which the new recording must replace with the
    // video list.
    ASSERT_EQ(list->stackedList()->currentIndex(), 0);
    list->onFileAdded(QStringLiteral("5"), videoPath(0), 3000);
    EXPECT_EQ(list->stackedList()->currentWidget(), list->videoList());
}

// A snapshot, reported with a zero length, goes to the top of the picture list while the video tab
// stays shown.
TEST_F(LibraryFileList, SnapshotLandsInThePictureListWithoutSwitchingTab)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(5, 3));
    ASSERT_FALSE(samplePicture().isEmpty());
    const QString path = recordings() + QStringLiteral("/shot.png");
    ASSERT_TRUE(QFile::copy(samplePicture(), path));
    manager->fileSaved(QFile::encodeName(path).constData(), 0);
    EXPECT_EQ(list->pictureList()->count(), 4);
    EXPECT_EQ(list->pictureList()->rowWidget(list->pictureList()->item(0))->filePath(), path);
    EXPECT_EQ(list->videoList()->count(), 5);
    EXPECT_EQ(list->stackedList()->currentWidget(), list->videoList());
    // The edit button stays visible because the video tab is still current; on the picture tab it
    // is hidden.
    EXPECT_FALSE(list->fileOptWidget()->pbEdit->isHidden());
}

// One state of the action buttons: which tab is shown, whether a row stays selected, and what the
// buttons are expected to show.
struct ButtonCase
{
    const char *name;
    bool pictureTab;
    bool select;
    // Whether the edit and upload buttons are visible.
    bool editShown;
    // Whether play, edit, upload, locate and delete are all enabled.
    bool enabled;
};

class LibraryFileListButtons : public FileListFixture, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(LibraryFileListButtons, FollowTheSelectionAndTheTab)
{
    const ButtonCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 3));
    if (c.pictureTab)
        list->on_m_pbPicture_clicked();
    KsListWidget *shown = c.pictureTab ? list->pictureList() : list->videoList();
    ASSERT_EQ(list->stackedList()->currentWidget(), shown);
    // Selecting and then clearing makes the cleared cases pass through a real selection change,
    // not only the initial empty selection.
    shown->setCurrentRow(1);
    if (!c.select)
        shown->setCurrentRow(-1);
    KsFileOptWidget *bar = list->fileOptWidget();
    EXPECT_EQ(!bar->pbEdit->isHidden(), c.editShown) << c.name;
    EXPECT_EQ(!bar->pbUpload->isHidden(), c.editShown) << c.name;
    // Enablement is checked even for the edit and upload buttons that the picture tab hides.
    const QList<QPushButton *> buttons { list->playButton(), bar->pbEdit, bar->pbUpload, bar->pbLocate, bar->pbDelete };
    for (QPushButton *b : buttons)
        EXPECT_EQ(b->isEnabled(), c.enabled) << c.name << " " << b->objectName().toStdString();
    EXPECT_EQ(list->playButton()->toolTip(), c.pictureTab ? QStringLiteral("ID_PREVIEW") : QStringLiteral("ID_PLAY"));
}

// Edit and upload are visible only on the video tab, whatever the selection; all five buttons are
// enabled only while a row is selected.
INSTANTIATE_TEST_SUITE_P(States, LibraryFileListButtons,
    ::testing::Values(ButtonCase { "video_selected", false, true, true, true },
        ButtonCase { "video_cleared", false, false, true, false },
        ButtonCase { "picture_selected", true, true, false, true },
        ButtonCase { "picture_cleared", true, false, false, false }),
    CaseName());

// One answer to the delete confirmation and whether the file must then be gone.
struct DeleteCase
{
    const char *name;
    int answer; // 1 OK, 2 Cancel, 0 Escape
    bool deleted;
};

class LibraryFileListDelete : public FileListFixture, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(LibraryFileListDelete, OnlyTheConfirmationDeletes)
{
    const DeleteCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeLibrary(4, 0));
    list->videoList()->setCurrentRow(1);
    const QString index = videoRow(1)->fileIndex();
    const QString path = videoRow(1)->filePath();
    // The answerer must exist before onDeleteClicked, because the tip is shown and answered inside
    // that call.
    TipAnswerer answer(c.answer);
    list->onDeleteClicked();
    EXPECT_TRUE(answer.seen) << c.name;
    EXPECT_TRUE(answer.texts.contains(QStringLiteral("ID_WARNING_DEL_VIDEO"))) << c.name;
    // Only OK removes the file, the row and the manager's record; Cancel and Escape leave all four
    // rows.
    EXPECT_EQ(!QFileInfo::exists(path), c.deleted) << c.name;
    EXPECT_EQ(list->videoList()->rowWidget(index) == nullptr, c.deleted) << c.name;
    EXPECT_EQ(list->videoList()->count(), c.deleted ? 3 : 4) << c.name;
    // The delete click is logged once in every case, whatever the answer.
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_click_medialist_del" });
    // The manager forgets the file too.
    bool stored = false;
    // Looks for the deleted index among the manager's stored file records.
    for (const KsFileData &data : manager->getFileDataList())
        stored = stored || data.id == index;
    EXPECT_EQ(stored, !c.deleted) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, LibraryFileListDelete,
    ::testing::Values(
        DeleteCase { "ok", 1, true }, DeleteCase { "cancel", 2, false }, DeleteCase { "escape", 0, false }),
    CaseName());

TEST_F(LibraryFileList, RenameThroughTheRowEditorRenamesOnDisk)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 0));
    // With three videos newest first, row 0 is video_2.
    list->videoList()->setCurrentRow(0);
    KsListItemWidget *row = videoRow(0);
    const QString oldPath = row->filePath();
    list->onRenameClicked();
    ASSERT_TRUE(row->nameEdit()->isEditing());
    // Focus events are sent straight to the editor so that the edit begins and ends as it would
    // under real focus changes.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(row->nameEdit(), &in);
    row->nameEdit()->selectAll();
    // Typed over the selection, the base name abc comes out as abc.mp4, with the .mp4 suffix kept.
    QTest::keyClicks(row->nameEdit(), QStringLiteral("abc"));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(row->nameEdit(), &out);

    const QString newPath = recordings() + QStringLiteral("/abc.mp4");
    EXPECT_EQ(row->filePath(), newPath);
    EXPECT_TRUE(QFileInfo::exists(newPath));
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    EXPECT_EQ(row->nameEdit()->text(), QStringLiteral("abc.mp4"));
}

// The rename signal names its row by index, so the rename lands on row 2 even while row 0 is
// current.
TEST_F(LibraryFileList, RenameResultGoesToTheRenamedIndexNotTheCurrentRow)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(4, 0));
    list->videoList()->setCurrentRow(0);
    KsListItemWidget *current = videoRow(0);
    KsListItemWidget *renamed = videoRow(2);
    const QString currentPath = current->filePath();
    emit list->videoList()->sigRenamed(renamed->fileIndex(), QStringLiteral("other.mp4"));
    EXPECT_EQ(renamed->filePath(), recordings() + QStringLiteral("/other.mp4"));
    EXPECT_EQ(current->filePath(), currentPath);
}

// A new name that the list must refuse for row 0.
struct RefusedRenameCase
{
    const char *newName;
};

class LibraryFileListRefusedRename : public FileListFixture, public ::testing::WithParamInterface<RefusedRenameCase>
{
};

TEST_P(LibraryFileListRefusedRename, KeepsTheOldPathAndName)
{
    // With two videos newest first, row 0 is video_1.mp4.
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 0));
    KsListItemWidget *row = videoRow(0);
    const QString oldPath = row->filePath();
    emit list->videoList()->sigRenamed(row->fileIndex(), QString::fromUtf8(GetParam().newName));
    EXPECT_EQ(row->filePath(), oldPath) << GetParam().newName;
    EXPECT_EQ(row->nameEdit()->text(), QFileInfo(oldPath).fileName()) << GetParam().newName;
    EXPECT_TRUE(QFileInfo::exists(oldPath));
}

// The cases are an escape out of the folder, the other row's name, a different suffix, and the
// row's own current name; none may move or rename the file.
INSTANTIATE_TEST_SUITE_P(Names, LibraryFileListRefusedRename,
    ::testing::Values(RefusedRenameCase { "../escape.mp4" }, RefusedRenameCase { "video_0.mp4" },
        RefusedRenameCase { "x.avi" }, RefusedRenameCase { "video_1.mp4" }),
    CaseName());

// Locating opens the recordings folder that holds the file, not the file itself, through the
// launcher.
TEST_F(LibraryFileList, LocateShowsTheFolderThroughTheLauncher)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 0));
    list->videoList()->setCurrentRow(1);
    list->onLocateClicked();
    ASSERT_EQ(process.started.size(), 1);
    EXPECT_EQ(process.started.first().first, QStringLiteral("xdg-open"));
    EXPECT_EQ(process.started.first().second, QStringList { recordings() });
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_click_medialist_locate" });
}

// A missing file on locate shows the not-found tip but, unlike play, keeps its row.
TEST_F(LibraryFileList, LocateOfAMissingFileShowsTheTipAndKeepsTheRow)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 0));
    list->videoList()->setCurrentRow(0);
    ASSERT_TRUE(QFile::remove(videoRow(0)->filePath()));
    TipAnswerer answer(1);
    list->onLocateClicked();
    EXPECT_TRUE(answer.seen);
    EXPECT_TRUE(answer.texts.contains(QStringLiteral("ID_FILE_NOT_FOUND")));
    EXPECT_TRUE(process.started.isEmpty());
    EXPECT_EQ(list->videoList()->count(), 2);
}

// Row 1 of the two pictures, newest first, is picture 0 (id 2000); a picture goes to the system
// viewer as a file URL, not to the player.
TEST_F(LibraryFileList, PicturePreviewOpensTheDefaultViewer)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(1, 2));
    list->on_m_pbPicture_clicked();
    list->pictureList()->setCurrentRow(1);
    list->onPlayClicked();
    ASSERT_EQ(process.opened.size(), 1);
    EXPECT_EQ(process.opened.first(), QUrl::fromLocalFile(picturePath(0)));
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_click_medialist_play" });
}

// Whether the missing file is a picture or a video.
struct MissingCase
{
    const char *name;
    bool picture;
};

class LibraryFileListMissingOnPlay : public FileListFixture, public ::testing::WithParamInterface<MissingCase>
{
};

TEST_P(LibraryFileListMissingOnPlay, ShowsTheTipAndRemovesOnlyItsRow)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 3, true));
    if (GetParam().picture)
        list->on_m_pbPicture_clicked();
    KsListWidget *shown = GetParam().picture ? list->pictureList() : list->videoList();
    shown->setCurrentRow(1);
    KsListItemWidget *row = shown->rowWidget(shown->item(1));
    const QString index = row->fileIndex();
    // The file under the selected row is removed behind the list's back before play is asked for.
    ASSERT_TRUE(QFile::remove(row->filePath()));
    TipAnswerer answer(1);
    list->onPlayClicked();
    EXPECT_TRUE(answer.seen);
    EXPECT_TRUE(answer.texts.contains(QStringLiteral("ID_FILE_NOT_FOUND")));
    // Only the missing row goes: its list drops from 3 to 2 and both lists together from 6 to 5.
    EXPECT_EQ(shown->count(), 2);
    EXPECT_EQ(shown->rowWidget(index), nullptr);
    EXPECT_EQ(list->videoList()->count() + list->pictureList()->count(), 5);
    // Neither the player nor the system viewer is asked to open anything.
    EXPECT_TRUE(player->index.isEmpty());
    EXPECT_TRUE(process.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lists, LibraryFileListMissingOnPlay,
    ::testing::Values(MissingCase { "video", false }, MissingCase { "picture", true }), CaseName());

// Playing hides the list, and closing the player shows it again without emitting hasHidden.
TEST_F(LibraryFileList, PlayHidesTheListAndTheClosedPlayerBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 0, true));
    QSignalSpy hidden(list.get(), &KsFileListWidget::hasHidden);
    list->show();
    // Row 2 of three videos newest first is id 1000, video_0.
    list->videoList()->setCurrentRow(2);
    list->onPlayClicked();
    EXPECT_EQ(player->index, QStringLiteral("1000"));
    EXPECT_EQ(player->path, videoPath(0));
    EXPECT_TRUE(player->isVisible());
    EXPECT_FALSE(list->isVisible());
    player->close();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_EQ(list->getPlayerDuration(), QStringLiteral("00:00:07"));

    // Played after a recording, the closed player hands back to the controller.
    list->hide();
    manager->fileSaved(QFile::encodeName(videoPath(1)).constData(), 1.0);
    list->playFile();
    player->close();
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(list->isVisible());
}

// The player shows 1003 while the list selects a different row, and the player's buttons must act
// on 1003.
TEST_F(LibraryFileList, PlayerButtonsActOnThePlayersFileWhileARowIsSelected)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(4, 0, true));
    player->playFile(QStringLiteral("1003"), videoPath(3));
    player->show();
    list->show();
    list->videoList()->setCurrentRow(3);
    // With four videos newest first, row 3 is the oldest, id 1000.
    ASSERT_EQ(videoRow(3)->fileIndex(), QStringLiteral("1000"));

    QSignalSpy edits(list.get(), &KsFileListWidget::sgnlOpenEditWithSource);
    player->bar->pbEdit->click();
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.first().first().toStringList(), QStringList { videoPath(3) });
    EXPECT_TRUE(fakeCloundInstance().actionNames().contains(QStringLiteral("id_videoplay_click_edit")));

    // Both windows are shown again because opening the editor hides the list, as the next test
    // expects.
    player->show();
    list->show();
    TipAnswerer answer(1);
    player->bar->pbDelete->click();
    EXPECT_TRUE(answer.seen);
    // The player's delete removes the player's file and row, keeps the selected one, and hides the
    // player.
    EXPECT_FALSE(QFileInfo::exists(videoPath(3)));
    EXPECT_TRUE(QFileInfo::exists(videoPath(0)));
    EXPECT_EQ(list->videoList()->rowWidget(QStringLiteral("1003")), nullptr);
    EXPECT_NE(list->videoList()->rowWidget(QStringLiteral("1000")), nullptr);
    EXPECT_FALSE(player->isVisible());
}

// Editing from the list hands the selected path to the editor signal, logs the click and hides the
// list.
TEST_F(LibraryFileList, EditFromTheListOpensTheSelectedVideo)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 0, true));
    list->show();
    list->videoList()->setCurrentRow(1);
    QSignalSpy edits(list.get(), &KsFileListWidget::sgnlOpenEditWithSource);
    list->fileOptWidget()->pbEdit->click();
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.first().first().toStringList(), QStringList { videoPath(1) });
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_click_medialist_edit" });
    EXPECT_FALSE(list->isVisible());
}

TEST_F(LibraryFileList, UploadQueuesTheSelectedRowAndPostsTheLessonRecord)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 0, true));
    FakeClound &cloud = fakeCloundInstance();
    // The upload folder must be known before the click; the upload then goes to that folder plus
    // the file name.
    emit cloud.sigBucketResult(QJsonObject { { "data", QJsonObject { { "upload_path", "F" } } } });
    list->videoList()->setCurrentRow(0);
    const QString index = videoRow(0)->fileIndex();
    // Row 0 is id 1002, video_2, so the upload maps 1002 to the local path and F/video_2.mp4.
    list->onUploadClicked();
    ASSERT_EQ(cloud.uploads().size(), 1);
    EXPECT_EQ(cloud.uploads().first().value(index), qMakePair(videoPath(2), QStringLiteral("F/video_2.mp4")));
    EXPECT_TRUE(cloud.actionNames().contains(QStringLiteral("id_medialist_upload_number")));

    // While a row uploads, its delete and upload buttons are disabled; they come back when the
    // upload finishes.
    emit cloud.sgnlUploadStart(index, true, IKsClound::FileInfo());
    EXPECT_TRUE(videoRow(0)->isUploading());
    EXPECT_FALSE(list->fileOptWidget()->pbDelete->isEnabled());
    EXPECT_FALSE(list->fileOptWidget()->pbUpload->isEnabled());
    emit cloud.sgnlUploadProgress(index, 40);
    EXPECT_EQ(videoRow(0)->progressBar()->value(), 40);
    emit cloud.sgnlUploadFinished(index, true);
    EXPECT_FALSE(videoRow(0)->isUploading());
    EXPECT_TRUE(list->fileOptWidget()->pbDelete->isEnabled());
    // A successful finish posts exactly one lesson record, with the table's duration in seconds
    // and a 32-character guid.
    ASSERT_EQ(cloud.weikeRecords().size(), 1);
    // The lesson is named by the whole typed title, dots included.
    EXPECT_EQ(cloud.weikeRecords().first().value("name"), QStringLiteral("Lesson 1.2"));
    EXPECT_EQ(cloud.weikeRecords().first().value("url"), QStringLiteral("F/video_2.mp4"));
    EXPECT_EQ(cloud.weikeRecords().first().value("duration"), QStringLiteral("5"));
    EXPECT_EQ(cloud.weikeRecords().first().value("guid").size(), 32);
    // The player shows some other file: it hears nothing of this upload.
    EXPECT_TRUE(player->shownProgress.isEmpty());

    // The preview link of the created lesson is handed to the upload dialog.
    emit cloud.sigCreateWeikeResult(
        QJsonObject { { "data", QJsonObject { { "preview_url", "http://127.0.0.1/p" } } } });
    ASSERT_NE(uploadDialog, nullptr);
    EXPECT_EQ(uploadDialog->links, QStringList { "http://127.0.0.1/p" });
}

// With 51 videos, row 50 is the oldest, id 1000, the row that the next recording pushes out.
TEST_F(LibraryFileList, RowPushedOutWhileUploadingGetsNoLaterProgress)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(51, 0, true));
    FakeClound &cloud = fakeCloundInstance();
    emit cloud.sigBucketResult(QJsonObject { { "data", QJsonObject { { "upload_path", "F" } } } });
    list->videoList()->setCurrentRow(50);
    const QString index = videoRow(50)->fileIndex();
    list->onUploadClicked();
    ASSERT_EQ(cloud.uploads().size(), 1);
    emit cloud.sgnlUploadStart(index, true, IKsClound::FileInfo());
    // A new recording pushes the uploading row out of the full list.
    list->onFileAdded(QStringLiteral("9999"), videoPath(0), 2000);
    ASSERT_EQ(list->videoList()->rowWidget(index), nullptr);
    // Progress and an error for a row that is no longer listed must leave the list unchanged.
    emit cloud.sgnlUploadProgress(index, 60);
    emit cloud.sgnlError(index, 3);
    // The upload failed: no lesson record for a video that is not in the cloud.
    EXPECT_TRUE(cloud.weikeRecords().isEmpty());
    emit cloud.sgnlUploadProgress(index, 70);
    EXPECT_EQ(list->videoList()->count(), 51);
}

// Two uploads run, of 1002 (the player's file) and 1001; the player may hear only those of 1002.
TEST_F(LibraryFileList, PlayerHearsOnlyTheUploadOfItsOwnFile)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 0, true));
    FakeClound &cloud = fakeCloundInstance();
    emit cloud.sigBucketResult(QJsonObject { { "data", QJsonObject { { "upload_path", "F" } } } });
    player->playFile(QStringLiteral("1002"), videoPath(2));
    list->videoList()->setCurrentRow(0);
    ASSERT_EQ(videoRow(0)->fileIndex(), QStringLiteral("1002"));
    list->onUploadClicked();
    list->videoList()->setCurrentRow(1);
    list->onUploadClicked();
    ASSERT_EQ(cloud.uploads().size(), 2);

    emit cloud.sgnlUploadProgress(QStringLiteral("1001"), 30);
    EXPECT_TRUE(player->shownProgress.isEmpty());
    emit cloud.sgnlUploadProgress(QStringLiteral("1002"), 20);
    EXPECT_EQ(player->shownProgress, QList<int> { 20 });

    // Cancel from the row: the row idles, the panel cancels, the player of that file hears 101.
    videoRow(0)->onProgressChanged(0);
    videoRow(0)->cancelButton()->click();
    // Cancelling from the row cancels 1002 at the cloud and sends the player 101.
    EXPECT_EQ(cloud.cancels(), (QList<QPair<QString, bool>> { qMakePair(QStringLiteral("1002"), true) }));
    EXPECT_TRUE(player->shownProgress.contains(101));
    EXPECT_FALSE(videoRow(0)->isUploading());
}

TEST_F(LibraryFileList, UploadWaitsForLoginAndBucketAndStopsWithoutAName)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 0, true));
    FakeClound &cloud = fakeCloundInstance();
    // Logged out, the click asks for a login and queues nothing.
    cloud.loggedIn = false;
    list->videoList()->setCurrentRow(0);
    list->onUploadClicked();
    EXPECT_EQ(cloud.count("showLogin"), 1);
    EXPECT_TRUE(cloud.uploads().isEmpty());
    // A login inside the login window asks for the folder once, and the folder answer G then
    // starts the waiting upload of video_1.
    cloud.notifyLoginWindow(true);
    emit cloud.sgnlUserLoginResult(true, QString(), QStringLiteral("u"));
    EXPECT_EQ(cloud.bucketRequests(), QList<int> { 1 });
    emit cloud.sigBucketResult(QJsonObject { { "data", QJsonObject { { "upload_path", "G" } } } });
    ASSERT_EQ(cloud.uploads().size(), 1);
    EXPECT_EQ(cloud.uploads().first().first().second, QStringLiteral("G/video_1.mp4"));

    // The name dialog closed without a name: nothing is queued.
    cloud.loggedIn = true;
    // An empty dialog answer stands for closing the name dialog without a name.
    uploadDialog->answer.clear();
    list->videoList()->setCurrentRow(1);
    list->onUploadClicked();
    EXPECT_EQ(cloud.uploads().size(), 1);
    EXPECT_EQ(uploadDialog->shown, 2);
    // The upload counter is not logged again for the upload that got no name.
    EXPECT_EQ(cloud.actionNames().count(QStringLiteral("id_medialist_upload_number")), 1);
}

TEST_F(LibraryFileList, SizedByTheScaleFactor)
{
    // At scale 2.0 the dialog is 556 * 2 + 20 = 1132 by 445 * 2 + 20 = 910, and rows and buttons
    // grow in proportion.
    ScopedScale scale(2.0);
    ASSERT_NO_FATAL_FAILURE(makeLibrary(1, 0));
    EXPECT_EQ(list->size(), QSize(556 * 2 + 20, 445 * 2 + 20));
    EXPECT_EQ(videoRow(0)->height(), 80);
    EXPECT_EQ(list->playButton()->size(), QSize(48, 48));
    EXPECT_EQ(list->fileOptWidget()->pbDelete->size(), QSize(48, 48));
}

// Without a player, play, playFile and showPlayer leave the list shown and report no duration.
TEST_F(LibraryFileList, WithoutAPlayerTheListOnlyLists)
{
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 0));
    list->show();
    list->videoList()->setCurrentRow(0);
    list->onPlayClicked();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->getPlayerDuration().isEmpty());
    list->playFile();
    list->showPlayer();
    EXPECT_TRUE(list->isVisible());
}

TEST(LibraryFileListGuid, DependsOnTheFirstMiBAndTheSecond)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.bin");
    const QString b = dir.filePath("b.bin");
    // Two identical files of 2 MiB of 'x'.
    QByteArray head(2 * 1024 * 1024, 'x');
    for (const QString &path : { a, b }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head);
    }
    {
        // A change past the first MiB does not count; one inside it does.
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A change at 1 MiB plus 10 bytes leaves the guid equal, while a different second argument
        // changes it.
        f.seek(1024 * 1024 + 10);
        f.write("y");
    }
    EXPECT_EQ(KsFileListWidget::lessonGuid(a, 1000), KsFileListWidget::lessonGuid(b, 1000));
    EXPECT_NE(KsFileListWidget::lessonGuid(a, 1000), KsFileListWidget::lessonGuid(a, 1001));
    {
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // A change at byte 5, inside the first MiB, makes the guids differ.
        f.seek(5);
        f.write("y");
    }
    EXPECT_NE(KsFileListWidget::lessonGuid(a, 1000), KsFileListWidget::lessonGuid(b, 1000));
    // A file that cannot be read hashes the time alone.
    EXPECT_EQ(KsFileListWidget::lessonGuid(dir.filePath("none"), 7).size(), 32);
}

} // namespace

// A refused rename says why by the row's name, and the list never shows one name twice, even
// for recordings in different folders.
TEST_F(LibraryFileList, RefusedRenamesSayWhyAndNoTwoRowsShareAName)
{
    // Two videos and one picture, plus a recording saved in a folder of its own below the
    // recordings folder.
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 1));
    // A recording of its own folder, as the recorder makes them.
    const QString folder = recordings() + QStringLiteral("/20260101_101010123");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lesson = folder + QString::fromUtf8("/第一课.mp4");
    ASSERT_TRUE(QFile::copy(sampleVideo(), lesson));
    manager->fileSaved(lesson.toUtf8().constData(), 5.0);
    // The new row is waited for, up to five seconds, instead of being expected at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->videoList()->count() == 3; }, 5000));

    const struct
    {
        const char *name;
        QString newName;
        const char *key;
    } cases[] = {
        { "taken in another folder", QString::fromUtf8("第一课.mp4"), "ID_NAME_TAKEN" },
        { "escape", QStringLiteral("../escape.mp4"), "ID_NAME_INVALID_CHAR" },
        { "taken, other case", QStringLiteral("VIDEO_1.mp4"), "ID_NAME_TAKEN" },
        { "empty", QStringLiteral(".mp4"), "ID_NAME_EMPTY" },
        { "taken in the same folder", QStringLiteral("video_1.mp4"), "ID_NAME_TAKEN" },
        { "other suffix", QStringLiteral("x.avi"), "ID_NAME_INVALID_CHAR" },
        { "emoji", QString::fromUtf8("a\xF0\x9F\x98\x80.mp4"), "ID_NAME_INVALID_CHAR" },
        { "too long", QString(30, QLatin1Char('k')) + ".mp4", "ID_NAME_MAX_LEN" },
    };
    // The row of video_0 is found by its path, since the new recording shifts the rows.
    KsListItemWidget *row = nullptr;
    for (int i = 0; i < list->videoList()->count(); ++i) {
        KsListItemWidget *candidate = videoRow(i);
        if (candidate->filePath() == videoPath(0))
            row = candidate;
    }
    ASSERT_NE(row, nullptr);
    // Each refusal keeps the path and the shown name and leaves the translated reason as the
    // editor's last refusal.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        emit list->videoList()->sigRenamed(row->fileIndex(), c.newName);
        EXPECT_EQ(row->filePath(), videoPath(0));
        EXPECT_EQ(row->nameEdit()->text(), QStringLiteral("video_0.mp4"));
        EXPECT_EQ(row->nameEdit()->lastRefusal(), QObject::tr(c.key));
        EXPECT_TRUE(QFileInfo::exists(videoPath(0)));
    }

    // A free name is taken without a word; afterwards it is taken for the others.
    emit list->videoList()->sigRenamed(row->fileIndex(), QStringLiteral("lesson_2.mp4"));
    EXPECT_EQ(row->filePath(), recordings() + QStringLiteral("/lesson_2.mp4"));
    QStringList shown;
    for (int i = 0; i < list->videoList()->count(); ++i)
        shown << videoRow(i)->nameEdit()->text().toLower();
    // removeDuplicates returns how many entries it dropped, so zero means no two rows share a
    // name.
    EXPECT_EQ(shown.removeDuplicates(), 0) << shown.join(' ').toStdString();
}
