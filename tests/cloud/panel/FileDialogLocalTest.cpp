// The file dialog on local places: drive bar, type filters, listings, moving, selecting and OK.
#include "FileDialogFixture.h"

#include "DriveButton.h"
#include "KsFileDialog.h"
#include "KsFileDialogFilter.h"
#include "KsFileDialogPass.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogState.h"
#include "KsFileDialogView.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Driver = FileDialogDriver;

QString nameText(KsFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("filenameedit"))->text();
}

// Only a key press, sent synchronously to the dialog itself; no release follows.
void press(KsFileDialog *dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(dialog, &event);
}

// "prebtn" is the back button; its enabled state is how the tests see whether there is history to
// go back to.
bool backEnabled(KsFileDialog *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("prebtn"))->isEnabled();
}

} // namespace

class FileDialogLocal : public FileDialogFixture
{
};

// The dialog is only constructed, never shown. Disk ids are "ID_DISK" followed by the mount point,
// and disk texts are the label followed by the mount point in brackets. Of the mounts in
// writeMounts, only "/" and the removable disk are expected here.
TEST_F(FileDialogLocal, DriveBarOffersCloudSpecialFoldersAndFixedAndRemovableDisksOnly)
{
    KsFileDialog dialog(nullptr);
    QStringList ids, texts;
    for (DriveButton *button : dialog.driveBar()->buttons()) {
        ids << button->passId();
        texts << button->text();
    }
    EXPECT_EQ(ids,
        (QStringList { "ID_OPEN_CLOUD", "ID_DESKTOP", "ID_MY_DOCUMENTS", "ID_MY_PICTURE", "ID_DISK/",
            "ID_DISK" + removableRoot() }));
    EXPECT_EQ(texts,
        (QStringList { tr("ID_OPEN_CLOUD"), tr("ID_DESKTOP"), tr("ID_MY_DOCUMENTS"), tr("ID_MY_PICTURE"), "System(/)",
            tr("ID_LOCAL_REMOVEDISK") + "(" + removableRoot() + ")" }));
    // Pins the installed translation of the removable-disk key to a literal text.
    EXPECT_EQ(tr("ID_LOCAL_REMOVEDISK"), QString::fromUtf8("可移动磁盘"));
    EXPECT_EQ(dialog.placeRoot("ID_DISK" + removableRoot()), removableRoot());
    EXPECT_EQ(dialog.placeRoot("ID_MY_PICTURE"), pictures());
    EXPECT_EQ(dialog.placeRoot("ID_OPEN_CLOUD"), "wpan/");
}

TEST(FileDialogScale, FollowsTheAvailableWidth)
{
    // The boundaries are checked on both sides: 1366 still gives 0.8 and 1367 gives 1.0; 3839
    // gives 1.0 and 3840 gives 2.0.
    const QList<QPair<int, double>> cases { { 1024, 0.8 }, { 1366, 0.8 }, { 1367, 1.0 }, { 3839, 1.0 }, { 3840, 2.0 } };
    for (const auto &c : cases)
        EXPECT_EQ(KsFileDialog::computeScale(c.first), c.second) << c.first;
}

