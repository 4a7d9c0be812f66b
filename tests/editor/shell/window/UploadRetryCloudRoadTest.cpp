// The editor's export to the cloud drive on the test display, over the real cloud panel, its
// network centre and request plug-in, against the fake cloud keeping the uploads. The drive
// refuses to take the exported file once: the upload list keeps the row with its retry button,
// and that button has the file sent and registered.

#include "DriveButton.h"
#include "FailOnConnectWarnings.h"
#include "FileDialogDriver.h"
#include "FileHash.h"
#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "ITavoZebEdit.h"
#include "KsActionGuard.h"
#include "KsClound.h"
#include "KsEditorResources.h"
#include "KsFileDialog.h"
#include "KsFileDialogPass.h"
#include "KsNavigateBar.h"
#include "KsTabWidget.h"
#include "KsUploadInfoButton.h"
#include "KsUploadListWidget.h"
#include "KsUploadListWidgetItem.h"
#include "KsVideoItemWidget.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditExportSettingDlg.h"
#include "KsZebEditMainWindow.h"
#include "KsZebEditSettingsData.h"
#include "KsZebTrackWidget.h"
#include "PanelOverFakeCloud.h"
#include "RunFfmpeg.h"
#include "ScopedEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kFolderName = QStringLiteral("我的微课"); // the fake drive's one folder, id "1"

void grabScreen(const QString &name)
{
    QDir().mkpath(QStringLiteral(TAVO_WINDOW_ARTEFACTS));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(TAVO_WINDOW_ARTEFACTS "/") + name);
}

// Answers the export settings with OK, then, once the save dialog is up (from inside its own
// event loop, so that its waits never hold the settings dialog open), goes to the cloud drive,
// opens the folder and saves under the given name.
class ExportToCloudUser
{
public:
    explicit ExportToCloudUser(const QString &name)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, name] {
            if (auto *settings = qobject_cast<KsZebEditExportSettingDlg *>(QApplication::activeModalWidget())) {
                if (auto *ok = settings->findChild<QPushButton *>(QStringLiteral("m_pbOk"));
                    ok && settings->isVisible())
                    ok->click();
                return;
            }
            if (auto *dialog = qobject_cast<KsFileDialog *>(QApplication::activeModalWidget())) {
                m_timer.stop();
                saveInCloudFolder(dialog, name);
            }
        });
        m_timer.start();
    }
    bool saved = false;

private:
    void saveInCloudFolder(KsFileDialog *dialog, const QString &name)
    {
        DriveButton *cloudPlace = nullptr;
        for (DriveButton *button : dialog->driveBar()->buttons())
            if (button->passId() == QLatin1String("ID_OPEN_CLOUD"))
                cloudPlace = button;
        if (!cloudPlace || !cloudPlace->isButtonEnabled()) {
            ADD_FAILURE() << "the save dialog offers no cloud drive";
            FileDialogDriver::click(dialog, "cancelbtn");
            return;
        }
        QTest::mouseClick(cloudPlace, Qt::LeftButton, Qt::NoModifier, cloudPlace->rect().center());
        if (!FileDialogDriver::waitForRow(dialog, kFolderName) || !FileDialogDriver::openRow(dialog, kFolderName)
            || !QTest::qWaitFor([&] { return dialog->currentNetId() == QLatin1String("1"); }, 10000)) {
            ADD_FAILURE() << "the cloud drive's folder was not opened; rows: "
                          << FileDialogDriver::rowNames(dialog).join(',').toStdString();
            FileDialogDriver::click(dialog, "cancelbtn");
            return;
        }
        FileDialogDriver::type(dialog, name);
        FileDialogDriver::click(dialog, "okbtn");
        saved = true;
    }

    QTimer m_timer;
};

} // namespace

// The process's one panel over the fake cloud; the editor's data and temporary folders.
class UploadRetryCloudRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s = new Shared;
        // The export's private folder stays for the upload: under this test's own temporary folder.
        s->env.emplace_back(std::make_unique<ScopedEnv>("TMPDIR", QFile::encodeName(s->temp.path())));
        s->env.emplace_back(std::make_unique<ScopedEnv>("TAVO_PROGRAMDATA", QFile::encodeName(s->data.path())));
        qApp->setProperty("data_path", s->data.path());
        initEditorResources();
        ASSERT_TRUE(s->road.start());
    }

    static void TearDownTestSuite()
    {
        delete s;
        s = nullptr;
    }

    void SetUp() override { tavoFailOnConnectWarnings(); }

    struct Shared
    {
        QTemporaryDir temp, data;
        std::vector<std::unique_ptr<ScopedEnv>> env;
        PanelOverFakeCloud road;
    };
    static Shared *s;
};

UploadRetryCloudRoad::Shared *UploadRetryCloudRoad::s = nullptr;

