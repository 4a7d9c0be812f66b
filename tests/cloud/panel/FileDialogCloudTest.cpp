// The file dialog on the cloud drive: the real cloud-drive manager against the fake cloud, the
// panel fake for the user.
#include "FileDialogFixture.h"

#include "AddressButton.h"
#include "IKsCloudDriveManager.h"
#include "KsCloudDriveManager.h"
#include "KsFileDialog.h"
#include "KsFileDialogPass.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogState.h"
#include "KsFileDialogView.h"
#include "KsFileDialogViewInitMode.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

using Driver = FileDialogDriver;

// Text of the message page, which shows the login and network-error notices.
QString pageText(KsFileDialog *dialog)
{
    return dialog->view()->messagePage()->textLabel()->text();
}

} // namespace

class FileDialogCloud : public FileDialogFixture
{
protected:
    void SetUp() override
    {
        FileDialogFixture::SetUp();
        // Folder ids are the keys. The root "0" holds folders A (12) and B (31) and three files,
        // one of them named with "../". Folder 31 holds a file with the same name as a root file.
        m_folders["0"] = QJsonObject { { "folders", QJsonArray { folder("12", "A"), folder("31", "B") } },
            { "files",
                QJsonArray {
                    file("9", "A.ZUMX", "0"), file("10", "y.mp4", "0"), file("11", "../escape.zumx", "0") } } };
        m_folders["12"]
            = QJsonObject { { "folders", QJsonArray() }, { "files", QJsonArray { file("77", "x.zumx", "12") } } };
        m_folders["31"]
            = QJsonObject { { "folders", QJsonArray() }, { "files", QJsonArray { file("78", "A.ZUMX", "31") } } };
    }

    // Follows the listing answers the manager emits, by folder asked.
    void followAnswers(IKsCloudDriveManager *drive)
    {
        // The connection needs the concrete manager behind the interface; a failed assertion here
        // only leaves this helper.
        auto *manager = qobject_cast<KsCloudDriveManager *>(drive->getObject());
        ASSERT_NE(manager, nullptr);
        // m_user is the context, so the connection ends with it. Each listing answer's folder_id
        // is recorded, including answers to requests the dialog did not make.
        QObject::connect(manager, &KsCloudDriveManager::sglgetFileAndFolderInfo, &m_user,
            [this](QJsonObject, QMap<QString, QString> asked) { m_answered << asked.value("folder_id"); });
    }

    // Folder ids of the listing answers emitted so far, in order.
    QStringList m_answered;
};

TEST_F(FileDialogCloud, SaveInTheRootAsksBeforeReplacingAListedFileOfAnyCase)
{
    QTemporaryDir temp;
    // Anything the dialog writes under the tempDir prefix lands in temp, which the test then
    // checks is empty.
    QDir::setSearchPaths("tempDir", { temp.path() });
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(cloudDrive(), &m_user);
    Driver driver;
    // The one box expected, the replace question, is answered yes.
    driver.answerBoxes({ true });
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "A.ZUMX"));
        // Folders first; files by the course pattern, whatever the case of their extension.
        EXPECT_EQ(Driver::rowNames(d), (QStringList { "A", "B", "A.ZUMX", "../escape.zumx" }));
        EXPECT_EQ(d->cloudEntries().first().modified, "2020/01/02 03:04:05");
        // Entries keep their cloud folder path, built from the user id 5 and the folder id 0.
        EXPECT_EQ(d->cloudEntries().at(2).cloudPath, "wpan/5/0/");
        // Icons come from the type alone: nothing is written under a name the server chose.
        EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        // The "../" name did not write a file beside temp.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(temp.path()).path() + "/escape.zumx"));
        // Typing "a" matches the listed "A.ZUMX" without regard to case, so OK has to ask first.
        Driver::type(d, "a");
        Driver::click(d, "okbtn");
    });
    // The saved path uses the name as typed and adds the extension.
    EXPECT_EQ(dialog.execSave(nullptr, 11, "ID_EXPORT_VIDEO", "ID_OPEN_CLOUD", ""), "/wpan/5/0/a.zumx");
    EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_RES_FILEEXIT") });
    EXPECT_EQ(listedFolders(), QStringList { "0" });
}

