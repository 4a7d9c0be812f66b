// The warning toast, the logged-in-elsewhere window and the app code pop-up.
#include "FailOnConnectWarnings.h"
#include "KsCommonCodePopPage.h"
#include "KsCommonLoginTickOffDialog.h"
#include "KsCommonWarningWidget.h"
#include "KsLoginWidgetStyle.h"
#include "LoginWidgetsSupport.h"
#include "QrDecode.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using KsLoginWidgetStyle::px;

// Each test runs with the plug-in's Chinese catalogue installed. TearDown removes it and puts the
// class-wide toast countdown, which several tests shorten, back to 3000 ms so a shorter value
// never reaches later tests.
class LoginWindowsTest : public ::testing::Test
{
protected:
    // The windows as the user sees them: with the plug-in's texts, so the kept pictures show no key.
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // A fatal failure here stops the test body from running, so no window is drawn with
        // untranslated keys.
        ASSERT_TRUE(m_texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
        QCoreApplication::installTranslator(&m_texts);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_texts);
        KsCommonWarningWidget::setCountdownMs(3000);
    }

    // Installed by address, so it has to stay alive until TearDown has removed it from the
    // application.
    QTranslator m_texts;
};

TEST_F(LoginWindowsTest, ToastShowsItsPanelClosesItselfAndReportsItsType)
{
    // Short enough that each toast closes itself well inside the 3000 ms wait below.
    KsCommonWarningWidget::setCountdownMs(300);
    // type goes into initWidget; height is the toast's height at scale 1; tick says whether the
    // success panel, rather than the text panel, should show.
    struct Case
    {
        const char *type;
        int height;
        bool tick;
    };
    for (double scale : { 0.8, 1.0, 2.0 }) {
        for (const Case &c : { Case { "reg", 130, true }, Case { "", 40, false } }) {
            QWidget dialog;
            // A QPointer, because the toast deletes itself when its countdown ends and the wait
            // below watches for that.
            QPointer<KsCommonWarningWidget> toast = new KsCommonWarningWidget(scale, &dialog);
            QSignalSpy closed(toast.data(), SIGNAL(sglWarningClose(QString)));
            toast->setFixedSize(px(170, scale), px(c.height, scale));
            toast->initWidget({ { "message", "Registered" }, { "type", c.type } });
            toast->show();
            QWidget *success = toast->findChild<QWidget *>("successPanel");
            QWidget *text = toast->findChild<QWidget *>("textPanel");
            ASSERT_TRUE(success && text);
            EXPECT_EQ(success->isVisible(), c.tick) << c.type;
            EXPECT_EQ(text->isVisible(), !c.tick) << c.type;
            QWidget *shown = c.tick ? success : text;
            // Whichever panel shows fills the toast's height less px(10, scale).
            EXPECT_EQ(shown->height(), px(c.height, scale) - px(10, scale));
            if (!c.tick) {
                // The label's width before layout (100) plus 58 x s, unless the message needs more.
                QLabel *label = text->findChild<QLabel *>();
                ASSERT_NE(label, nullptr);
                // Worked values of the expected width: 100 + 58 × 0.8 = 146.4, cut to 146; at
                // scale 2 it is 216.
                if (label->fontMetrics().horizontalAdvance(label->text()) <= 100)
                    EXPECT_EQ(text->width(), int(100 + 58 * scale));
                else
                    EXPECT_GT(text->width(), int(100 + 58 * scale)) << "widened for a message wider than 100";
            }
            if (scale == 1.0 || c.tick)
                keepScreenshot(toast, QString("toast_%1").arg(c.tick ? "reg" : "plain"), scale);

            // Self-deletion turns the QPointer null; the close signal must have come exactly once
            // and carry the type string, which is empty for the plain case.
            ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 3000)) << c.type;
            ASSERT_EQ(closed.count(), 1);
            EXPECT_EQ(closed.at(0).at(0).toString(), QString(c.type));
        }
    }
}

