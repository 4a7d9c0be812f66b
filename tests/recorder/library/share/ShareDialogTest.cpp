/*
 * Drives the share dialog KsZebUploadWidget through its stages against a fake cloud whose signals
 * the tests emit by hand. Each test starts from a reset fake, a shown dialog and a clipboard
 * holding a known text, and a spy plus a lambda record each name the dialog hands on through
 * sglStartUpload. A start press first asks for a folder. Only the folder answer lets the name
 * leave. Upload signals keyed by an index then move the dialog to uploading, or back to editing
 * with an error key. showShareLink after a finished upload shows the link and copies it.
 * Parameterised suites cover the folder and upload failures.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsWarningWidget.h"
#include "KsZebUploadWidget.h"
#include "ShareSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Stage = KsZebUploadWidget::Stage;

// The record answer's link, compared with the clipboard and with what zbarimg reads back from the
// QR code.
const QString kSharedLink = QStringLiteral("http://127.0.0.1:8080/weike/preview?id=42");

class ShareDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake is reached through a function returning a reference rather than owned by the
        // fixture, so it is reset before each new dialog connects to it.
        cloud().reset();
        // A known text lets each test tell whether the dialog put the link on the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        dialog = std::make_unique<KsZebUploadWidget>(nullptr, 1.0);
        // The spy counts emissions, while the lambda connected next keeps the names themselves.
        started = std::make_unique<QSignalSpy>(dialog.get(), &KsZebUploadWidget::sglStartUpload);
        QObject::connect(dialog.get(), &KsZebUploadWidget::sglStartUpload, [this](QString &name) { handedOn << name; });
    }
    void TearDown() override
    {
        // The spy goes before the dialog it watches.
        started.reset();
        dialog.reset();
    }
    static FakeClound &cloud() { return fakeCloundInstance(); }

    // The user names the lesson and presses start; the cloud gives the folder.
    void startWithFolder(const QString &name)
    {
        dialog->resetAndShow();
        dialog->nameEdit()->setText(name);
        QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
        // A non-empty folder lets the start go on; the helper then waits on the spy instead of
        // checking the count at once.
        emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QStringLiteral("F")));
        // A failed ASSERT in a void helper only returns from the helper, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitFor([this] { return started->count() == 1; }, 5000));
    }
    // The state after a refused or failed start: name page shown, name editable, start button
    // reset, and the given key in the error label (empty when there is no error).
    void expectEditableWith(const QString &errorKey)
    {
        EXPECT_EQ(dialog->stage(), Stage::Editing);
        EXPECT_TRUE(dialog->namePage()->isVisible());
        EXPECT_FALSE(dialog->sharePage()->isVisible());
        EXPECT_FALSE(dialog->nameEdit()->isReadOnly());
        EXPECT_EQ(dialog->startButton()->text(), QStringLiteral("ID_START_UPLOAD"));
        EXPECT_EQ(dialog->errorLabel()->text(), errorKey);
    }

    std::unique_ptr<KsZebUploadWidget> dialog;
    std::unique_ptr<QSignalSpy> started;
    QStringList handedOn;
};

TEST_F(ShareDialog, EmptyNameShowsTheErrorAndAsksNothing)
{
    dialog->resetAndShow();
    // The default name is the current time to the minute, in a fixed pattern of four, two, two,
    // two and two digits; the actual text is printed on a mismatch.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^\\d{4}年\\d{2}月\\d{2}日\\d{2}时\\d{2}分$"))
                    .match(dialog->nameEdit()->text())
                    .hasMatch())
        << dialog->nameEdit()->text().toStdString();
    dialog->nameEdit()->clear();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    // The empty name is flagged on a dynamic property, and no folder request is sent.
    EXPECT_TRUE(dialog->nameEdit()->property("nameError").toBool());
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("ID_NAME_NULL"));
    EXPECT_EQ(cloud().bucketRequests().size(), 0);
    EXPECT_EQ(dialog->stage(), Stage::Editing);

    // Typing one character clears both the flag and the error text.
    QTest::keyClicks(dialog->nameEdit(), QStringLiteral("L"));
    EXPECT_FALSE(dialog->nameEdit()->property("nameError").toBool());
    EXPECT_TRUE(dialog->errorLabel()->text().isEmpty());
}

TEST_F(ShareDialog, StartAsksTheFolderFirstAndHandsTheNameOnAfterIt)
{
    dialog->resetAndShow();
    dialog->nameEdit()->setText(QStringLiteral("Lesson 1.2"));
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    // The press only asks for the folder; the name is locked and the button shows the uploading
    // key until the answer comes.
    EXPECT_EQ(dialog->stage(), Stage::WaitingBucket);
    EXPECT_EQ(dialog->startButton()->text(), QStringLiteral("ID_UPLOADING..."));
    EXPECT_TRUE(dialog->nameEdit()->isReadOnly());
    EXPECT_EQ(cloud().bucketRequests().size(), 1);
    // A second press while the start runs asks nothing more.
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    EXPECT_EQ(cloud().bucketRequests().size(), 1);
    // A short spin of the event loop gives any queued emission the chance to arrive before
    // checking that none came.
    QTest::qWait(20);
    EXPECT_EQ(started->count(), 0) << "no name may leave before the folder is known";

    emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QStringLiteral("F")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return started->count() == 1; }, 5000));
    EXPECT_EQ(handedOn, QStringList { "Lesson 1.2" });
    EXPECT_EQ(dialog->stage(), Stage::Uploading);
}

// One way the folder request fails: an answer without upload_path, or no answer at all, which the
// shortened timeout turns into a failure.
struct BucketFailure
{
    const char *name;
    bool answer; // false: no answer comes at all
    const char *reason; // the key the dialog shows
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const BucketFailure &c, std::ostream *os)
{
    *os << c.name;
}

class ShareBucketFailure : public ShareDialog, public ::testing::WithParamInterface<BucketFailure>
{
};

TEST_P(ShareBucketFailure, DropsTheStartAndTellsTheUser)
{
    const BucketFailure c = GetParam();
    // Set before the press so the no-answer case times out well inside the 5000 ms wait below.
    dialog->setBucketTimeoutMs(50);
    dialog->resetAndShow();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    if (c.answer)
        emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QString()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->stage() == Stage::Editing; }, 5000)) << c.name;
    expectEditableWith(QLatin1String(c.reason));
    // An answer that comes too late starts nothing.
    emit cloud().sigBucketResult(ShareSupport::bucketAnswer(QStringLiteral("F")));
    QTest::qWait(20);
    EXPECT_EQ(started->count(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareBucketFailure,
    ::testing::Values(BucketFailure { "empty_folder", true, "ID_UPLOAD_ERROR_CLOUD" },
        BucketFailure { "no_answer", false, "ID_UPLOAD_ERROR_TIMEOUT" }),
    [](const ::testing::TestParamInfo<BucketFailure> &info) { return std::string(info.param.name); });

TEST_F(ShareDialog, StartWhileOfflineAsksNothingAndSaysWhy)
{
    // With the fake offline, the dialog refuses before asking for a folder.
    cloud().online = false;
    dialog->resetAndShow();
    QTest::mouseClick(dialog->startButton(), Qt::LeftButton);
    expectEditableWith(QStringLiteral("ID_UPLOAD_ERROR_OFFLINE"));
    EXPECT_TRUE(cloud().bucketRequests().isEmpty());
    EXPECT_EQ(started->count(), 0);
}

// Each case fails upload 9 in one way and names the error key expected. The two sgnlError cases
// differ only in the fake's online flag at the moment of the error, which decides between the
// network and offline reasons.
struct UploadFailure
{
    const char *name;
    std::function<void(FakeClound &)> fail;
    const char *reason; // the key the dialog shows
};

void PrintTo(const UploadFailure &c, std::ostream *os)
{
    *os << c.name;
}

class ShareUploadFailure : public ShareDialog, public ::testing::WithParamInterface<UploadFailure>
{
};

TEST_P(ShareUploadFailure, BackToTheNamePageAndNoLinkIsShown)
{
    ASSERT_NO_FATAL_FAILURE(startWithFolder(QStringLiteral("Lesson")));
    FakeClound &panel = cloud();
    // Index 9 becomes the upload the dialog follows; the finish for index 8 next must be ignored.
    emit panel.sgnlUploadStart(QStringLiteral("9"), true, IKsClound::FileInfo());
    // Another upload's end is not this one's.
    emit panel.sgnlUploadFinished(QStringLiteral("8"), false);
    EXPECT_EQ(dialog->stage(), Stage::Uploading);

    GetParam().fail(panel);
    expectEditableWith(QLatin1String(GetParam().reason));
    // A record answer that still comes (for the failed upload) shows nothing.
    dialog->showShareLink(kSharedLink);
    EXPECT_FALSE(dialog->sharePage()->isVisible());
    EXPECT_NE(QApplication::clipboard()->text(), kSharedLink);
}

// The case names become test names, so they keep to letters, digits and underscores as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Cases, ShareUploadFailure,
    ::testing::Values(UploadFailure { "finished_false", [](FakeClound &p) { emit p.sgnlUploadFinished("9", false); },
                          "ID_UPLOAD_ERROR_CLOUD" },
        UploadFailure { "error", [](FakeClound &p) { emit p.sgnlError("9", 3); }, "ID_NET_UPLOAD_ERROR" },
        UploadFailure { "error_offline",
            [](FakeClound &p) {
                p.online = false;
                emit p.sgnlError("9", 3);
            },
            "ID_UPLOAD_ERROR_OFFLINE" },
        UploadFailure { "start_false", [](FakeClound &p) { emit p.sgnlUploadStart("9", false, IKsClound::FileInfo()); },
            "ID_NET_UPLOAD_ERROR" }),
    [](const ::testing::TestParamInfo<UploadFailure> &info) { return std::string(info.param.name); });

TEST_F(ShareDialog, FinishedUploadShowsTheLinkAsAQrCodeAndCopiesIt)
{
    ASSERT_NO_FATAL_FAILURE(startWithFolder(QStringLiteral("Lesson 1.2")));
    emit cloud().sgnlUploadStart(QStringLiteral("9"), true, IKsClound::FileInfo());
    // Closing the dialog lets the upload go on; the share page brings it back.
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnclose"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    emit cloud().sgnlUploadFinished(QStringLiteral("9"), true);
    // Finishing and then getting the link brings the hidden dialog back at the Shared stage.
    dialog->showShareLink(kSharedLink);

    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->stage(), Stage::Shared);
    EXPECT_TRUE(dialog->sharePage()->isVisible());
    EXPECT_FALSE(dialog->namePage()->isVisible());
    EXPECT_EQ(dialog->lessonLabel()->text(), QStringLiteral("Lesson 1.2"));
    EXPECT_EQ(dialog->startButton()->text(), QStringLiteral("ID_START_UPLOAD"));
    EXPECT_EQ(QApplication::clipboard()->text(), kSharedLink);

    const QImage code = dialog->qrLabel()->pixmap(Qt::ReturnByValue).toImage();
    // The code is drawn at 160 by 160 pixels and must read back as the exact link.
    EXPECT_EQ(code.size(), QSize(160, 160));
    EXPECT_EQ(ShareSupport::decodeQr(code, QStringLiteral("share_qrcode.png")), kSharedLink);

    // Lets the dialog paint before it is grabbed into a screenshot in the working folder.
    QTest::qWait(50);
    EXPECT_TRUE(
        dialog->grab().toImage().save(QDir::current().filePath(QStringLiteral("screenshot_recorder_share.png"))));

    // Copy: the toast says so and the link is on the clipboard again.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    QSignalSpy copied(dialog.get(), &KsZebUploadWidget::sglCopyLink);
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    EXPECT_EQ(copied.count(), 1);
    EXPECT_EQ(QApplication::clipboard()->text(), kSharedLink);
    QPointer<KsWarningWidget> toast = dialog->findChild<KsWarningWidget *>();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->textLabel()->text(), QStringLiteral("ID_COPY_OK"));
    EXPECT_EQ(toast->size(), QSize(146, 60));
    EXPECT_TRUE(toast->timer()->isActive());
    EXPECT_GE(toast->timer()->interval(), 3000);
    QSignalSpy timedOut(toast.data(), &KsWarningWidget::sglRegisterSuccessTimeOut);
    // Called directly instead of waiting out the timer of three seconds or more; it emits the
    // timeout, and the QPointer turning null shows the toast was deleted.
    toast->handletimer();
    EXPECT_EQ(timedOut.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 5000)) << "the toast deletes itself when it closes";

    // The next upload begins on a fresh, editable name page.
    dialog->resetAndShow();
    expectEditableWith(QString());
}

} // namespace