TEST(FileDialogFilters, TypeNumberOrCallersText)
{
    struct Case
    {
        int type;
        QString filter;
        QString expected;
    };
    // A non-empty caller filter wins over the type's built-in text (types 5 and -1). Type 12 with
    // no filter gives "". Type 10 gives the same text as type 2.
    const QList<Case> cases {
        { 5, "", "Flash Files(*.swf)" },
        { 5, "Files(*.txt)", "Files(*.txt)" },
        { 12, "", "" },
        { -1, "Files(*.a)", "Files(*.a)" },
        { 7, "", "Files(*.zumx)" },
        { 10, "", KsFileDialog::filterText(2, "") },
        { 11, "", QCoreApplication::translate("KsFileDialog", "ID_FILE_COURSE") + " (*.zumx)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KsFileDialog::filterText(c.type, c.filter), c.expected) << c.type;
    EXPECT_TRUE(KsFileDialog::filterText(10, "").startsWith("Image Files(*.bmp"));
}

TEST_F(FileDialogLocal, SpecialPathsMatchWholeFolderNamesOnly)
{
    // desktop()+"2/x" shares a text prefix with Desktop but is not inside it, so no place matches.
    // The remainder drops the leading slash. Only the first Documents prefix is stripped: the
    // later one stays in the remainder.
    const QList<std::tuple<QString, QString, QString>> cases {
        { desktop(), "ID_DESKTOP", "" },
        { desktop() + "/a/b", "ID_DESKTOP", "a/b" },
        { desktop() + "2/x", "", "" },
        { documents() + "/x" + documents() + "/y", "ID_MY_DOCUMENTS", "x" + documents() + "/y" },
        { pictures() + "/p", "ID_MY_PICTURE", "p" },
        { "/elsewhere", "", "" },
    };
    for (const auto &c : cases) {
        const auto split = KsFileDialog::splitSpecialPath(std::get<0>(c));
        EXPECT_EQ(split.first, std::get<1>(c)) << std::get<0>(c).toStdString();
        EXPECT_EQ(split.second, std::get<2>(c)) << std::get<0>(c).toStdString();
    }
}

TEST_F(FileDialogLocal, ListsFoldersFirstThenMatchingFilesInNameOrder)
{
    const QString folder = documents() + "/course";
    QDir().mkpath(folder + "/b");
    QDir().mkpath(folder + "/A");
    for (const char *name : { "z.zumx", "a.ZUMX", "c.txt", ".hidden.zumx" })
        ASSERT_TRUE(touch(folder + "/" + name, "12345"));
    KsFileDialog dialog(nullptr);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        // Folders come before files, and each group is sorted ignoring case ("A" before "b"). The
        // .zumx match also ignores case. c.txt and the dot-file are not listed.
        EXPECT_EQ(Driver::rowNames(d), (QStringList { "A", "b", "a.ZUMX", "z.zumx" }));
        const FileItem file = d->view()->items().at(3);
        const QFileInfo info(folder + "/z.zumx");
        // Index 3 is z.zumx. Its five bytes show as size "5" and its date as "yyyy-M-d h:mm". A
        // file's path is its containing folder, while a folder row's path is the folder itself.
        EXPECT_EQ(file.modified, info.lastModified().toString("yyyy-M-d h:mm"));
        EXPECT_EQ(file.size, "5");
        EXPECT_EQ(file.path, folder);
        EXPECT_EQ(d->view()->items().at(0).path, folder + "/A");
        // A folder given by its path is found on its drive, "/" here.
        EXPECT_EQ(d->currentPlace(), "ID_DISK/");
        EXPECT_EQ(d->currentPath(), folder);
        Driver::click(d, "cancelbtn");
    });
    EXPECT_TRUE(dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", folder, "").isEmpty());

    // The same driver is reused: the new whenShown script runs for the second dialog. Since
    // "/nowhere" does not exist, the start comes from lastPath and is shown relative to Documents
    // as "course".
    KsFileDialogState::instance().lastPath = folder;
    KsFileDialog again(nullptr);
    driver.whenShown([&](KsFileDialog *d) {
        EXPECT_EQ(Driver::rowNames(d), (QStringList { "A", "b", "a.ZUMX", "z.zumx" }));
        EXPECT_EQ(d->currentPlace(), "ID_MY_DOCUMENTS");
        EXPECT_EQ(d->currentPath(), "course");
        Driver::click(d, "cancelbtn");
    });
    again.execOpen(nullptr, 11, "ID_FILE_OPEN", "/nowhere", "");
}

TEST_F(FileDialogLocal, StartsOnTheDriveHoldingTheFolder)
{
    const QString inside = removableRoot() + "/work";
    QDir().mkpath(inside);
    struct Case
    {
        QString dir;
        QString lastPath;
        QString place;
        QString path;
    };
    // Starting from dir keeps the leading slash ("/work", "/usr/share"), while starting from
    // lastPath does not ("work", "usr/share"). A non-empty lastPath wins over dir whenever dir is
    // "/" or "ID_DESKTOP".
    const QList<Case> cases {
        { inside, "", "ID_DISK" + removableRoot(), "/work" },
        { "/", inside, "ID_DISK" + removableRoot(), "work" },
        { "/usr/share", "", "ID_DISK/", "/usr/share" },
        { "ID_DESKTOP", "/usr/share", "ID_DISK/", "usr/share" },
        { "ID_DESKTOP", "", "ID_DESKTOP", "" },
        { "ID_DESKTOP", "ID_OPEN_CLOUD", "ID_OPEN_CLOUD", "" },
    };
    for (const Case &c : cases) {
        KsFileDialogState::instance().lastPath = c.lastPath;
        // A fresh dialog and driver each round, so scripts and box answers do not carry over
        // between cases.
        KsFileDialog dialog(nullptr);
        Driver driver;
        QString place, path;
        driver.whenShown([&](KsFileDialog *d) {
            place = d->currentPlace();
            path = d->currentPath();
            Driver::click(d, "cancelbtn");
        });
        dialog.execOpen(nullptr, 12, "ID_FILE_OPEN", c.dir, "");
        EXPECT_EQ(place, c.place) << c.dir.toStdString() << " " << c.lastPath.toStdString();
        EXPECT_EQ(path, c.path) << c.dir.toStdString() << " " << c.lastPath.toStdString();
    }
}

TEST_F(FileDialogLocal, TypeTwelveWithoutFilterListsNothingUntilAPlaceIsChosen)
{
    ASSERT_TRUE(touch(documents() + "/x.mp4"));
    KsFileDialog dialog(nullptr);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        // Type 12 with an empty filter gives no name patterns, so the first listing is empty even
        // though Desktop was given.
        EXPECT_TRUE(d->namePatterns().isEmpty());
        EXPECT_TRUE(d->view()->items().isEmpty());
        // Emitting the drive bar's sgl_ChangePass with a place id switches to that place, and the
        // mp4 is listed once it has been chosen.
        QMetaObject::invokeMethod(
            d->driveBar(), "sgl_ChangePass", Q_ARG(QString, "ID_MY_DOCUMENTS"), Q_ARG(QString, "0"));
        EXPECT_EQ(Driver::rowNames(d), QStringList { "x.mp4" });
        Driver::click(d, "cancelbtn");
    });
    dialog.execOpen(nullptr, 12, "ID_FILE_OPEN", "ID_DESKTOP", "");
}