TEST_F(LoginWindowsTest, ToastGrowsUntilItsWholeMessageShows)
{
    // Long messages in Chinese and in Latin script check that the toast grows to fit rather than
    // clipping the text.
    const QString longChinese
        = QString::fromUtf8("人脸录入成功，请回到电脑上使用人脸登录。下次登录时请正对摄像头，保持光线充足。");
    const QString longPlain
        = QStringLiteral("The verification code has expired, please ask for a new one and try again");
    struct Case
    {
        const char *type;
        int height;
        QString message;
    };
    for (double scale : { 0.8, 1.0, 2.0 }) {
        // A face-registration type with a short message; "reg" and an unknown type "x" with the
        // long Chinese text in a tall toast; and the empty type with the long Latin text in a
        // short one.
        for (const Case &c : { Case { "ID_FACE_REG_SUCCESS", 130, QString::fromUtf8("人脸录入成功") },
                 Case { "reg", 130, longChinese }, Case { "", 40, longPlain }, Case { "x", 130, longChinese } }) {
            // Labels every failure with the case's type and scale, since one test runs twelve
            // combinations.
            SCOPED_TRACE(std::string(c.type) + " " + std::to_string(scale));
            QWidget dialog;
            // Owned by dialog, so it is freed with it at the end of each pass even if its
            // countdown has not run out.
            auto *toast = new KsCommonWarningWidget(scale, &dialog);
            toast->setFixedSize(px(170, scale), px(c.height, scale));
            toast->initWidget({ { "message", c.message }, { "type", c.type } });
            toast->show();
            // Lets queued events run before anything is measured.
            QTest::qWait(10);
            // An empty string means the label, its panel and the toast all hold the whole wrapped
            // message.
            EXPECT_EQ(toastTextOverflow(toast, c.message), QString());
            EXPECT_GE(toast->width(), px(170, scale)) << "never smaller than its creator made it";
            EXPECT_GE(toast->height(), px(c.height, scale));
            // Equal minimum and maximum sizes: after growing, the toast still has a fixed size.
            EXPECT_EQ(toast->minimumSize(), toast->maximumSize());
            if (scale == 1.0)
                keepScreenshot(toast, QStringLiteral("toast_fit_%1").arg(c.type), scale);
        }
    }
}

TEST_F(LoginWindowsTest, ToastCountsFromItsCreationNotItsShowing)
{
    // Never shown, it still closes and reports: the countdown starts when it is made.
    KsCommonWarningWidget::setCountdownMs(200);
    QPointer<KsCommonWarningWidget> toast = new KsCommonWarningWidget(1.0);
    QSignalSpy closed(toast.data(), SIGNAL(sglWarningClose(QString)));
    toast->setFixedSize(170, 40);
    toast->initWidget({ { "message", "m" }, { "type", "x" } });
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 3000));
    EXPECT_EQ(closed.count(), 1);
    // If the wait timed out, the toast is still alive and is deleted here; otherwise data() is
    // null and the delete does nothing.
    delete toast.data();
}

TEST_F(LoginWindowsTest, TickOffOkAsksForALoginAndOnlyHides)
{
    for (double scale : { 0.8, 1.0, 2.0 }) {
        // A stack object per scale, so ok and close may only hide it; it is destroyed at the end
        // of the pass.
        KsCommonLoginTickOffDialog window(scale);
        // The three colours are expected to reappear in the ok button's style sheet for the normal
        // and pressed states.
        window.initWidget({ { "color", "#1e90ff" }, { "hoverColor", "#4aa8ff" }, { "pressColor", "#0b6fd1" } });
        EXPECT_EQ(window.size(), QSize(px(318, scale), px(182, scale)));
        QSignalSpy again(&window, SIGNAL(sigGoToLoginAgain()));
        window.show();
        keepScreenshot(&window, "tickoff", scale);
        QPushButton *ok = window.findChild<QPushButton *>("okBtn");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->styleSheet().contains("QPushButton{background-color:#1e90ff;"));
        EXPECT_TRUE(ok->styleSheet().contains(":pressed{background-color:#0b6fd1;border:2px solid #0b6fd1;}"));
        ok->click();
        EXPECT_EQ(again.count(), 1);
        EXPECT_FALSE(window.isVisible());

        // Showing again works because ok hid the window instead of deleting it. The close button
        // then hides it without asking for a login, so the count stays 1.
        window.show();
        EXPECT_TRUE(window.isVisible()) << "the same window comes back";
        window.findChild<QPushButton *>("closeBtn")->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(again.count(), 1);
    }
}

TEST_F(LoginWindowsTest, CodePopUpEndsCentredAndGoesWhenClosed)
{
    // The first screen's size: the pop-up is expected to centre itself on the screen, not on its
    // parent.
    const QSize screen = QGuiApplication::screens().first()->size();
    for (double scale : { 0.8, 1.0, 2.0 }) {
        QWidget dialog;
        QPointer<KsCommonCodePopPage> popup = new KsCommonCodePopPage(scale, &dialog);
        // Geometry set before initWidget is replaced. For example, with a side of 344 on a
        // 1920×1080 screen the pop-up ends at (788, 368), with the halves rounding down.
        popup->setGeometry(10, 10, 500, 500);
        popup->initWidget({});
        const int side = px(344, scale);
        EXPECT_EQ(popup->size(), QSize(side, side));
        EXPECT_EQ(popup->pos(), QPoint((screen.width() - side) / 2, (screen.height() - side) / 2));
        popup->show();
        popup->findChild<QPushButton *>("closeBtn")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 1000));
    }
}