TEST_F(FileDialogCloud, SaveIntoAClickedFolderWaitsForThatFoldersListing)
{
    // The fixture holds the listings of folders 12 and 31 until releaseFolder is called for each.
    m_heldFolders = QStringList { "12", "31" };
    IKsCloudDriveManager *drive = cloudDrive();
    followAnswers(drive);
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(drive, &m_user);
    dialog.setDefaultFileName("a");
    Driver driver;
    driver.answerBoxes({ true });
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "B"));
        // Another part of the process asks about folder 12 (the panel's own look-ups do).
        drive->requestFileAndFolderInfo("5", "12");
        ASSERT_TRUE(Driver::pressRow(d, "B"));
        Driver::click(d, "okbtn");
        // Saving into B has to wait for folder 31's listing to check for a file with the same
        // name.
        EXPECT_TRUE(d->isCheckPending());

        releaseFolder("12");
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_answered.contains("12"); }, 15000));
        QTest::qWait(20);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->isCheckPending());
        EXPECT_TRUE(driver.boxTexts().isEmpty());
        // The answer for folder 12 neither ends the wait nor replaces the root rows.
        EXPECT_EQ(Driver::rowNames(d), (QStringList { "A", "B", "A.ZUMX", "../escape.zumx" }));

        releaseFolder("31");
        // No assertion here: the result of execSave below shows whether the dialog closed.
        QTest::qWaitFor([&] { return !d->isVisible(); }, 15000);
    });
    // Folder 31 holds A.ZUMX, so the replace question came, was answered yes, and the save went
    // into 31.
    EXPECT_EQ(dialog.execSave(nullptr, 11, "ID_EXPORT_VIDEO", "ID_OPEN_CLOUD", ""), "/wpan/5/31/a.zumx");
    EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_RES_FILEEXIT") });
    // One listing for each folder, in the order they were asked.
    EXPECT_EQ(listedFolders(), (QStringList { "0", "12", "31" }));
}

TEST_F(FileDialogCloud, ALateAnswerForAFolderLeftBehindIsNotShown)
{
    m_heldFolders = QStringList { "12" };
    IKsCloudDriveManager *drive = cloudDrive();
    followAnswers(drive);
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(drive, &m_user);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "A"));
        // Opening A asks for folder 12, whose answer is held.
        ASSERT_TRUE(Driver::openRow(d, "A"));
        EXPECT_EQ(d->netTrail(), QStringList { "12" });
        d->findChild<QPushButton *>(QStringLiteral("prebtn"))->click();
        // Going back empties the trail, and the root is listed again.
        EXPECT_TRUE(d->netTrail().isEmpty());
        ASSERT_TRUE(Driver::waitForRow(d, "A.ZUMX"));
        releaseFolder("12");
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_answered.contains("12"); }, 15000));
        QTest::qWait(20);
        // The late answer for folder 12 does not replace the root rows.
        EXPECT_EQ(Driver::rowNames(d), (QStringList { "A", "B", "A.ZUMX", "../escape.zumx" }));
        Driver::click(d, "cancelbtn");
    });
    dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_OPEN_CLOUD", "");
}

TEST_F(FileDialogCloud, OpenReturnsTheFilesCloudPathAndId)
{
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(cloudDrive(), &m_user);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "A"));
        ASSERT_TRUE(Driver::openRow(d, "A"));
        ASSERT_TRUE(Driver::waitForRow(d, "x.zumx"));
        ASSERT_TRUE(Driver::pressRow(d, "x.zumx"));
        Driver::click(d, "okbtn");
    });
    // Open returns the file's cloud folder path followed by its id, without the leading slash a
    // save path has.
    EXPECT_EQ(dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_OPEN_CLOUD", ""), QStringList { "wpan/5/12/77" });
    EXPECT_EQ(listedFolders(), (QStringList { "0", "12" }));
}

