// The media list's upload road over the real cloud panel (libKsClound.so), its network centre
// and request plug-in, against the fake cloud keeping the uploads: login through the store,
// the folder, the lesson's name, the upload itself, the lesson record and its QR code, whose
// link must serve the very bytes that were uploaded.

#include "FailOnConnectWarnings.h"
#include "IKsClound.h"
#include "IKsModuleFileManager.h"
#include "KsAVPlayWidget.h"
#include "KsFileListWidget.h"
#include "KsFileOptWidget.h"
#include "KsListWidget.h"
#include "KsUploadButton.h"
#include "KsZebUploadWidget.h"
#include "PanelOverFakeCloud.h"
#include "PlayerSamples.h"
#include "ShareSupport.h"

#include <httplib.h>

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Stage = KsZebUploadWidget::Stage;

const QString kIndex = QStringLiteral("2000");

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process's one panel over the fake cloud, started once, and the program's translations.
class CloudRoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s = new Shared;
        ASSERT_TRUE(s->texts.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
        QCoreApplication::installTranslator(&s->texts);
        ASSERT_TRUE(s->road.start());
    }

    static void TearDownTestSuite()
    {
        QCoreApplication::removeTranslator(&s->texts);
        delete s;
        s = nullptr;
    }

    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        const QString recordings = s->road.home() + QStringLiteral("/Documents/Corvisa/TavoZeb");
        video = recordings + QStringLiteral("/a.mp4");
        QFile::remove(video); // the suite's home is shared: a fresh copy for each test
        ASSERT_TRUE(PlayerSamples::copyClip(video));
        ASSERT_NO_FATAL_FAILURE(writeTable(recordings));
        KsFileListWidget::setPlayerFactory(&KsAVPlayWidget::createForFileList);
        KsFileListWidget::setUploadDialogFactory(
            [](QWidget *parent, double scale) { return KsZebUploadWidget::createForFileList(parent, scale); });
        IKsModuleFileManager *manager = IKsModuleFileManager::getInstance();
        manager->init();
        list = std::make_unique<KsFileListWidget>();
        list->setIKsModuleFileManager(manager);
        list->on_m_pbVideo_clicked();
        list->show();
        ASSERT_EQ(list->videoList()->count(), 1);
        list->videoList()->setCurrentRow(0);
    }

    void TearDown() override
    {
        list.reset();
        KsFileListWidget::setPlayerFactory(nullptr);
        KsFileListWidget::setUploadDialogFactory(nullptr);
    }

    void writeTable(const QString &recordings)
    {
        const QString name = QStringLiteral("cloud-road");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(recordings + QStringLiteral("/ZebData.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("create table if not exists ZebData(id integer primary key "
                                                  "autoincrement,path text,duration integer)")));
            query.prepare(QStringLiteral("insert or replace into ZebData(id,path,duration) values(?,?,?)"));
            query.addBindValue(kIndex.toInt());
            query.addBindValue(video);
            query.addBindValue(3000);
            ASSERT_TRUE(query.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    KsZebUploadWidget *dialog() const { return list->findChild<KsZebUploadWidget *>(); }

    std::vector<fakecloud::RecordedRequest> requestsTo(const std::string &path) const
    {
        return s->road.requestsTo(path);
    }

    // The user: names the lesson whenever the dialog waits for a name, and presses start.
    struct UserAtTheDialog
    {
        explicit UserAtTheDialog(CloudRoad &road)
        {
            timer.setInterval(10);
            QObject::connect(&timer, &QTimer::timeout, [this, &road] {
                KsZebUploadWidget *d = road.dialog();
                if (!name.isEmpty() && d && d->isVisible() && d->stage() == Stage::Editing) {
                    d->nameEdit()->setText(name);
                    name.clear();
                    QTest::mouseClick(d->startButton(), Qt::LeftButton);
                }
            });
            timer.start();
        }
        QString name;
        QTimer timer;
    };

    enum class Cut { Transfer, Registration };

    // The cloud takes the next request to path and does not answer it. Set before the click that
    // starts the upload: the click waits for the name in an event loop, where the user presses
    // start and the transfer may reach the cloud before the click returns; a route set after
    // that would leave the request with the drive's answer.
    void holdNext(const char *method, const char *path)
    {
        fakecloud::Route hold;
        hold.silent = true;
        s->road.cloud().setRoute(method, path, hold);
        s->road.cloud().clearRequests();
        QFile::remove(keptPath());
    }

    // The held request arrives and the cloud goes away before answering it: the dialog tells why,
    // nothing stays pending, and the cloud comes back at the same address with the drive.
    void cutHeld(const char *step, const std::string &path, Cut cut)
    {
        QObject *panel = IKsClound::getInstance()->getObject();
        QSignalSpy errors(panel, SIGNAL(sgnlError(QString, int)));
        QSignalSpy finished(panel, SIGNAL(sgnlUploadFinished(QString, bool)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo(path).empty(); }, 60000))
            << step << ": nothing reached " << path;
        ASSERT_EQ(requestsTo(path).front().status, 0) << step << ": " << path << " was answered before the cut";
        s->road.cloud().stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog()->stage() == Stage::Editing; }, 60000))
            << step << ": the failure never reached the dialog";
        if (cut == Cut::Transfer) {
            ASSERT_GE(errors.count(), 1) << step;
            EXPECT_EQ(errors.first().at(0).toString(), kIndex) << step;
        } else {
            ASSERT_EQ(finished.count(), 1) << step;
            EXPECT_EQ(finished.first().at(0).toString(), kIndex) << step;
            EXPECT_FALSE(finished.first().at(1).toBool()) << step;
        }
        const char *reason = cut == Cut::Transfer ? "ID_NET_UPLOAD_ERROR" : "ID_UPLOAD_ERROR_CLOUD";
        EXPECT_EQ(dialog()->errorLabel()->text(), QCoreApplication::translate("QObject", reason)) << step;
        EXPECT_EQ(dialog()->startButton()->text(), QCoreApplication::translate("QObject", "ID_START_UPLOAD")) << step;
        // The dead upload's estimate is stopped: no progress for it any more.
        QSignalSpy progress(panel, SIGNAL(sgnlUploadProgress(QString, int)));
        QTest::qWait(2500);
        EXPECT_EQ(progress.count(), 0) << step << ": the estimate of the failed upload still runs";
        EXPECT_TRUE(IKsClound::getInstance()->isUploading(false))
            << step << ": the failed upload is still counted as pending";
        // Back at the same address, with the drive keeping uploads again.
        s->road.reinstallDrive();
        ASSERT_TRUE(s->road.cloud().start()) << step;
    }

    void expectArrivedWhole(const char *step, const QString &lesson)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog()->stage() == Stage::Shared; }, 60000))
            << step
            << ": the retry did not reach the share page; error: " << dialog()->errorLabel()->text().toStdString();
        const QByteArray recorded = fileBytes(video);
        ASSERT_FALSE(recorded.isEmpty()) << step;
        EXPECT_EQ(sha256(fileBytes(keptPath())), sha256(recorded)) << step;
        const auto lessons = requestsTo("/api/weike/create");
        ASSERT_EQ(lessons.size(), 1u) << step;
        EXPECT_EQ(QString::fromStdString(lessons[0].field("name")), lesson) << step;
        EXPECT_TRUE(IKsClound::getInstance()->isUploading(false)) << step << ": nothing may stay pending";
    }

    static QString keptPath() { return QString::fromStdString(s->road.drive().storedPath("/wpan/10001/1/a.mp4")); }

    struct Shared
    {
        QTranslator texts; // the program's, so the kept picture shows what a user sees
        PanelOverFakeCloud road;
    };
    static Shared *s;

    QString video;
    std::unique_ptr<KsFileListWidget> list;
};

