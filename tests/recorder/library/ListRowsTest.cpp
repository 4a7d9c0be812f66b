/*
 * Checks the media library's list rows and the list that holds them, driving KsListWidget,
 * KsListItemWidget, KsFileOptWidget and KsLineEdit with real Qt events, clicks and QSignalSpy.
 * Parameterised suites pin the text helpers for size and duration and the split of a path into
 * name and suffix; CaseName names each case by its position. The LibraryRows fixture first resets
 * the shared fake cloud with a user logged in. It then builds a 24-pixel option bar and a video
 * list given that bar, so each test starts from an empty list. Because bar is declared before
 * list, the list is destroyed first. Further tests cover the context menu, upload progress and
 * cancel, and renaming.
 */
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"
#include "LibraryCloud.h"
#include "LibraryTestSupport.h"
#include "PictureCompare.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

#include <array>
#include <memory>

namespace {

// One sizeText case: a byte count and the exact text expected for it.
struct SizeCase
{
    qint64 bytes;
    const char *text;
};

class LibraryRowSizeText : public ::testing::TestWithParam<SizeCase>
{
};

// Below 1024 bytes the raw count shows with B; otherwise the largest of KB, MB and GB that the
// value reaches, with two decimals.
TEST_P(LibraryRowSizeText, ShowsUnitWithTwoDecimals)
{
    EXPECT_EQ(KsListItemWidget::sizeText(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

// 1048575 is one byte short of 1 MB, so it stays in KB and 1023.999 rounds to 1024.00KB. GB is the
// top unit, so 5497558138880 (5120 × 1024³) reads 5120.00GB, and negative counts stay in plain
// bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, LibraryRowSizeText,
    ::testing::Values(SizeCase { 0, "0B" }, SizeCase { 1023, "1023B" }, SizeCase { 1024, "1.00KB" },
        SizeCase { 1536, "1.50KB" }, SizeCase { 1048575, "1024.00KB" }, SizeCase { 1048576, "1.00MB" },
        SizeCase { 1073741823, "1024.00MB" }, SizeCase { 1073741824, "1.00GB" }, SizeCase { 1610612736, "1.50GB" },
        SizeCase { 5497558138880LL, "5120.00GB" }, SizeCase { -1, "-1B" }, SizeCase { -5000, "-5000B" }),
    CaseName());

// A duration in milliseconds, the hh:mm:ss text expected for it, and the whole seconds the row
// stores.
struct DurationCase
{
    int ms;
    const char *text;
    uint seconds;
};

class LibraryRowDuration : public ::testing::TestWithParam<DurationCase>
{
};

// Checks the static formatter against a row built from the same value: the row's DurationSec drops
// the fraction, and its label is hidden only when the duration is zero.
TEST_P(LibraryRowDuration, TextLabelAndWholeSeconds)
{
    const DurationCase &c = GetParam();
    EXPECT_EQ(KsListItemWidget::durationText(c.ms), QString::fromLatin1(c.text));
    KsListItemWidget row(QStringLiteral("1"), QStringLiteral("/tmp/a.mp4"), 10, c.ms);
    EXPECT_EQ(row.property("DurationSec").toUInt(), c.seconds);
    EXPECT_EQ(row.durationLabel()->isHidden(), c.ms == 0);
    EXPECT_EQ(row.durationLabel()->text(), QString::fromLatin1(c.text));
}

// 999 ms truncates to 00:00:00 and 0 seconds rather than rounding up. 3723000 ms is 3723 s, that
// is 1 h 2 min 3 s, hence 01:02:03. Zero gives empty text.
INSTANTIATE_TEST_SUITE_P(Durations, LibraryRowDuration,
    ::testing::Values(DurationCase { 0, "", 0 }, DurationCase { 999, "00:00:00", 0 },
        DurationCase { 59999, "00:00:59", 59 }, DurationCase { 60000, "00:01:00", 60 },
        DurationCase { 3723000, "01:02:03", 3723 }),
    CaseName());

// A file path and the name and suffix the row's editor is expected to split it into.
struct NameCase
{
    const char *path;
    const char *name;
    const char *suffix;
};

class LibraryRowName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(LibraryRowName, SplitsNameAndSuffix)
{
    KsListItemWidget row(QStringLiteral("1"), QString::fromUtf8(GetParam().path), 10, 1000);
    EXPECT_EQ(row.nameEdit()->name(), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(row.nameEdit()->suffix(), QString::fromUtf8(GetParam().suffix));
    // The 22-unit limit still includes the suffix here, and the editor stays disabled until a
    // rename starts.
    EXPECT_EQ(row.nameEdit()->maxNameLength(), 22);
    EXPECT_FALSE(row.nameEdit()->isEnabled());
}

// a.b.png keeps its inner dot in the name, while x.mp4.mp4 loses both .mp4 endings and leaves just
// x; the CJK case checks that non-Latin names pass through whole.
INSTANTIATE_TEST_SUITE_P(Names, LibraryRowName,
    ::testing::Values(NameCase { "/r/lesson.mp4", "lesson", ".mp4" }, NameCase { "/r/a.b.png", "a.b", ".png" },
        NameCase { "/r/x.mp4.mp4", "x", ".mp4" }, NameCase { "/r/录屏.mp4", "录屏", ".mp4" }),
    CaseName());

class LibraryRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears actions recorded on the shared fake cloud by earlier tests, so checks such as the
        // rename action list see only this test's.
        resetLibraryCloud();
        bar = std::make_unique<KsFileOptWidget>(24);
        list = std::make_unique<KsListWidget>(KsListWidget::ListVideo, bar.get());
        // The press at y=280 in PressOnEmptySpaceClearsTheSelection relies on this 300-pixel
        // height leaving empty space below two rows.
        list->resize(556, 300);
    }

    // Rows get indexes 100, 101, … and paths /r/v0.mp4, …, each 2048 bytes and 5000 ms. The last
    // argument true appends the row without making it current, as
    // NewRowOnTopBecomesCurrentAppendedRowsDoNot shows.
    void addRows(int n)
    {
        for (int i = 0; i < n; ++i)
            list->addMediaItem(QString::number(100 + i), QStringLiteral("/r/v%1.mp4").arg(i), 2048, 5000, true);
    }

    // Looks a row up by its index; it yields null once that row is removed.
    KsListItemWidget *row(const QString &index) const { return list->rowWidget(index); }

    std::unique_ptr<KsFileOptWidget> bar;
    std::unique_ptr<KsListWidget> list;
};

// A second add with an index already present is ignored, even with a different path, size and
// placement; the first row keeps its path.
TEST_F(LibraryRows, DuplicateIndexIsNotAddedTwice)
{
    list->addMediaItem(QStringLiteral("7"), QStringLiteral("/r/a.mp4"), 1, 1000, true);
    list->addMediaItem(QStringLiteral("7"), QStringLiteral("/r/other.mp4"), 2, 2000, false);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(row(QStringLiteral("7"))->filePath(), QStringLiteral("/r/a.mp4"));
}

// Passing false puts the row at position 0, makes it current and selected, and shows its rename
// button. The three appended rows had left currentRow at -1.
TEST_F(LibraryRows, NewRowOnTopBecomesCurrentAppendedRowsDoNot)
{
    addRows(3);
    EXPECT_EQ(list->currentRow(), -1);
    list->addMediaItem(QStringLiteral("9"), QStringLiteral("/r/new.mp4"), 1, 1000, false);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->rowWidget(list->item(0))->fileIndex(), QStringLiteral("9"));
    EXPECT_TRUE(row(QStringLiteral("9"))->isSelected());
    EXPECT_FALSE(row(QStringLiteral("9"))->renameButton()->isHidden());
}

TEST_F(LibraryRows, RemoveByIndexAndOverflowRow)
{
    // 52 rows get indexes 100 to 151, and the overflow row is the 51st, index 150. After 150 is
    // removed, 151 is the 51st and takes over. With 50 rows left there is none. Removing the
    // unknown index "nope" changes nothing.
    addRows(52);
    EXPECT_EQ(list->overflowRowWidget()->fileIndex(), QStringLiteral("150"));
    list->removeMediaItem(QStringLiteral("150"));
    list->removeMediaItem(QStringLiteral("nope"));
    EXPECT_EQ(list->count(), 51);
    EXPECT_EQ(row(QStringLiteral("150")), nullptr);
    EXPECT_EQ(list->overflowRowWidget()->fileIndex(), QStringLiteral("151"));
    list->removeMediaItem(QStringLiteral("151"));
    EXPECT_EQ(list->overflowRowWidget(), nullptr);
}

// Selection drives the row's look: a selected row shows its rename button, and a deselected one
// hides it again, whether it loses the selection through setCurrentRow or through unselectAll.
TEST_F(LibraryRows, SelectionKeepsRowLooksInStep)
{
    addRows(3);
    list->setCurrentRow(1);
    EXPECT_TRUE(row(QStringLiteral("101"))->isSelected());
    EXPECT_FALSE(row(QStringLiteral("101"))->renameButton()->isHidden());
    list->setCurrentRow(2);
    EXPECT_FALSE(row(QStringLiteral("101"))->isSelected());
    EXPECT_TRUE(row(QStringLiteral("101"))->renameButton()->isHidden());
    EXPECT_TRUE(row(QStringLiteral("102"))->isSelected());
    list->unselectAll();
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(row(QStringLiteral("102"))->isSelected());
}

TEST_F(LibraryRows, PressOnEmptySpaceClearsTheSelection)
{
    addRows(2);
    // A real mouse click needs a shown, exposed window.
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    list->setCurrentRow(0);
    ASSERT_EQ(list->selectedItems().size(), 1);
    // The click lands below both rows, so no item is hit; both the selection and the current row
    // must clear.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 280));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->currentRow(), -1);
}

// One context-menu case: list type, whether row 0 (index 1) is selected, whether that same row has
// an upload running, and the expected enabled state of each entry.
struct MenuCase
{
    const char *name;
    KsListWidget::ListType type;
    bool select;
    bool uploading;
    // preview, edit, upload, locate, rename, delete, bar delete
    std::array<bool, 7> enabled;
};

// Edit, upload to the cloud, show in the folder and delete each show their own symbol.
TEST(LibraryFileButtons, ButtonsOfDifferentMeaningLookDifferent)
{
    KsFileOptWidget bar(24);
    bar.show();
    PictureCompare::Named pictures;
    // Each button is grabbed as drawn, under its object name; lookAlike compares them with a 0.01
    // tolerance, and any faults it returns are printed with the failure.
    for (const char *name : { "pbEdit", "pbUpload", "pbLocate", "pbDelete" }) {
        auto *b = bar.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        pictures.append({ QString::fromLatin1(name), b->grab().toImage() });
    }
    const QStringList faults = PictureCompare::lookAlike(pictures, 0.01);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}

class LibraryListMenu : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P(LibraryListMenu, ActionsFollowTheSelectionAndUploads)
{
    const MenuCase &c = GetParam();
    KsFileOptWidget bar(24);
    KsListWidget list(c.type, &bar);
    list.resize(556, 300);
    // Row 0 gets zero duration in a picture list and 1000 ms in a video list.
    list.addMediaItem(
        QStringLiteral("1"), QStringLiteral("/r/a.mp4"), 1, c.type == KsListWidget::ListVideo ? 1000 : 0, true);
    list.addMediaItem(QStringLiteral("2"), QStringLiteral("/r/b.mp4"), 1, 1000, true);
    if (c.select)
        list.setCurrentRow(0);
    // Progress 0 starts an upload on index 1, the row that may be selected.
    if (c.uploading)
        list.updateProgress(QStringLiteral("1"), 0);

