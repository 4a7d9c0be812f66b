// How an upload of the media list ends, when a login continues it, and where it may go.
#include "FileListFixture.h"
#include "KsFileOptWidget.h"
#include "KsUploadButton.h"
#include "LibraryTestSupport.h"

#include <QJsonObject>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// The newest of the three videos, video_2.
const QString kIndex = QStringLiteral("1002");

// A null folder leaves upload_path out, giving a folder answer that names no folder.
QJsonObject folderAnswer(const QString &folder)
{
    QJsonObject data;
    if (!folder.isNull())
        data.insert(QStringLiteral("upload_path"), folder);
    return QJsonObject { { "data", data } };
}

enum class From { List, Player };

// Three videos; the newest (1002, video_2.mp4) is selected in the list and shown in the player.
class LibraryUploadBase : public FileListFixture
{
protected:
    // The same file, 1002, is selected in the list and shown in the player, so either source
    // uploads video_2.
    void makeUploadLibrary()
    {
        ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 0, true));
        list->videoList()->setCurrentRow(0);
        ASSERT_EQ(videoRow(0)->fileIndex(), kIndex);
        player->playFile(kIndex, videoPath(2));
    }
    static FakeClound &cloud() { return fakeCloundInstance(); }
    // The list's upload slot, or the upload button of the player's bar.
    void click(From from)
    {
        if (from == From::List)
            list->onUploadClicked();
        else
            player->bar->pbUpload->click();
    }
};

// --- A failed or cancelled upload -------------------------------------------------------------

enum class Ending { FinishedBadly, Error, Cancel };

struct EndCase
{
    From from;
    Ending ending;
};

// The names are indexed by the Ending value, so their order must follow that enum.
void PrintTo(const EndCase &c, std::ostream *os)
{
    static const char *const endings[] = { "ended badly", "error", "cancelled" };
    *os << (c.from == From::List ? "list, " : "player, ") << endings[int(c.ending)];
}

class LibraryUploadEnd : public LibraryUploadBase, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(LibraryUploadEnd, PostsNoLessonRecordAndANewUploadStillDoes)
{
    // Every case starts one upload of 1002 to folder F and reports 40 percent before it ends.
    const EndCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeUploadLibrary());
    emit cloud().sigBucketResult(folderAnswer(QStringLiteral("F")));
    click(c.from);
    ASSERT_EQ(cloud().uploads().size(), 1);
    emit cloud().sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    emit cloud().sgnlUploadProgress(kIndex, 40);

    switch (c.ending) {
    case Ending::FinishedBadly:
        emit cloud().sgnlUploadFinished(kIndex, false);
        break;
    case Ending::Error:
        emit cloud().sgnlError(kIndex, 3);
        break;
    case Ending::Cancel:
        if (c.from == From::List) {
            ASSERT_TRUE(videoRow(0)->isUploading());
            videoRow(0)->cancelButton()->click();
        } else {
            // The real player window shows its upload on its own button.
            player->bar->pbUpload->setIdle(false);
            player->bar->pbUpload->click();
        }
        break;
    }
    EXPECT_TRUE(cloud().weikeRecords().isEmpty());
    if (c.ending == Ending::Cancel) {
        EXPECT_EQ(cloud().cancels(), (QList<QPair<QString, bool>> { qMakePair(kIndex, true) }));
    }
    // Started from the list, the row goes idle, its buttons come back and the player's last value
    // is 101.
    if (c.from == From::List) {
        EXPECT_FALSE(videoRow(0)->isUploading());
        ASSERT_FALSE(player->shownProgress.isEmpty());
        EXPECT_EQ(player->shownProgress.last(), 101);
        EXPECT_TRUE(list->fileOptWidget()->pbUpload->isEnabled());
        EXPECT_TRUE(list->fileOptWidget()->pbDelete->isEnabled());
    } else if (c.ending != Ending::Cancel) {
        ASSERT_FALSE(player->receivedProgress.isEmpty());
        EXPECT_EQ(player->receivedProgress.last(), 101);
    }

    // A late success report of the same transfer makes no lesson of it either.
    emit cloud().sgnlUploadFinished(kIndex, true);
    EXPECT_TRUE(cloud().weikeRecords().isEmpty());

    // The next upload of the file that finishes makes exactly its own record.
    click(c.from);
    ASSERT_EQ(cloud().uploads().size(), 2);
    emit cloud().sgnlUploadStart(kIndex, true, IKsClound::FileInfo());
    emit cloud().sgnlUploadFinished(kIndex, true);
    ASSERT_EQ(cloud().weikeRecords().size(), 1);
    EXPECT_EQ(cloud().weikeRecords().first().value("url"), QStringLiteral("F/video_2.mp4"));
    EXPECT_EQ(cloud().weikeRecords().first().value("name"), QStringLiteral("Lesson 1.2"));
}