CloudRoad::Shared *CloudRoad::s = nullptr;

TEST_F(CloudRoad, LoginFolderNameUploadAndLessonWhoseQrCodeServesTheUpload)
{
    ASSERT_FALSE(IKsClound::getInstance()->checkLoginStatus());
    QApplication::clipboard()->clear();

    // The user: types the lesson's name once the dialog asks for it, and presses start.
    bool typed = false;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        KsZebUploadWidget *d = dialog();
        if (!typed && d && d->isVisible() && d->stage() == Stage::Editing) {
            d->nameEdit()->setText(QStringLiteral("Road lesson 1.2"));
            QTest::mouseClick(d->startButton(), Qt::LeftButton);
            typed = true;
        }
    });
    user.start();
    // Not logged in: the store's login window logs the scripted user in, then the folder, the
    // name, the upload and the record follow without another click.
    list->onUploadClicked();
    const bool shared = QTest::qWaitFor([&] { return dialog() && dialog()->stage() == Stage::Shared; }, 60000);
    user.stop();
    ASSERT_TRUE(typed) << "the name was never asked";
    ASSERT_TRUE(shared) << "no share link; requests: " << s->road.cloud().requests().size();
    EXPECT_TRUE(IKsClound::getInstance()->checkLoginStatus());

    // The cloud's copy is the recording, byte for byte, where the bucket answer put it.
    const QByteArray recorded = fileBytes(video);
    ASSERT_FALSE(recorded.isEmpty());
    const QString kept = QString::fromStdString(s->road.drive().storedPath("/wpan/10001/1/a.mp4"));
    EXPECT_EQ(sha256(fileBytes(kept)), sha256(recorded)) << kept.toStdString();
    const auto puts = requestsTo("/api/pan/upload");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_TRUE(puts[0].authOk);
    EXPECT_EQ(puts[0].field("bucket"), "local");

    // One lesson record, of that upload and the typed name, whole.
    const auto lessons = requestsTo("/api/weike/create");
    ASSERT_EQ(lessons.size(), 1u);
    EXPECT_TRUE(lessons[0].authOk);
    EXPECT_EQ(lessons[0].field("url"), "/wpan/10001/1/a.mp4");
    EXPECT_EQ(lessons[0].field("name"), "Road lesson 1.2");
    EXPECT_EQ(lessons[0].field("uid"), "10001");
    EXPECT_EQ(lessons[0].field("file_size"), std::to_string(recorded.size()));
    EXPECT_EQ(lessons[0].field("duration"), "3");

    // The share page: its QR code, read by zbarimg, is the link on the clipboard, and that link
    // on this machine's fake cloud serves the uploaded bytes.
    KsZebUploadWidget *d = dialog();
    EXPECT_TRUE(d->sharePage()->isVisible());
    EXPECT_EQ(d->lessonLabel()->text(), QStringLiteral("Road lesson 1.2"));
    ASSERT_TRUE(d->grab().save(QStringLiteral("cloud_road_share_page.png")));
    const QString link = ShareSupport::decodeQr(
        d->qrLabel()->pixmap(Qt::ReturnByValue).toImage(), QStringLiteral("cloud_road_qrcode.png"));
    ASSERT_FALSE(link.isEmpty()) << "zbarimg read nothing";
    EXPECT_EQ(link, d->shareLink());
    EXPECT_EQ(QApplication::clipboard()->text(), link);
    const QUrl url(link);
    ASSERT_EQ(url.host(), QStringLiteral("127.0.0.1")) << link.toStdString();
    ASSERT_EQ(url.port(), s->road.cloud().port()) << link.toStdString();
    httplib::Client browser("127.0.0.1", url.port());
    auto page = browser.Get(url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString().c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(sha256(QByteArray::fromStdString(page->body)), sha256(recorded));
}