TEST_F(FileDialogCloud, LoggedOutShowsTheLoginPageAndSendsNothing)
{
    // An empty user object means logged out.
    m_user.user = QJsonObject();
    IKsCloudDriveManager *drive = cloudDrive();
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(drive, &m_user);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        EXPECT_EQ(pageText(d), tr("ID_RES_UNLOGIN"));
        QTest::qWait(50);
        // While logged out the dialog asks for no listing.
        EXPECT_TRUE(listedFolders().isEmpty());
        Driver::type(d, "a.zumx");
        Driver::click(d, "okbtn");
        // OK while logged out shows the no-user box instead of saving.
        EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_SYSTEM_HELP_FEEDBACK_NOUSER") });
        d->view()->messagePage()->loginButton()->click();
        // The page's login button goes to the user object's showLogin exactly once.
        EXPECT_EQ(m_user.count("showLogin"), 1);

        // The login arrives: the root is listed.
        m_user.user = QJsonObject { { "uid", 5 } };
        emit m_user.sgnlLoginStateChanged(true);
        ASSERT_TRUE(Driver::waitForRow(d, "A.ZUMX"));
        EXPECT_EQ(listedFolders(), QStringList { "0" });

        // A connection error replaces the page.
        QMetaObject::invokeMethod(drive->getObject(), "sglHttpConnectError");
        EXPECT_EQ(pageText(d), tr("ID_RES_NETERROR"));
        Driver::click(d, "cancelbtn");
    });
    dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_OPEN_CLOUD", "");
}

TEST_F(FileDialogCloud, AnAllFilesPatternAdmitsEveryCloudFile)
{
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(cloudDrive(), &m_user);
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "y.mp4"));
        // This pattern admits y.mp4 as well, which the default pattern left out.
        EXPECT_EQ(Driver::rowNames(d), (QStringList { "A", "B", "A.ZUMX", "y.mp4", "../escape.zumx" }));
        Driver::click(d, "cancelbtn");
    });
    dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_OPEN_CLOUD", "All Files(*.*)");
}

// Pictures of the dialog for a look by eye, in artefacts/ beside the test program.
TEST_F(FileDialogCloud, Screenshots)
{
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
    // The artefacts directory is given by the build through this macro.
    const QString dir = QStringLiteral(TAVO_FILEDIALOG_ARTEFACTS);
    QDir().mkpath(dir);
    auto keep = [&](QWidget *widget, const QString &name) {
        // Waits 150 ms so the widget has painted before it is grabbed.
        QTest::qWait(150);
        EXPECT_TRUE(widget->grab().save(dir + "/" + name + ".png")) << name.toStdString();
    };
    // Local files and a folder give the documents view something to show, and lesson.zumx makes
    // the later save ask about replacing.
    for (const char *name : { "lesson.zumx", "notes.zumx" })
        ASSERT_TRUE(touch(documents() + "/" + name));
    QDir().mkpath(documents() + "/Corvisa");
    IKsCloudDriveManager *drive = cloudDrive();
    for (int mode : { 0, 1 }) {
        const QString suffix = mode == 0 ? "list" : "thumbnails";
        // The display mode is set on the shared state before each dialog is made, so the first
        // round is the list view and the second the thumbnails view.
        KsFileDialogState::instance().displayMode = mode;
        KsFileDialog dialog(nullptr);
        dialog.setNetManagers(drive, &m_user);
        dialog.setDefaultFileName("a");
        Driver driver;
        // Declining the replace question keeps the dialog open, so cancel can then close it.
        driver.answerBoxes({ false });
        // Each visible message box is grabbed just before it is answered.
        driver.beforeAnswer([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("KsMessageWidget") && widget->isVisible())
                    keep(widget, "replace_question");
            }
        });
        driver.whenShown([&](KsFileDialog *d) {
            ASSERT_TRUE(Driver::waitForRow(d, "A.ZUMX"));
            keep(d, "cloud_" + suffix);
            QMetaObject::invokeMethod(
                d->driveBar(), "sgl_ChangePass", Q_ARG(QString, "ID_MY_DOCUMENTS"), Q_ARG(QString, "0"));
            keep(d, "local_" + suffix);
            Driver::type(d, "lesson");
            Driver::click(d, "okbtn");
            Driver::click(d, "cancelbtn");
        });
        dialog.execSave(nullptr, 11, "ID_EXPORT_VIDEO", "ID_OPEN_CLOUD", "");
        // Each round shows exactly one box, the replace question for lesson.
        EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_RES_FILEEXIT") });
    }
    for (const char *name : { "cloud_list", "cloud_thumbnails", "local_list", "local_thumbnails", "replace_question" })
        EXPECT_TRUE(QFileInfo::exists(dir + "/" + name + ".png")) << name;
}