    // The menu really opens; its states are read while it is up, then it is closed.
    std::array<bool, 7> seen {};
    bool opened = false;
    // The zero-delay timer runs inside the event loop of the open menu, so states are read with
    // the menu up. Closing the menu ends that loop and lets sendEvent below return.
    QTimer::singleShot(0, &list, [&] {
        opened = list.menu()->isVisible();
        // m_actEdit is null in picture lists, so the && yields false instead of dereferencing it.
        seen = { list.m_actPreview->isEnabled(), list.m_actEdit && list.m_actEdit->isEnabled(),
            list.m_actUpload->isEnabled(), list.m_actLocate->isEnabled(), list.m_actRename->isEnabled(),
            list.m_actDelete->isEnabled(), bar.pbDelete->isEnabled() };
        list.menu()->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(list.viewport(), &event);
    EXPECT_TRUE(opened) << c.name;
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], c.enabled[i]) << c.name << " entry " << i;
    // Select-all stays hidden in every case.
    EXPECT_FALSE(list.m_actSelAll->isVisible());
}

// With nothing selected, every entry and the bar's delete are off. During an upload, only preview
// and locate stay on, plus edit in video lists. Picture lists never enable edit.
INSTANTIATE_TEST_SUITE_P(Menu, LibraryListMenu,
    ::testing::Values(MenuCase { "video_none", KsListWidget::ListVideo, false, false, { 0, 0, 0, 0, 0, 0, 0 } },
        MenuCase { "video_one", KsListWidget::ListVideo, true, false, { 1, 1, 1, 1, 1, 1, 1 } },
        MenuCase { "video_uploading", KsListWidget::ListVideo, true, true, { 1, 1, 0, 1, 0, 0, 0 } },
        MenuCase { "picture_none", KsListWidget::ListPicture, false, false, { 0, 0, 0, 0, 0, 0, 0 } },
        MenuCase { "picture_one", KsListWidget::ListPicture, true, false, { 1, 0, 1, 1, 1, 1, 1 } },
        MenuCase { "picture_uploading", KsListWidget::ListPicture, true, true, { 1, 0, 0, 1, 0, 0, 0 } }),
    CaseName());

// At scale 2 with a 48-pixel bar, the video menu has seven actions, with edit second and upload
// third. The picture menu lacks edit and is 386 − 322 = 64 pixels shorter, the height of one entry
// at this scale.
TEST(LibraryListMenuLayout, VideoMenuHasEditAndIsTaller)
{
    ScopedScale scale(2.0);
    KsFileOptWidget bar(48);
    KsListWidget video(KsListWidget::ListVideo, &bar);
    KsListWidget picture(KsListWidget::ListPicture, &bar);
    const QList<QAction *> videoActions = video.menu()->actions();
    ASSERT_EQ(videoActions.size(), 7);
    EXPECT_EQ(videoActions.at(1), video.m_actEdit);
    EXPECT_EQ(videoActions.at(2), video.m_actUpload);
    EXPECT_EQ(video.menu()->size(), QSize(204, 386));
    EXPECT_EQ(picture.m_actEdit, nullptr);
    EXPECT_EQ(picture.menu()->actions().size(), 6);
    EXPECT_EQ(picture.menu()->size(), QSize(204, 322));
}

TEST_F(LibraryRows, UploadProgressShowsBarThenIdlesAfterThePause)
{
    addRows(1);
    list->setCurrentRow(0);
    KsListItemWidget *r = row(QStringLiteral("100"));
    // Progress 0 starts the upload: the cancel button shows and rename hides, even on the selected
    // row.
    list->updateProgress(QStringLiteral("100"), 0);
    EXPECT_TRUE(r->isUploading());
    EXPECT_FALSE(r->cancelButton()->isHidden());
    EXPECT_TRUE(r->renameButton()->isHidden());
    list->updateProgress(QStringLiteral("100"), 42);
    EXPECT_EQ(r->progressBar()->value(), 42);

    QElapsedTimer clock;
    clock.start();
    // The call at 100 returns only after at least 190 ms, so the full bar stays in sight for a
    // pause. Then the row goes idle, the bar drops back to 0, and the selected row offers rename
    // again.
    list->updateProgress(QStringLiteral("100"), 100);
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_FALSE(r->isUploading());
    EXPECT_EQ(r->progressBar()->value(), 0);
    EXPECT_FALSE(r->renameButton()->isHidden()) << "selected row offers rename again";
}

TEST_F(LibraryRows, CancelButtonIdlesTheRowThenReportsTheCancel)
{
    addRows(1);
    KsListItemWidget *r = row(QStringLiteral("100"));
    list->updateProgress(QStringLiteral("100"), 0);
    bool idleWhenReported = false;
    // This handler is connected before the spy and checks that the row is already idle when the
    // signal fires, so listeners hear of the cancel only after the reset.
    QObject::connect(list.get(), &KsListWidget::sigCancelUpload,
        [&](const QString &index) { idleWhenReported = index == QStringLiteral("100") && !r->isUploading(); });
    QSignalSpy cancels(list.get(), &KsListWidget::sigCancelUpload);
    r->cancelButton()->click();
    ASSERT_EQ(cancels.count(), 1);
    EXPECT_TRUE(idleWhenReported);
}

TEST_F(LibraryRows, RowRemovedDuringItsUploadPauseIsNotTouchedAfterwards)
{
    addRows(2);
    // The 50 ms timer fires during the pause of the 100% update, which the test above shows lasts
    // at least 190 ms. The row is removed while updateProgress is still running, and the list must
    // not touch it after the pause.
    QTimer::singleShot(50, list.get(), [this] { list->removeMediaItem(QStringLiteral("100")); });
    list->updateProgress(QStringLiteral("100"), 0);
    list->updateProgress(QStringLiteral("100"), 100);
    EXPECT_EQ(row(QStringLiteral("100")), nullptr);
    EXPECT_EQ(list->count(), 1);
    // Later progress for the gone row goes nowhere.
    list->updateProgress(QStringLiteral("100"), 50);
}

TEST_F(LibraryRows, RenameReportsTheNewNameWithItsSuffix)
{
    list->addMediaItem(QStringLiteral("5"), QStringLiteral("/r/old.mp4"), 1, 1000, true);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // Activating the window lets the editor get the keyboard input sent below.
    list->activateWindow();
    list->setCurrentRow(0);
    KsListItemWidget *r = row(QStringLiteral("5"));
    QSignalSpy renamed(list.get(), &KsListWidget::sigRenamed);
    r->renameButton()->click();
    ASSERT_TRUE(r->nameEdit()->isEditing());
    // The rename click is recorded on the fake cloud as exactly one action; the fixture's reset
    // keeps actions from earlier tests out.
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList { "id_click_medialist_rename" });
    // Focus events are sent by hand, so the editor sees focus-in and focus-out whatever the real
    // focus is.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(r->nameEdit(), &in);
    r->nameEdit()->selectAll();
    QTest::keyClicks(r->nameEdit(), QStringLiteral("abc"));
    QTest::keyClick(r->nameEdit(), Qt::Key_Return);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(r->nameEdit(), &out);
    ASSERT_GE(renamed.count(), 1);
    EXPECT_EQ(renamed.first().at(0).toString(), QStringLiteral("5"));
    // The signal carries the row index and the typed name with .mp4 put back.
    EXPECT_EQ(renamed.first().at(1).toString(), QStringLiteral("abc.mp4"));
    EXPECT_FALSE(r->nameEdit()->isEditing());