TEST_F(UploadRetryCloudRoad, RegistrationRefusedOnceIsRetriedFromTheUploadList)
{
    QTemporaryDir media;
    const QString clip = media.filePath("clip.mp4");
    ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=2", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=44100:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-shortest", clip }));

    // A user's actions come apart in time; the repeat guards see them so.
    static int64_t nowMs = 0;
    KsActionGuard::setClock([] { return nowMs; });
    auto userStep = [] { nowMs += 1000; };

    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    QObject host;
    editor->init(&host);
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    auto *window = qobject_cast<KsZebEditMainWindow *>(editor->mainWindow());
    ASSERT_NE(window, nullptr);
    window->show();
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    KsNavigateBar *bar = window->navigateBar();

    // Logged in from the navigation bar's login button (the test store answers for the user).
    auto *login = bar->findChild<QPushButton *>(QStringLiteral("main_usr_not_login"));
    ASSERT_NE(login, nullptr);
    QTest::mouseClick(login, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return IKsClound::getInstance()->checkLoginStatus(); }, 30000));

    // One clip on the timeline.
    editor->addSourceFiles({ clip });
    IKsActionFactory *f = IKsActionFactory::getInstance();
    ASSERT_TRUE(QTest::qWaitFor(
        [f] {
            for (const auto &info : f->getSourceInfos())
                if (info.opened && info.source)
                    return true;
            return false;
        },
        30000));
    KsVideoItemWidget *tile = nullptr;
    for (KsVideoItemWidget *t : window->materials()->findChildren<KsVideoItemWidget *>())
        if (t->filePath() == clip)
            tile = t;
    ASSERT_NE(tile, nullptr);
    userStep();
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->editArea()->comboTrack()->track()->slices().size() == 1; }, 5000));

    // The drive will refuse to take the first file it is asked to register.
    fakecloud::Reply refusal;
    refusal.status = 500;
    refusal.body = R"({"success":false,"message":"refused"})";
    s->road.cloud().router().failNext("*", "/api/pan/createfile", 1, refusal);
    s->road.cloud().clearRequests();
    KsClound *panel = qobject_cast<KsClound *>(IKsClound::getInstance()->getObject());
    ASSERT_NE(panel, nullptr);
    QString index, exported;
    QObject started;
    QObject::connect(panel, &KsClound::sgnlUploadStart, &started, [&](QString i, bool, IKsClound::FileInfo info) {
        index = i;
        exported = info.filePath;
    });

    // Exported from the navigation bar into the cloud drive's folder, at the smallest size.
    KsZebEditSettingsData *settings = KsZebEditSettingsData::getInstance();
    settings->qualityType = 0;
    settings->resolution = QSize(720, 480);
    {
        ExportToCloudUser user(QStringLiteral("lesson"));
        userStep();
        bar->exportAction()->trigger();
        ASSERT_TRUE(user.saved);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !index.isEmpty(); }, 120000)) << "the export never started an upload";
    ASSERT_TRUE(QFileInfo(exported).isFile()) << exported.toStdString();

    // The file went up, the drive refused it: the row stays, failed, with its retry button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->road.requestsTo("/api/pan/createfile").size() == 1; }, 60000));
    KsUploadListWidget *list = bar->uploadList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->item(index) && list->item(index)->isFailed(); }, 30000));
    QTest::mouseClick(bar->uploadInfo(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    auto *name = list->item(index)->findChild<QLabel *>(QStringLiteral("m_lbName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("lesson.mp4"));
    auto *retry = list->item(index)->findChild<QPushButton *>(QStringLiteral("m_pbRetry"));
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return retry->isVisible(); }, 5000));
    QTest::qWait(200); // painted
    grabScreen(QStringLiteral("editor_upload_retry_failed.png"));

    // The teacher presses retry: the same file is sent again and registered.
    userStep();
    QTest::mouseClick(retry, Qt::LeftButton, Qt::NoModifier, retry->rect().center());
    EXPECT_FALSE(list->item(index)->isFailed());
    // The list as the click left it (drawn here, before the upload can go on).
    list->grab().save(QStringLiteral(TAVO_WINDOW_ARTEFACTS "/editor_upload_retry_pressed.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->containsItem(index); }, 60000))
        << "the retry did not finish the upload; registrations asked: "
        << s->road.requestsTo("/api/pan/createfile").size();
    QTest::qWait(200);
    grabScreen(QStringLiteral("editor_upload_retry_done.png"));

    const auto creates = s->road.requestsTo("/api/pan/createfile");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].status, 500);
    EXPECT_EQ(creates[1].status, 200);
    for (const auto &create : creates) {
        EXPECT_TRUE(create.authOk);
        EXPECT_EQ(create.field("messageID"), index.toStdString());
        EXPECT_EQ(create.field("remote_path"), "/wpan/10001/1/lesson.mp4");
    }
    const QString kept = QString::fromStdString(s->road.drive().storedPath("/wpan/10001/1/lesson.mp4"));
    ASSERT_FALSE(sha256HexOf(exported).isEmpty());
    EXPECT_EQ(sha256HexOf(kept), sha256HexOf(exported)) << kept.toStdString();
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_TRUE(bar->uploadInfo()->isHidden());
    EXPECT_TRUE(IKsClound::getInstance()->isUploading(false)) << "nothing stays pending";

    editor->releaseMainWindow();
    editor->init(nullptr);
    KsActionGuard::setClock(KsActionGuard::Clock());
}