TEST_F(FileDialogCloud, AFailedListingOfTheClickedFolderRefusesTheSave)
{
    // The fixture makes folder 31's listing fail.
    m_failedFolders = QStringList { "31" };
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(cloudDrive(), &m_user);
    dialog.setDefaultFileName("a");
    Driver driver;
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "B"));
        ASSERT_TRUE(Driver::pressRow(d, "B"));
        Driver::click(d, "okbtn");
        // Without the folder's listing nobody could be asked before a replacement.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.boxTexts().isEmpty(); }, 15000));
        QTest::qWait(20);
        EXPECT_TRUE(d->isVisible());
        // After the failure the dialog stays open and waits for nothing more.
        EXPECT_FALSE(d->isCheckPending());
        Driver::click(d, "cancelbtn");
    });
    EXPECT_TRUE(dialog.execSave(nullptr, 11, "ID_EXPORT_VIDEO", "ID_OPEN_CLOUD", "").isEmpty());
    EXPECT_EQ(driver.boxTexts(), QStringList { tr("ID_RES_NETERROR") });
    // The error is shown as the box's description.
    EXPECT_EQ(driver.boxKinds(), QStringList { "description" }) << "an error is the box's description";
}

TEST_F(FileDialogCloud, APathSegmentLeadsBackToItsFolderAndCutsTheTrailThere)
{
    m_folders["12"] = QJsonObject { { "folders", QJsonArray { folder("40", "C") } }, { "files", QJsonArray() } };
    m_folders["40"] = QJsonObject { { "folders", QJsonArray { folder("41", "D") } }, { "files", QJsonArray() } };
    KsFileDialog dialog(nullptr);
    dialog.setNetManagers(cloudDrive(), &m_user);
    Driver driver;
    // Sends a synthetic left press at (2, 2) to the segment whose path matches; returns false when
    // no segment has that path.
    auto pressSegment = [](KsFileDialog *d, const QString &path) {
        for (AddressButton *segment : d->pathBar()->segments()) {
            if (segment->path() == path) {
                QMouseEvent press(QEvent::MouseButtonPress, QPoint(2, 2), segment->mapToGlobal(QPoint(2, 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(segment, &press);
                return true;
            }
        }
        return false;
    };
    driver.whenShown([&](KsFileDialog *d) {
        ASSERT_TRUE(Driver::waitForRow(d, "A"));
        ASSERT_TRUE(Driver::openRow(d, "A"));
        ASSERT_TRUE(Driver::waitForRow(d, "C"));
        ASSERT_TRUE(Driver::openRow(d, "C"));
        ASSERT_TRUE(Driver::waitForRow(d, "D"));
        EXPECT_EQ(d->netTrail(), (QStringList { "12", "40" }));
        EXPECT_EQ(d->currentPath(), "A/C");

        ASSERT_TRUE(pressSegment(d, "A"));
        EXPECT_EQ(d->currentPath(), "A");
        EXPECT_EQ(d->currentNetId(), "12");
        // Pressing segment A cuts the trail back to folder 12 and lists it again.
        EXPECT_EQ(d->netTrail(), QStringList { "12" });
        ASSERT_TRUE(Driver::waitForRow(d, "C"));
        EXPECT_EQ(Driver::rowNames(d), QStringList { "C" });

        // The drive bar's cloud button: the root again, no folders on the way.
        QMetaObject::invokeMethod(
            d->driveBar(), "sgl_ChangePass", Q_ARG(QString, "ID_OPEN_CLOUD"), Q_ARG(QString, "0"));
        EXPECT_TRUE(d->netTrail().isEmpty());
        ASSERT_TRUE(Driver::waitForRow(d, "A.ZUMX"));
        Driver::click(d, "cancelbtn");
    });
    dialog.execOpen(nullptr, 11, "ID_FILE_OPEN", "ID_OPEN_CLOUD", "");
    // Every move asks for a fresh listing, so 12 and 0 appear twice.
    EXPECT_EQ(listedFolders(), (QStringList { "0", "12", "40", "12", "0" }));
}