    // The dialog answers with the path on disk; the row then counts the name as its own.
    r->updateFilePath(QStringLiteral("/r/abc.mp4"));
    // After updateFilePath the new name counts as current, so a further focus-out reports nothing.
    const int reports = renamed.count();
    QApplication::sendEvent(r->nameEdit(), &out);
    EXPECT_EQ(renamed.count(), reports);
    EXPECT_EQ(r->filePath(), QStringLiteral("/r/abc.mp4"));
}

TEST_F(LibraryRows, UnchangedNameIsNotReported)
{
    // Starting and ending an edit without typing emits no rename, and the full name with its
    // suffix shows again.
    list->addMediaItem(QStringLiteral("5"), QStringLiteral("/r/same.mp4"), 1, 1000, true);
    KsListItemWidget *r = row(QStringLiteral("5"));
    QSignalSpy renamed(list.get(), &KsListWidget::sigRenamed);
    r->onRenameClicked();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(r->nameEdit(), &in);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(r->nameEdit(), &out);
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_EQ(r->nameEdit()->text(), QStringLiteral("same.mp4"));
}

TEST_F(LibraryRows, DeactivationDuringAnEditEndsItUnselectedAndReportsTheName)
{
    // Added on top with false, so the row starts selected.
    list->addMediaItem(QStringLiteral("5"), QStringLiteral("/r/old.mp4"), 1, 1000, false);
    KsListItemWidget *r = row(QStringLiteral("5"));
    ASSERT_TRUE(r->isSelected());
    QSignalSpy renamed(list.get(), &KsListWidget::sigRenamed);
    r->onRenameClicked();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(r->nameEdit(), &in);
    r->nameEdit()->setText(QStringLiteral("fresh"));
    QEvent deactivate(QEvent::WindowDeactivate);
    // Window deactivation during an edit ends it: the row deselects and the typed name is still
    // reported, with its suffix.
    QApplication::sendEvent(r->nameEdit(), &deactivate);
    // Qt takes the focus away as the editor is disabled; without a shown window we do it.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(r->nameEdit(), &out);
    EXPECT_FALSE(r->isSelected());
    EXPECT_FALSE(r->nameEdit()->isEditing());
    ASSERT_GE(renamed.count(), 1);
    EXPECT_EQ(renamed.last().at(1).toString(), QStringLiteral("fresh.mp4"));
}

} // namespace