// Each of the three endings from each of the two sources.
INSTANTIATE_TEST_SUITE_P(Endings, LibraryUploadEnd,
    ::testing::Values(EndCase { From::List, Ending::FinishedBadly }, EndCase { From::List, Ending::Error },
        EndCase { From::List, Ending::Cancel }, EndCase { From::Player, Ending::FinishedBadly },
        EndCase { From::Player, Ending::Error }, EndCase { From::Player, Ending::Cancel }),
    CaseName());

// --- A login while an upload waits for one ----------------------------------------------------

enum class Step {
    WindowShown,
    WindowClosed,
    LoginState, // sgnlLoginStateChanged(true)
    LoginResult, // sgnlUserLoginResult(true, ...)
    FailedResult, // sgnlUserLoginResult(false, ...)
    ClickLoggedIn, // the user, logged in by now, clicks upload again
};

// One order of login events while an upload waits, with the expected folder requests and uploads.
struct LoginCase
{
    const char *name;
    std::vector<Step> steps;
    int bucketRequests; // asked by the list after a login
    // Uploads expected after a folder answer G arrives at the end.
    int uploads;
};

void PrintTo(const LoginCase &c, std::ostream *os)
{
    *os << c.name;
}

class LibraryUploadLogin : public LibraryUploadBase, public ::testing::WithParamInterface<LoginCase>
{
};

TEST_P(LibraryUploadLogin, ContinuesOnlyAfterALoginInTheUploadsOwnWindow)
{
    const LoginCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeUploadLibrary());
    // An earlier answer left a folder; a direct upload may use it.
    emit cloud().sigBucketResult(folderAnswer(QStringLiteral("F")));
    cloud().loggedIn = false;
    list->onUploadClicked();
    ASSERT_EQ(cloud().count("showLogin"), 1);

    for (Step step : c.steps) {
        switch (step) {
        case Step::WindowShown:
            cloud().notifyLoginWindow(true);
            break;
        case Step::WindowClosed:
            cloud().notifyLoginWindow(false);
            break;
        case Step::LoginState:
            cloud().loggedIn = true;
            emit cloud().sgnlLoginStateChanged(true);
            break;
        case Step::LoginResult:
            cloud().loggedIn = true;
            emit cloud().sgnlUserLoginResult(true, QString(), QStringLiteral("u"));
            break;
        case Step::FailedResult:
            emit cloud().sgnlUserLoginResult(false, QString(), QString());
            break;
        case Step::ClickLoggedIn:
            cloud().loggedIn = true;
            list->onUploadClicked();
            break;
        }
    }
    EXPECT_EQ(cloud().bucketRequests().size(), c.bucketRequests) << c.name;
    // A folder answer arrives (for this list or for anyone): only a continued upload goes on.
    emit cloud().sigBucketResult(folderAnswer(QStringLiteral("G")));
    EXPECT_EQ(cloud().uploads().size(), c.uploads) << c.name;
    // The G path is checked only when a login continued the upload; a click while logged in uses
    // F.
    if (c.bucketRequests == 1 && !cloud().uploads().isEmpty()) {
        EXPECT_EQ(cloud().uploads().last().value(kIndex).second, QStringLiteral("G/video_2.mp4")) << c.name;
    }
}