// The cloud goes away while a lesson is being uploaded and comes back: the failed upload is
// ended (its estimate stops) and the same file goes again, from the dialog's start button and
// later from the media list, each time arriving whole.
TEST_F(CloudRoad, UploadCutByTheCloudGoingAwayIsRetriedFromTheDialogAndFromTheList)
{
    UserAtTheDialog user(*this);

    // First attempt from the list; the retry from the dialog's start button.
    user.name = QStringLiteral("Retry lesson 1");
    holdNext("PUT", "/api/pan/upload");
    list->fileOptWidget()->pbUpload->click();
    ASSERT_NO_FATAL_FAILURE(cutHeld("dialog", "/api/pan/upload", Cut::Transfer));
    s->road.cloud().clearRequests();
    user.name = QStringLiteral("Retry lesson 1");
    ASSERT_NO_FATAL_FAILURE(expectArrivedWhole("dialog", QStringLiteral("Retry lesson 1")));

    // Once more cut; the user closes the dialog and starts again from the list.
    QTest::mouseClick(dialog()->findChild<QPushButton *>("btnclose"), Qt::LeftButton);
    user.name = QStringLiteral("Retry lesson 2");
    list->videoList()->setCurrentRow(0);
    holdNext("PUT", "/api/pan/upload");
    list->fileOptWidget()->pbUpload->click();
    ASSERT_NO_FATAL_FAILURE(cutHeld("list", "/api/pan/upload", Cut::Transfer));
    QTest::mouseClick(dialog()->findChild<QPushButton *>("btnclose"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->fileOptWidget()->pbUpload->isEnabled(); }, 15000));
    s->road.cloud().clearRequests();
    user.name = QStringLiteral("Retry lesson 2");
    list->fileOptWidget()->pbUpload->click();
    ASSERT_NO_FATAL_FAILURE(expectArrivedWhole("list", QStringLiteral("Retry lesson 2")));
}

// The file arrives whole but the cloud goes away before it takes it into the drive: the user is
// told that the upload did not complete, no lesson is made of it, and the start button sends it
// again once the cloud is back.
TEST_F(CloudRoad, RegistrationCutByTheCloudGoingAwayIsToldAndRetriedFromTheDialog)
{
    UserAtTheDialog user(*this);
    user.name = QStringLiteral("Kept lesson");
    // "*" as the drive sets it: a "POST" hold would outrank the drive's route once it is back.
    holdNext("*", "/api/pan/createfile");
    list->fileOptWidget()->pbUpload->click();
    ASSERT_NO_FATAL_FAILURE(cutHeld("registration", "/api/pan/createfile", Cut::Registration));
    EXPECT_TRUE(requestsTo("/api/weike/create").empty()) << "a lesson was made of an upload the drive never took";
    EXPECT_FALSE(dialog()->sharePage()->isVisible());
    EXPECT_TRUE(list->fileOptWidget()->pbUpload->isEnabled()) << "the file cannot be sent again from the list";
    ASSERT_TRUE(dialog()->grab().save(QStringLiteral("cloud_road_registration_cut.png")));

    s->road.cloud().clearRequests();
    user.name = QStringLiteral("Kept lesson");
    ASSERT_NO_FATAL_FAILURE(expectArrivedWhole("registration", QStringLiteral("Kept lesson")));
}

} // namespace