TEST_F(FileDialogLocal, CourseFilterGivesTheDefaultNameItsExtension)
{
    // Under type 11 the default name's extension becomes .zumx. A name with no extension, or one
    // that is only an extension (".mp4"), is shown unchanged.
    const QList<QPair<QString, QString>> cases { { "lesson.mp4", "lesson.zumx" }, { "lesson", "lesson" },
        { "lesson.zumx", "lesson.zumx" }, { ".mp4", ".mp4" } };
    for (const auto &c : cases) {
        KsFileDialog dialog(nullptr);
        dialog.setDefaultFileName(c.first);
        Driver driver;
        QString shown;
        driver.whenShown([&](KsFileDialog *d) {
            shown = nameText(d);
            Driver::click(d, "cancelbtn");
        });
        EXPECT_TRUE(dialog.execSave(nullptr, 11, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", "").isEmpty());
        EXPECT_EQ(shown, c.second) << c.first.toStdString();
    }
}

TEST_F(FileDialogLocal, BackReturnsThroughTheHistoryAndThenDisablesItself)
{
    QDir().mkpath(documents() + "/one/two");
    KsFileDialog dialog(nullptr);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        EXPECT_FALSE(backEnabled(d));
        ASSERT_TRUE(Driver::openRow(d, "one"));
        // The listing for "one" arrives after the open, so the test waits for "two" before opening
        // it.
        ASSERT_TRUE(Driver::waitForRow(d, "two"));
        ASSERT_TRUE(Driver::openRow(d, "two"));
        EXPECT_EQ(d->currentPath(), "one/two");
        EXPECT_TRUE(backEnabled(d));
        QPushButton *back = d->findChild<QPushButton *>(QStringLiteral("prebtn"));
        back->click();
        EXPECT_EQ(d->currentPath(), "one");
        EXPECT_EQ(Driver::rowNames(d), QStringList { "two" });
        back->click();
        EXPECT_EQ(d->currentPath(), "");
        // Back stays enabled at the root because the start entry is still in the history. The
        // third click keeps the path and place and only then disables the button.
        EXPECT_TRUE(backEnabled(d));
        back->click();
        EXPECT_EQ(d->currentPath(), "");
        EXPECT_EQ(d->currentPlace(), "ID_MY_DOCUMENTS");
        EXPECT_FALSE(backEnabled(d));
        Driver::click(d, "cancelbtn");
    });
    dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", "");
}