using S = Step;
// A login continues the upload only when it comes after the window opens, even if the window
// closes before the login result arrives; a failed attempt alone, a login before the window, or a
// login after that window has closed continues nothing. A new logged-in click uploads at once into
// F and drops the waiting upload.
INSTANTIATE_TEST_SUITE_P(Roads, LibraryUploadLogin,
    ::testing::Values(LoginCase { "login state in the window", { S::WindowShown, S::LoginState }, 1, 1 },
        LoginCase { "login result in the window", { S::WindowShown, S::LoginResult }, 1, 1 },
        LoginCase { "both signals of one login, then the window closes",
            { S::WindowShown, S::LoginState, S::LoginResult, S::WindowClosed }, 1, 1 },
        LoginCase { "window closes after the login, the result follows",
            { S::WindowShown, S::LoginState, S::WindowClosed, S::LoginResult }, 1, 1 },
        LoginCase { "a failed attempt, then a login", { S::WindowShown, S::FailedResult, S::LoginState }, 1, 1 },
        LoginCase {
            "a failed attempt, then the window closes", { S::WindowShown, S::FailedResult, S::WindowClosed }, 0, 0 },
        LoginCase { "login elsewhere before the window shows", { S::LoginState, S::LoginResult }, 0, 0 },
        LoginCase { "window closed without a login, then a login",
            { S::WindowShown, S::WindowClosed, S::LoginState, S::LoginResult }, 0, 0 },
        LoginCase { "window closed without a login, another window and a login",
            { S::WindowShown, S::WindowClosed, S::WindowShown, S::LoginResult }, 0, 0 },
        LoginCase { "a new click replaces the waiting upload",
            { S::WindowShown, S::ClickLoggedIn, S::LoginState, S::LoginResult }, 0, 1 }),
    CaseName());

// --- Where an upload goes ---------------------------------------------------------------------

struct FolderCase
{
    // Which source clicks upload.
    From from;
    bool answered; // a folder answer came, but without "upload_path"
};

void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << (c.from == From::List ? "list, " : "player, ") << (c.answered ? "answer without folder" : "no answer");
}

class LibraryUploadFolder : public LibraryUploadBase, public ::testing::WithParamInterface<FolderCase>
{
};

// Without a known folder the name dialog is still shown once, but nothing is queued or logged;
// once F arrives, the next click uploads to F.
TEST_P(LibraryUploadFolder, NothingIsUploadedWithoutAFolder)
{
    const FolderCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeUploadLibrary());
    if (c.answered)
        emit cloud().sigBucketResult(folderAnswer(QString()));
    click(c.from);
    ASSERT_NE(uploadDialog, nullptr);
    EXPECT_EQ(uploadDialog->shown, 1);
    EXPECT_TRUE(cloud().uploads().isEmpty());
    EXPECT_FALSE(cloud().actionNames().contains(QStringLiteral("id_medialist_upload_number")));

    emit cloud().sigBucketResult(folderAnswer(QStringLiteral("F")));
    click(c.from);
    ASSERT_EQ(cloud().uploads().size(), 1);
    EXPECT_EQ(cloud().uploads().first().value(kIndex).second, QStringLiteral("F/video_2.mp4"));
}

// Both sources, each with no answer and with an answer that names no folder.
INSTANTIATE_TEST_SUITE_P(Sources, LibraryUploadFolder,
    ::testing::Values(FolderCase { From::List, false }, FolderCase { From::List, true },
        FolderCase { From::Player, false }, FolderCase { From::Player, true }),
    CaseName());

} // namespace