// The app-download code is the download page version.ini names; with none (or a text that is
// no web page) neither the code nor the request to scan it shows.
TEST_F(LoginWindowsTest, AppCodeEncodesTheConfiguredDownloadPage)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The test writes version.ini into this temporary directory and expects the pop-up to read it
    // from the directory named by the application's workDir property.
    qApp->setProperty("workDir", work.path());
    const QString page = QStringLiteral("http://127.0.0.1:8080/download/app?from=tavo");
    struct Case
    {
        QString ini;
        bool shown;
    };
    // The cases are a page to encode, a file with another key only, a value that is no web page,
    // and an empty file.
    const Case cases[] = {
        { QStringLiteral("[versionInformation]\nappDownloadPage=") + page + QStringLiteral("\n"), true },
        { QStringLiteral("[versionInformation]\ncloudHost=http://127.0.0.1:1/\n"), false },
        { QStringLiteral("[versionInformation]\nappDownloadPage=not a page\n"), false },
        { QString(), false },
    };
    for (const Case &c : cases)
        for (double scale : { 1.0, 2.0 }) {
            QFile ini(work.filePath("version.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(c.ini.toUtf8());
            ini.close();
            QWidget dialog;
            auto *popup = new KsCommonCodePopPage(scale, &dialog);
            popup->initWidget({});
            popup->show();
            QLabel *code = popup->findChild<QLabel *>("appCode");
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(code->isVisible(), c.shown) << qPrintable(c.ini);
            if (!c.shown)
                continue;
            // The label's picture must be a 180 px square scaled by the factor, and decodeQrCode
            // must return the configured page from it.
            const QImage picture = code->pixmap(Qt::ReturnByValue).toImage();
            EXPECT_EQ(picture.size(), QSize(px(180, scale), px(180, scale)));
            EXPECT_EQ(decodeQrCode(picture), page) << scale;
            keepScreenshot(popup, "appcode", scale);
        }
    // Cleared so later tests don't look in this directory, which is removed when work goes out of
    // scope.
    qApp->setProperty("workDir", QVariant());
}

// Sends a press at (20, 60), one move by delta with the button held, then a release. Global
// positions shift with the local ones, so a window following either coordinate sees the same
// offset.
void dragBy(QWidget &window, Qt::MouseButton button, const QPoint &delta)
{
    const QPoint start(20, 60);
    const QPoint global = window.mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, start + delta, global + delta, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QMouseEvent release(
        QEvent::MouseButtonRelease, start + delta, global + delta, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
}

TEST_F(LoginWindowsTest, OnlyALeftDragMovesTheModalWindows)
{
    KsCommonLoginTickOffDialog tickOff(1.0);
    tickOff.initWidget({});
    QWidget dialog;
    KsCommonCodePopPage *popup = new KsCommonCodePopPage(1.0, &dialog);
    popup->initWidget({});
    // The same checks for both windows: a right drag leaves the position unchanged, and a left
    // drag shifts it by exactly (40, 25).
    for (QWidget *window : { static_cast<QWidget *>(&tickOff), static_cast<QWidget *>(popup) }) {
        window->show();
        const QPoint before = window->pos();
        dragBy(*window, Qt::RightButton, QPoint(40, 25));
        EXPECT_EQ(window->pos(), before);
        dragBy(*window, Qt::LeftButton, QPoint(40, 25));
        EXPECT_EQ(window->pos(), before + QPoint(40, 25));
    }
    // Emitting the window's position signal from outside must not change its size, which stays
    // 318×182 at scale 1.
    emit tickOff.sigPosChanged(-5, 7);
    EXPECT_EQ(tickOff.size(), QSize(318, 182));
}

} // namespace

// Outside any namespace: the macro declares the registration function where it stands.
static void registerLoginhubTexts()
{
    // Registers the compiled-in resource so the ":/loginhub/" translation paths can be loaded.
    Q_INIT_RESOURCE(loginhub_translations);
}

namespace {

TEST(LoginWidgetTexts, EveryKeyTheWidgetsShowHasAChineseText)
{
    registerLoginhubTexts();
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/loginhub/loginhub_zh_CN.qm"));
    const std::pair<const char *, const char *> keys[] = { { "KsCommonLoginLeftPage", "ID_USE_OTHERACCOUNT" },
        { "KsCommonLoginRightPageTitle", "ID_RUVELLE_TEST" }, { "KsCommonLoginRightPageTitle", "ID_ACCOUNT_LOGIN" },
        { "KsCommonLoginRightPageTitle", "ID_CODE_LOGIN" }, { "KsCommonLoginRightPageTitle", "ID_UPAN_AUTO_LOGIN" },
        { "KsCommonLoginRightPageTitle", "ID_GOVEMENT_LOGIN" },
        { "KsCommonLoginTickOffDialog", "ID_LOGIN_OTHERAPP_TIP" },
        { "KsCommonLoginTickOffDialog", "ID_LOGIN_OTHERAPP_TIPCONTENT" }, { "KsCommonLoginTickOffDialog", "ID_OK" },
        { "KsCommonCodePopPage", "ID_SCAN_DOWNLOAD_APP" } };
    for (const auto &key : keys) {
        // translate returns an empty string when the catalogue has no entry for the context and
        // key pair.
        const QString text = translator.translate(key.first, key.second);
        EXPECT_FALSE(text.isEmpty()) << key.first << " " << key.second;
        EXPECT_FALSE(text.contains('_')) << key.second << ": a tab caption with \"_\" could not be clicked";
    }
}

} // namespace