TEST_F(FileDialogLocal, OpenFindsATypedNameByItsBaseNameOrRefuses)
{
    ASSERT_TRUE(touch(documents() + "/lesson.kswk"));
    KsFileDialog dialog(nullptr);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        // The missing name raises the not-found box, which the driver answers with OK. The dialog
        // stays open, and the second name is resolved through the filter's .kswk extension.
        Driver::type(d, "missing");
        Driver::click(d, "okbtn");
        EXPECT_TRUE(d->isVisible());
        Driver::type(d, "lesson");
        Driver::click(d, "okbtn");
    });
    const QStringList chosen = dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", "Project Files(*.kswk)");
    EXPECT_EQ(chosen, QStringList { documents() + "/lesson.kswk" });
    EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_RES_FILEISNOTEXIT") });
    // lastPath becomes the folder of the chosen file.
    EXPECT_EQ(KsFileDialogState::instance().lastPath, documents());
}

TEST_F(FileDialogLocal, SaveRefusesAReadOnlyFolder)
{
    KsFileDialog dialog(nullptr);
    dialog.setDefaultFileName("a");
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        // The read-only refusal box is closed by the driver's default OK; the dialog stays open
        // until cancelled.
        Driver::click(d, "okbtn");
        EXPECT_TRUE(d->isVisible());
        Driver::click(d, "cancelbtn");
    });
    // Not even root may create a file in /proc.
    EXPECT_TRUE(dialog.execSave(nullptr, 11, "ID_PROJECT_SAVE", "/proc", "").isEmpty());
    EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_FILE_SAVE_DISK_READONLY") });
}

TEST_F(FileDialogLocal, SaveAsksBeforeReplacingAndLeavesOtherFilesAlone)
{
    const QString folder = documents() + "/out";
    ASSERT_TRUE(touch(folder + "/a.zumx", "old"));
    ASSERT_TRUE(touch(folder + "/test.txt", "keep"));
    KsFileDialog dialog(nullptr);
    dialog.setDefaultFileName("a");
    Driver driver;
    // Replies to the two replace prompts for "a.zumx", the default name plus .zumx. Cancel keeps
    // the dialog open with the base name selected; OK then returns the path.
    driver.answerBoxes({ false, true });
    driver.whenShown([&](KsFileDialog *d) {
        Driver::click(d, "okbtn");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("filenameedit"))->selectedText(), "a");
        Driver::click(d, "okbtn");
    });
    EXPECT_EQ(dialog.execSave(nullptr, 11, "ID_PROJECT_SAVE", folder, ""), folder + "/a.zumx");
    EXPECT_EQ(driver.boxTexts(), (QStringList { tr("ID_RES_FILEEXIT"), tr("ID_RES_FILEEXIT") }));
    EXPECT_EQ(KsFileDialogState::instance().lastPath, folder);
    QFile kept(folder + "/test.txt");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    // Only the two original files are present, hidden ones included, so the save left no extra
    // files.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList { "a.zumx", "test.txt" }));
}

