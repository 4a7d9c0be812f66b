/*
 * Drives the media list's upload path end to end against the cloud object returned by
 * `fakeCloundInstance()`. The tests cover login, the folder request, naming the lesson, upload
 * progress, the lesson record, the QR code, failure endings, retry, title handling, the player's
 * upload button and renaming in the player. The `UploadRoad` fixture builds a temporary home that
 * holds one recorded clip and its database row. It then opens the real list, player and upload
 * dialog over that cloud object. Each test acts on the list or player, emits the cloud's signals
 * by hand, and reads back what the cloud object recorded and what the widgets show.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsModuleFileManager.h"
#include "KsAVPlayWidget.h"
#include "KsFileListWidget.h"
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"
#include "KsUploadButton.h"
#include "KsZebUploadWidget.h"
#include "MediaPlayer.h"
#include "PlayerSamples.h"
#include "ScopedEnv.h"
#include "ShareSupport.h"
#include "VideoOutputWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using Stage = KsZebUploadWidget::Stage;

// Matches the id column of the single row `writeTable` inserts, so the list, the player and the
// cloud signals all refer to the same recording.
const QString kIndex = QStringLiteral("1000");
const QString kUploadedLink = QStringLiteral("http://127.0.0.1:8080/weike/preview?id=7");

// The lesson's guid as the cloud expects it, computed here on its own.
QString expectedGuid(const QString &path, qint64 seconds)
{
    // If the file cannot be opened, `data` stays empty and only the 8-byte time stamp is hashed.
    QFile file(path);
    QByteArray data;
    // Reads at most 1048576 bytes, so a file smaller than that is hashed whole.
    if (file.open(QIODevice::ReadOnly))
        data = file.read(1024 * 1024);
    char stamp[8];
    // The seconds go in as 8 little-endian bytes after the file head, and the MD5 of the whole is
    // rendered as 32 lowercase hex digits.
    qToLittleEndian<qint64>(seconds, stamp);
    data.append(stamp, 8);
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// A private home with one recorded video "a.mp4" (3 s) in the recordings table, and the media
// list with the real player window and the real upload dialog over the stand-in cloud.
class UploadRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what the shared cloud object recorded in earlier tests, so counts such as
        // `bucketRequests().size() == 0` start from nothing.
        cloud().reset();
        ASSERT_TRUE(home.isValid());
        // The environment is redirected before the clip is copied and the file manager is created,
        // so anything they resolve from HOME or XDG_CONFIG_HOME during set-up lands in the
        // temporary directory.
        homeEnv = std::make_unique<ScopedEnv>("HOME", QFile::encodeName(home.path()));
        configEnv = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
        const QString recordings = home.path() + QStringLiteral("/Documents/Corvisa/TavoZeb");
        video = recordings + QStringLiteral("/a.mp4");
        ASSERT_TRUE(PlayerSamples::copyClip(video));
        ASSERT_NO_FATAL_FAILURE(writeTable(recordings));

        // The factories must be installed before the list is built and switched to videos, because
        // the player is fetched from the list right after.
        KsFileListWidget::setPlayerFactory(&KsAVPlayWidget::createForFileList);
        KsFileListWidget::setUploadDialogFactory(
            [](QWidget *parent, double scale) { return KsZebUploadWidget::createForFileList(parent, scale); });
        manager = IKsModuleFileManager::getInstance();
        manager->init();
        list = std::make_unique<KsFileListWidget>();
        list->setIKsModuleFileManager(manager);
        // Switching to the video tab is what loads the table row. The assertion below fails the
        // set-up if the row was not found under the temporary home.
        list->on_m_pbVideo_clicked();
        list->show();
        ASSERT_EQ(list->videoList()->count(), 1);
        list->videoList()->setCurrentRow(0);
        // The player is used through its concrete type in every test, so a player of another type
        // stops the test here.
        player = dynamic_cast<KsAVPlayWidget *>(list->player());
        ASSERT_TRUE(player);
    }
    void TearDown() override
    {
        // The list is destroyed while the factories and environment it was built with are still in
        // place. Only then are the factories cleared and the environment objects released.
        list.reset();
        KsFileListWidget::setPlayerFactory(nullptr);
        KsFileListWidget::setUploadDialogFactory(nullptr);
        configEnv.reset();
        homeEnv.reset();
    }

    // Writes one row (id 1000, the clip path, duration 3000) into `ZebData.db`. The record test
    // later expects this duration to appear as "3" in the lesson record.
    void writeTable(const QString &recordings)
    {
        const QString name = QStringLiteral("upload-road");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(recordings + QStringLiteral("/ZebData.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(QStringLiteral("create table if not exists ZebData(id integer primary key "
                                                  "autoincrement,path text,duration integer)")));
            query.prepare(QStringLiteral("insert into ZebData(id,path,duration) values(?,?,?)"));
            query.addBindValue(kIndex.toInt());
            query.addBindValue(video);
            query.addBindValue(3000);
            ASSERT_TRUE(query.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    static FakeClound &cloud() { return fakeCloundInstance(); }
    // Null until the list has created the upload dialog as its child.
    KsZebUploadWidget *dialog() const { return list->findChild<KsZebUploadWidget *>(); }
    KsListItemWidget *row() const { return list->videoList()->rowWidget(list->videoList()->item(0)); }

    // Runs `trigger`, which leads the list into asking the lesson name; meanwhile plays the
    // user (types the name, presses start) and the cloud (answers the dialog's folder request).
    void answerNameDialog(const QString &name, const std::function<void()> &trigger)
    {
        // Only bucket requests made after this point count as the dialog's own. The first test has
        // already made one request through the login.
        const int requestsBefore = cloud().bucketRequests().size();
        bool typed = false;
        bool answered = false;
        // Timer slots run only while an event loop turns, so the driver acts inside any modal or
        // nested loop that `trigger` starts, and later during `qWaitFor`.
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            KsZebUploadWidget *d = dialog();
            if (!d || !d->isVisible())
                return;
            // Each flag lets its step happen once. The name is typed and start is pressed in the
            // Editing stage, then the dialog's folder request is answered with folder "F" once a
            // new request has been made.
            if (!typed && d->stage() == Stage::Editing) {
                d->nameEdit()->setText(name);
                QTest::mouseClick(d->startButton(), Qt::LeftButton);
                typed = true;
            } else if (!answered && d->stage() == Stage::WaitingBucket
                && cloud().bucketRequests().size() > requestsBefore) {
                answered = true;
                emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QStringLiteral("F")));
            }
        });
        driver.start();
        trigger();
        // Waits up to 5 s for the cloud object to record an upload. Stopping the driver afterwards
        // keeps it from acting in later steps of the test.
        const bool queued = QTest::qWaitFor([&] { return !cloud().uploads().isEmpty(); }, 5000);
        driver.stop();
        EXPECT_TRUE(queued) << "no upload was queued";
    }

    QTemporaryDir home;
    std::unique_ptr<ScopedEnv> homeEnv;
    std::unique_ptr<ScopedEnv> configEnv;
    QString video;
    IKsModuleFileManager *manager = nullptr;
    std::unique_ptr<KsFileListWidget> list;
    KsAVPlayWidget *player = nullptr;
};

TEST_F(UploadRoad, LoginFolderNameUploadProgressRecordAndQrCode)
{
    // The player shows the same file, so the progress must reach it too.
    player->playFile(kIndex, video);
    // Playing and stopping leaves the player showing this file, so the upload signals for index
    // 1000 reach its button as well.
    player->stop();

    // Not logged in: the login window, and nothing else yet.
    list->onUploadClicked();
    EXPECT_EQ(cloud().count("showLogin"), 1);
    EXPECT_EQ(cloud().bucketRequests().size(), 0);

    // The login in that window leads to the folder request (once, though the panel reports
    // the login twice); its answer to the name dialog and the upload.
    cloud().notifyLoginWindow(true);
    cloud().loggedIn = true;
    emit cloud().sgnlLoginStateChanged(true);
    cloud().notifyLoginWindow(false);
    emit cloud().sgnlUserLoginResult(true, QString(), QStringLiteral("teacher"));
    EXPECT_EQ(cloud().bucketRequests().size(), 1);
    ASSERT_NO_FATAL_FAILURE(answerNameDialog(QStringLiteral("Lesson 1.2"),
        [] { emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QStringLiteral("F"))); }));
    ASSERT_EQ(cloud().uploads().size(), 1);
    // Upload entries map index to (local path, cloud path). The cloud path is the answered folder
    // "F" joined with the file name.
    EXPECT_EQ(cloud().uploads().first().value(kIndex), qMakePair(video, QStringLiteral("F/a.mp4")));
    EXPECT_EQ(cloud().bucketRequests().size(), 2) << "the dialog asks for the folder before it hands the name on";

    // Progress reaches the row and the player window.
    FakeClound &panel = cloud();
    IKsClound::FileInfo info;
    info.index = kIndex;
    // Start and progress are emitted directly, and each check reads the state both the row and the
    // player's upload button show.
    emit panel.sgnlUploadStart(kIndex, true, info);
    EXPECT_TRUE(row()->isUploading());
    EXPECT_FALSE(player->getFileOptWidget()->pbUpload->isIdle());
    emit panel.sgnlUploadProgress(kIndex, 50);
    EXPECT_EQ(row()->progressBar()->value(), 50);
    EXPECT_EQ(player->getFileOptWidget()->pbUpload->progress(), 50);

    // The guid takes its seconds at the moment the finish is handled, so every second from
    // `before` to `after` (usually one or two values) is an accepted candidate.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    emit panel.sgnlUploadFinished(kIndex, true);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_FALSE(row()->isUploading());
    EXPECT_TRUE(player->getFileOptWidget()->pbUpload->isIdle());

    // The lesson record.
    ASSERT_EQ(cloud().weikeRecords().size(), 1);
    const QMap<QString, QString> record = cloud().weikeRecords().first();
    EXPECT_EQ(record.value("name"), QStringLiteral("Lesson 1.2"));
    // Besides the typed name, the record carries source "1", the file's byte size, the duration in
    // whole seconds (3000 in the table gives "3") and the cloud path.
    EXPECT_EQ(record.value("source"), QStringLiteral("1"));
    EXPECT_EQ(record.value("file_size"), QString::number(QFileInfo(video).size()));
    EXPECT_EQ(record.value("duration"), QStringLiteral("3"));
    EXPECT_EQ(record.value("url"), QStringLiteral("F/a.mp4"));
    QStringList guids;
    for (qint64 t = before; t <= after; ++t)
        guids << expectedGuid(video, t);
    EXPECT_TRUE(guids.contains(record.value("guid"))) << record.value("guid").toStdString();

    // Its preview link becomes the QR code and goes to the clipboard.
    emit panel.sigCreateWeikeResult(ShareSupport::recordAnswer(kUploadedLink));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->stage(), Stage::Shared);
    EXPECT_TRUE(dialog()->sharePage()->isVisible());
    EXPECT_EQ(dialog()->lessonLabel()->text(), QStringLiteral("Lesson 1.2"));
    EXPECT_EQ(QApplication::clipboard()->text(), kUploadedLink);
    EXPECT_EQ(ShareSupport::decodeQr(
                  dialog()->qrLabel()->pixmap(Qt::ReturnByValue).toImage(), QStringLiteral("road_qrcode.png")),
        kUploadedLink);
}

// Declared ahead because `FailureCase::end` takes a reference to this fixture before it is
// defined.
class UploadRoadFailure;

// How a started upload of the list's row comes to an end without success.
struct FailureCase
{
    const char *name;
    // Ends the upload after it has started and reached 30 percent, either by emitting a cloud
    // signal or by acting on the row.
    std::function<void(UploadRoadFailure &)> end;
    bool dialogTold; // the panel reports it, so the dialog hears it too
    // Compared only when `dialogTold` is set, so the cancel case leaves it empty.
    const char *reason = ""; // what the dialog then says
};

// Lets gtest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadRoadFailure : public UploadRoad, public ::testing::WithParamInterface<FailureCase>
{
public:
    // Public so that the `end` lambdas, which live outside the class, can reach the protected
    // `row()`.
    KsListItemWidget *uploadingRow() const { return row(); }
};

TEST_P(UploadRoadFailure, PostsNoRecordLeavesTheDialogEditableAndShowsNoLink)
{
    const FailureCase c = GetParam();
    // Clearing the clipboard first means the check at the end cannot pass or fail on a link left
    // by an earlier test.
    QApplication::clipboard()->clear();
    // The player shows the same file: it hears the end too.
    player->playFile(kIndex, video);
    player->stop();
    cloud().loggedIn = true;
    // The user is already logged in, so clicking upload leads straight to the folder request and
    // the name dialog.
    ASSERT_NO_FATAL_FAILURE(answerNameDialog(QStringLiteral("Lesson"), [this] { list->onUploadClicked(); }));
    ASSERT_EQ(cloud().uploads().size(), 1);
    EXPECT_EQ(cloud().uploads().first().value(kIndex).second, QStringLiteral("F/a.mp4"));

    FakeClound &panel = cloud();
    emit panel.sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    emit panel.sgnlUploadProgress(kIndex, 30);
    ASSERT_TRUE(row()->isUploading());
    ASSERT_FALSE(player->getFileOptWidget()->pbUpload->isIdle());
    c.end(*this);

    EXPECT_TRUE(cloud().weikeRecords().isEmpty()) << c.name;
    EXPECT_FALSE(row()->isUploading()) << c.name;
    EXPECT_TRUE(player->getFileOptWidget()->pbUpload->isIdle()) << c.name;
    // Only endings the panel reports are required to put the dialog back to Editing, with the
    // reason shown, the start button relabelled and the name editable again.
    if (c.dialogTold) {
        EXPECT_EQ(dialog()->stage(), Stage::Editing) << c.name;
        EXPECT_EQ(dialog()->errorLabel()->text(), QLatin1String(c.reason)) << c.name;
        EXPECT_EQ(dialog()->startButton()->text(), QStringLiteral("ID_START_UPLOAD")) << c.name;
        EXPECT_FALSE(dialog()->nameEdit()->isReadOnly()) << c.name;
    }

    // Whatever answer the cloud gives, no share link appears.
    emit panel.sigCreateWeikeResult(ShareSupport::recordAnswer(kUploadedLink));
    EXPECT_FALSE(dialog()->sharePage()->isVisible()) << c.name;
    EXPECT_NE(QApplication::clipboard()->text(), kUploadedLink) << c.name;
    EXPECT_TRUE(dialog()->shareLink().isEmpty()) << c.name;
}

// The case names contain spaces, which gtest does not allow in test names, so each instance is
// named by its index ("case0", "case1", "case2").
INSTANTIATE_TEST_SUITE_P(Endings, UploadRoadFailure,
    ::testing::Values(FailureCase { "transfer ended badly",
                          [](UploadRoadFailure &) { emit fakeCloundInstance().sgnlUploadFinished(kIndex, false); },
                          true, "ID_UPLOAD_ERROR_CLOUD" },
        FailureCase { "transfer error", [](UploadRoadFailure &) { emit fakeCloundInstance().sgnlError(kIndex, 3); },
            true, "ID_NET_UPLOAD_ERROR" },
        FailureCase { "cancelled from the row",
            [](UploadRoadFailure &road) { road.uploadingRow()->cancelButton()->click(); }, false }),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return "case" + std::to_string(info.index); });

// A start pressed again in the dialog after its upload failed sends the same file again, with
// the name typed then; the panel is told to forget the failed transfer first.
TEST_F(UploadRoad, StartAgainInTheDialogAfterAFailureSendsTheFileAgain)
{
    cloud().loggedIn = true;
    ASSERT_NO_FATAL_FAILURE(answerNameDialog(QStringLiteral("First"), [this] { list->onUploadClicked(); }));
    ASSERT_EQ(cloud().uploads().size(), 1);
    emit cloud().sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    // After an error, the dialog returns to Editing and the cloud object records a cancel of
    // (1000, true).
    emit cloud().sgnlError(kIndex, 3);
    ASSERT_EQ(dialog()->stage(), Stage::Editing);
    EXPECT_TRUE(cloud().cancels().contains(qMakePair(kIndex, true)));

    dialog()->nameEdit()->setText(QStringLiteral("Second try"));
    // The start click goes through the folder request again, this time answered with "G", so the
    // second upload's cloud path shows that the new answer was used.
    QTest::mouseClick(dialog()->startButton(), Qt::LeftButton);
    ASSERT_EQ(dialog()->stage(), Stage::WaitingBucket);
    emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QStringLiteral("G")));
    ASSERT_TRUE(QTest::qWaitFor([] { return cloud().uploads().size() == 2; }, 5000)) << "the start sent nothing";
    EXPECT_EQ(cloud().uploads().last().value(kIndex), qMakePair(video, QStringLiteral("G/a.mp4")));
    // The new send records false as its retry flag.
    EXPECT_EQ(cloud().uploadRetryFlags().last(), false);

    emit cloud().sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    EXPECT_TRUE(row()->isUploading());
    emit cloud().sgnlUploadFinished(kIndex, true);
    ASSERT_EQ(cloud().weikeRecords().size(), 1);
    EXPECT_EQ(cloud().weikeRecords().first().value("name"), QStringLiteral("Second try"));
    EXPECT_EQ(cloud().weikeRecords().first().value("url"), QStringLiteral("G/a.mp4"));
    // Only the successful second transfer produces a record, and it carries the name typed on the
    // retry.
    EXPECT_EQ(dialog()->stage(), Stage::Uploaded);
}

struct TitleCase
{
    const char *typed;
    const char *sent;
};

void PrintTo(const TitleCase &c, std::ostream *os)
{
    *os << c.typed;
}

// Runs the whole upload once for each typed title in `Titles`.
class UploadRoadTitle : public UploadRoad, public ::testing::WithParamInterface<TitleCase>
{
};

// The lesson record carries the typed title whole; only a typed ".mp4" at its end is left out.
TEST_P(UploadRoadTitle, LessonRecordKeepsTheTypedTitle)
{
    const QString typed = QString::fromUtf8(GetParam().typed);
    cloud().loggedIn = true;
    ASSERT_NO_FATAL_FAILURE(answerNameDialog(typed, [this] { list->onUploadClicked(); }));
    emit cloud().sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    emit cloud().sgnlUploadFinished(kIndex, true);
    ASSERT_EQ(cloud().weikeRecords().size(), 1);
    // The record's name follows the table below. A trailing ".mp4", in any letter case, is dropped
    // unless it is the whole title. Spaces, slashes, backslashes and non-Latin text are kept.
    EXPECT_EQ(cloud().weikeRecords().first().value("name"), QString::fromUtf8(GetParam().sent));
    emit cloud().sigCreateWeikeResult(ShareSupport::recordAnswer(kUploadedLink));
    // The share page's label always shows the title exactly as typed, even when the record dropped
    // ".mp4".
    EXPECT_EQ(dialog()->lessonLabel()->text(), typed);
}

// Named by index, since several titles contain characters gtest rejects in test names.
INSTANTIATE_TEST_SUITE_P(Titles, UploadRoadTitle,
    ::testing::Values(TitleCase { "Ch. 3 fractions", "Ch. 3 fractions" },
        TitleCase { "Maths/Physics week 2", "Maths/Physics week 2" },
        TitleCase { "Lesson 3.2 review.mp4", "Lesson 3.2 review" }, TitleCase { "Review.MP4", "Review" },
        TitleCase { "notes.mp4.txt", "notes.mp4.txt" }, TitleCase { ".mp4", ".mp4" },
        TitleCase { "  two  spaces  ", "  two  spaces  " }, TitleCase { "C:\\work\\a.b", "C:\\work\\a.b" },
        TitleCase { "勾股定理 第1.5节", "勾股定理 第1.5节" }, TitleCase { "分数 🍕 day.1", "分数 🍕 day.1" }),
    [](const ::testing::TestParamInfo<TitleCase> &info) { return "case" + std::to_string(info.index); });

TEST_F(UploadRoad, PlayerUploadShowsItsProgressAndASecondClickCancels)
{
    cloud().loggedIn = true;
    player->playFile(kIndex, video);
    player->stop();
    KsUploadButton *upload = player->getFileOptWidget()->pbUpload;
    // Here the name dialog is opened from the player's upload button instead of the list.
    ASSERT_NO_FATAL_FAILURE(answerNameDialog(QStringLiteral("Lesson"), [upload] { upload->click(); }));
    ASSERT_EQ(cloud().uploads().size(), 1);
    // The local path recorded for an upload from the player is in native separators; the list's
    // upload records it as given.
    EXPECT_EQ(
        cloud().uploads().first().value(kIndex), qMakePair(QDir::toNativeSeparators(video), QStringLiteral("F/a.mp4")));
    // The player's upload also records this action name with the cloud object.
    EXPECT_TRUE(cloud().actionNames().contains(QStringLiteral("id_videoplay_upload_number")));

    // The player receives the progress and passes it on to the list's row.
    emit cloud().sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    emit cloud().sgnlUploadProgress(kIndex, 40);
    EXPECT_FALSE(upload->isIdle());
    EXPECT_EQ(upload->progress(), 40);
    // Renaming in the player is disabled while its file uploads and is enabled again once the
    // upload is cancelled.
    EXPECT_FALSE(player->renameButton()->isEnabled());
    EXPECT_TRUE(row()->isUploading());
    EXPECT_EQ(row()->progressBar()->value(), 40);

    // A second click cancels: the row and the button are idle again and the panel is told.
    upload->click();
    EXPECT_TRUE(upload->isIdle());
    EXPECT_TRUE(player->renameButton()->isEnabled());
    EXPECT_FALSE(row()->isUploading());
    // Exactly one cancel is sent, so the row and the button idling must not add a second one.
    EXPECT_EQ(cloud().cancels(), (QList<QPair<QString, bool>> { qMakePair(kIndex, true) }));
}

TEST_F(UploadRoad, RenameInThePlayerAdoptsThePathTheFileManagerGives)
{
    player->playFile(kIndex, video);
    // Waits up to 15 s for playback, so the rename below happens while the file is in use by the
    // player.
    ASSERT_TRUE(QTest::qWaitFor([this] { return player->mediaPlayer()->state() == MediaPlayer::PlayingState; }, 15000));
    player->fileNameEdit()->setText(QStringLiteral("b.mp4"));
    // Emits the `editingFinished` signal by name, the same path a user's Enter would take.
    QMetaObject::invokeMethod(player->fileNameEdit(), "editingFinished");
    const QString renamed = QFileInfo(video).absolutePath() + QStringLiteral("/b.mp4");
    EXPECT_TRUE(QFileInfo::exists(renamed));
    // The player keeps the path in native separators, while the row keeps the path as built here.
    EXPECT_EQ(player->filePath(), QDir::toNativeSeparators(renamed));
    EXPECT_EQ(row()->filePath(), renamed);

    // A name the file manager refuses (another suffix) leaves the player on the real file.
    player->fileNameEdit()->setText(QStringLiteral("c.mkv"));
    QMetaObject::invokeMethod(player->fileNameEdit(), "editingFinished");
    EXPECT_EQ(player->filePath(), QDir::toNativeSeparators(renamed));
    EXPECT_EQ(player->fileNameEdit()->text(), QStringLiteral("b.mp4"));
}

} // namespace
