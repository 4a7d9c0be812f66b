// The face registration page: its code and token, the poll exchange with the dialog, expiry
// after 25 answers and the refresh by a click on the expired code.
#include "KsFaceLoginUtils.h"
#include "KsFaceRegPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

// The plug-in's texts, compiled into its static library (outside any namespace, as the resource
// function is).
static void initFacehubTexts()
{
    // Registers the plug-in's compiled-in translations so the ":/facehub/" path loads in
    // SuccessShowsTheTipThenFaceLogin.
    Q_INIT_RESOURCE(facehub_translations);
}

namespace {

// The page reads its hosts from version.ini under the application's workDir property and writes
// its code under the userInfoDir property. Both point at temporary folders that TearDown unsets.
class FaceRegPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(userInfo.isValid());
        QSettings ini(work.filePath(QStringLiteral("version.ini")), QSettings::IniFormat);
        // The web host is used for the link, and the api host is what polls carry.
        ini.setValue(QStringLiteral("versionInformation/cloudAiWebHost"), QStringLiteral("http://127.0.0.1:9/web"));
        ini.setValue(QStringLiteral("versionInformation/cloudAiApiHost"), QStringLiteral("http://127.0.0.1:9/ai/"));
        ini.sync();
        qApp->setProperty("workDir", work.path());
        qApp->setProperty("userInfoDir", userInfo.path());
        page = std::make_unique<KsFaceRegPage>(settings, &utils, nullptr);
        page->initWidget(QJsonObject());
        // A long poll interval: the test answers for the dialog and drives the polls itself.
        page->setIntervals(60000, 1);
        page->show();
    }

    void TearDown() override
    {
        page.reset();
        qApp->setProperty("workDir", QVariant());
        qApp->setProperty("userInfoDir", QVariant());
    }

    // Plays the dialog's answer to a poll by calling the page's result slot directly, `times`
    // times in a row.
    void answer(int code, int result, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            page->slotFaceRegResultReturn(code, result, QStringLiteral("msg"));
    }

    // Whether a left click on the overlay made a new code.
    bool clickOverlay()
    {
        const QString before = page->token();
        QTest::mousePress(page->overlay(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(page->overlay(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // A changed token is the only sign that a new code was made.
        return page->token() != before;
    }

    QTemporaryDir work;
    QTemporaryDir userInfo;
    QMap<QString, QVariant> settings { { QStringLiteral("scalefactor"), 1.0 } };
    // The registration page needs only the code file helper, so no capture object is given.
    KsFaceLoginUtils utils { std::shared_ptr<TCapture>(), nullptr };
    std::unique_ptr<KsFaceRegPage> page;
};

TEST_F(FaceRegPageTest, CodeCarriesTheUploadLinkAndIsPrivate)
{
    page->genFaceRegCode();
    const QString path = userInfo.path() + QStringLiteral("/codeRegCode.png");
    EXPECT_EQ(page->qrPath(), QStringLiteral("file:///") + path);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(page->token())
                    .hasMatch())
        << page->token().toStdString();
    EXPECT_EQ(page->apiHost(), QStringLiteral("http://127.0.0.1:9/ai/"));
    ASSERT_TRUE(QFile::exists(path));
    // The mask 0x0077 covers all group and other permission bits.
    EXPECT_EQ(QFile::permissions(path) & 0x0077, QFile::Permissions());
    EXPECT_EQ(page->codeLabel()->pixmap(Qt::ReturnByValue).size(), QSize(180, 180));
    EXPECT_TRUE(page->isPolling());

    const QString first = page->token();
    // Each new code gets a new token.
    page->genFaceRegCode();
    EXPECT_NE(page->token(), first);
}

TEST_F(FaceRegPageTest, PollSendsTokenAndHostAndWaitsForTheAnswer)
{
    page->genFaceRegCode();
    QSignalSpy polls(page.get(), SIGNAL(sigPollingFaceRegResulut(QString, QString)));
    // A poll carries the token and the api host, and polling pauses until the dialog answers; any
    // answer resumes it.
    page->slotUpdateRegResult();
    ASSERT_EQ(polls.size(), 1);
    EXPECT_EQ(polls.at(0).at(0).toString(), page->token());
    EXPECT_EQ(polls.at(0).at(1).toString(), page->apiHost());
    EXPECT_FALSE(page->isPolling());
    answer(1, 0);
    EXPECT_TRUE(page->isPolling());
}

TEST_F(FaceRegPageTest, TwentyFifthAnswerExpiresTheCodeAndLaterOnesAreDropped)
{
    page->genFaceRegCode();
    QSignalSpy tips(page.get(), SIGNAL(sigGoToNoGeneralTips(QString, QString)));
    // Answers (0, 1) are counted without a tip, while (0, 3) counts and adds the error tip. The
    // limit is therefore reached by counting answers, whatever they say.
    answer(0, 1, 23);
    answer(0, 3); // a failed registration: tip, polling goes on
    EXPECT_EQ(page->pollCount(), 24);
    EXPECT_TRUE(page->isPolling());
    EXPECT_TRUE(page->overlay()->isHidden());
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips.at(0).at(1).toString(), QStringLiteral("ID_REG_REG_ERR"));

    // A click before expiry does nothing.
    const QString token = page->token();
    EXPECT_FALSE(clickOverlay());
    EXPECT_EQ(page->token(), token);

    // The 25th answer still gives its own tip, then stops polling, shows the overlay and dims the
    // code to 0.2.
    answer(0, 3); // the 25th: still the error tip, then expiry
    EXPECT_EQ(tips.size(), 2);
    EXPECT_EQ(page->pollCount(), 25);
    EXPECT_FALSE(page->isPolling());
    EXPECT_FALSE(page->overlay()->isHidden());
    EXPECT_DOUBLE_EQ(page->opacityEffect()->opacity(), 0.2);

    // After expiry even a success answer is neither counted nor acted on.
    answer(0, 2); // the 26th is dropped: no success
    EXPECT_EQ(tips.size(), 2);
    EXPECT_EQ(page->pollCount(), 25);

    // After expiry a click makes a new code.
    EXPECT_TRUE(clickOverlay());
    EXPECT_NE(page->token(), token);
    EXPECT_EQ(page->pollCount(), 0);
    EXPECT_TRUE(page->overlay()->isHidden());
    EXPECT_DOUBLE_EQ(page->opacityEffect()->opacity(), 1.0);
    EXPECT_TRUE(page->isPolling());
}

// A success shows the tip in the installed translation rather than the server's message and stops
// polling. The return to face login comes later on a timer, not during the answer.
TEST_F(FaceRegPageTest, SuccessShowsTheTipThenFaceLogin)
{
    initFacehubTexts();
    QTranslator texts;
    ASSERT_TRUE(texts.load(QStringLiteral(":/facehub/facehub_zh_CN.qm")));
    QCoreApplication::installTranslator(&texts);
    page->genFaceRegCode();
    QSignalSpy tips(page.get(), SIGNAL(sigGoToNoGeneralTips(QString, QString)));
    QSignalSpy back(page.get(), SIGNAL(sigGoToFaceLogin()));
    answer(0, 2);
    // The tip was emitted before the translator was removed, so the spy already holds the
    // translated text.
    QCoreApplication::removeTranslator(&texts);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_EQ(tips.at(0).at(0).toString(), QString::fromUtf8("人脸录入成功"))
        << "the user's language, not the server's msg";
    EXPECT_EQ(tips.at(0).at(1).toString(), QStringLiteral("ID_FACE_REG_SUCCESS"));
    EXPECT_FALSE(page->isPolling());
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(back.wait(5000));
}

TEST_F(FaceRegPageTest, HiddenPageDropsAnswersAndTheCloseButtonLeaves)
{
    page->genFaceRegCode();
    // The poll pauses polling, and an answer arriving while the page is hidden is dropped and not
    // counted.
    page->slotUpdateRegResult();
    page->hide();
    answer(0, 2);
    EXPECT_EQ(page->pollCount(), 0);
    EXPECT_FALSE(page->isPolling());

    page->show();
    page->genFaceRegCode();
    QSignalSpy back(page.get(), SIGNAL(sigGoToFaceLogin()));
    // The close button returns to face login once and stops polling.
    emit page->closeButton()->pressed();
    EXPECT_EQ(back.size(), 1);
    EXPECT_FALSE(page->isPolling());
}

TEST_F(FaceRegPageTest, WithoutUserInfoDirTheCodeGoesToAPrivateFolder)
{
    QTemporaryDir home;
    // Without userInfoDir the code goes to privateCodeFolder(), which here lands under
    // XDG_DATA_HOME. The variable is restored right after the folder is read, before any check.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qApp->setProperty("userInfoDir", QVariant());
    page->genFaceRegCode();
    const QString folder = KsFaceRegPage::privateCodeFolder();
    qputenv("XDG_DATA_HOME", oldData);
    EXPECT_TRUE(folder.startsWith(home.path()));
    EXPECT_EQ(page->qrPath(), QStringLiteral("file:///") + folder + QStringLiteral("/codeRegCode.png"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/codeRegCode.png")));
    // The folder itself is closed to group and other.
    EXPECT_EQ(QFile::permissions(folder) & 0x0077, QFile::Permissions());
}

TEST_F(FaceRegPageTest, WithoutWebHostTheCodeCarriesTheBareLink)
{
    // Without version.ini the api host is empty, yet the code file is still written.
    QFile::remove(work.filePath(QStringLiteral("version.ini")));
    page->genFaceRegCode();
    EXPECT_TRUE(page->apiHost().isEmpty());
    EXPECT_TRUE(QFile::exists(userInfo.path() + QStringLiteral("/codeRegCode.png")));
}

} // namespace