TEST_F(FileDialogLocal, SaveIntoAClickedFolderKeepsTheShownFolderAsTheLastLocation)
{
    QDir().mkpath(documents() + "/inner");
    KsFileDialog dialog(nullptr);
    dialog.setDefaultFileName("a.zumx");
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::pressRow(d, "inner"));
        Driver::click(d, "okbtn");
    });
    // The file goes into the pressed folder, but lastPath records the folder that was shown, not
    // "inner".
    EXPECT_EQ(dialog.execSave(nullptr, 11, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", ""), documents() + "/inner/a.zumx");
    EXPECT_EQ(KsFileDialogState::instance().lastPath, documents());
}

TEST_F(FileDialogLocal, CtrlAWithMultiSelectionSelectsEverythingCtrlShiftADoesNothing)
{
    for (const char *name : { "a.mp4", "b.mp4", "c.mp4" })
        ASSERT_TRUE(touch(documents() + "/" + name));
    for (bool shift : { true, false }) {
        KsFileDialog dialog(nullptr);
        dialog.setMultiSelect();
        Driver driver;
        driver.whenShown([&](KsFileDialog *d) {
            // Ctrl+A both checks the path bar's checkbox and selects all three files; with Shift
            // added, neither happens.
            press(d, Qt::Key_A, shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            const bool checked = d->pathBar()->findChild<QCheckBox *>()->isChecked();
            EXPECT_EQ(checked, !shift);
            EXPECT_EQ(d->view()->selections().size(), shift ? 0 : 3);
            Driver::click(d, "cancelbtn");
        });
        dialog.execOpen(nullptr, 11, "ID_IMPORT_SOURCE", "ID_MY_DOCUMENTS", "Video Files(*.mp4)");
    }
}

TEST_F(FileDialogLocal, ReturnIsOkOnlyWithADefaultName)
{
    ASSERT_TRUE(touch(documents() + "/a.zumx"));
    ASSERT_TRUE(touch(documents() + "/b.zumx"));
    {
        KsFileDialog save(nullptr);
        save.setDefaultFileName("fresh");
        Driver driver;
        // Save with a default name: Return accepts, and the filter's .zumx is appended to "fresh".
        driver.whenShown([&](KsFileDialog *d) { press(d, Qt::Key_Return); });
        EXPECT_EQ(save.execSave(nullptr, 11, "ID_PROJECT_SAVE", "ID_MY_DOCUMENTS", ""), documents() + "/fresh.zumx");
    }
    {
        // Without one, Return opens the view's current item.
        KsFileDialog open(nullptr);
        Driver driver;
        driver.whenShown([&](KsFileDialog *d) {
            ASSERT_TRUE(Driver::pressRow(d, "b.zumx"));
            press(d, Qt::Key_Return);
        });
        EXPECT_EQ(
            open.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", ""), QStringList { documents() + "/b.zumx" });
    }
    {
        KsFileDialog open(nullptr);
        Driver driver;
        driver.whenShown([&](KsFileDialog *d) {
            // Escape does not close the dialog; only the cancel button ends the call here.
            press(d, Qt::Key_Escape);
            EXPECT_TRUE(d->isVisible());
            Driver::click(d, "cancelbtn");
        });
        EXPECT_TRUE(open.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", "").isEmpty());
    }
}

TEST_F(FileDialogLocal, SelectionsAreIgnoredWhileAnOpenIsHandled)
{
    ASSERT_TRUE(touch(documents() + "/gone.zumx"));
    ASSERT_TRUE(touch(documents() + "/other.zumx"));
    KsFileDialog dialog(nullptr);
    Driver driver;
    KsFileDialog *shown = nullptr;
    // Runs while the not-found box for gone.zumx is open. Pressing another row then must not
    // change the name field.
    driver.beforeAnswer([&] {
        // The refusal's box is up: the open is still being handled.
        EXPECT_TRUE(shown->isBusy());
        Driver::pressRow(shown, "other.zumx");
        EXPECT_EQ(nameText(shown), "gone.zumx");
    });
    driver.whenShown([&](KsFileDialog *d) {
        shown = d;
        ASSERT_TRUE(Driver::pressRow(d, "gone.zumx"));
        // The row stays listed after the file is removed, so opening it leads to the not-found
        // refusal.
        QFile::remove(documents() + "/gone.zumx");
        ASSERT_TRUE(Driver::openRow(d, "gone.zumx"));
        // By the time openRow returns, the box has been answered and the test expects the dialog
        // to accept selections again.
        EXPECT_FALSE(d->isBusy());
        ASSERT_TRUE(Driver::pressRow(d, "other.zumx"));
        EXPECT_EQ(nameText(d), "other.zumx");
        Driver::click(d, "okbtn");
    });
    EXPECT_EQ(dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_MY_DOCUMENTS", ""),
        QStringList { documents() + "/other.zumx" });
    EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_RES_FILEISNOTEXIT") });
}
