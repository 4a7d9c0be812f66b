// The login window through the plug-in: what it shows for each setting, how tabs and pages
// switch, which page hears the replies, and how each way of closing ends.
#include "LoginhubPluginFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

// loginTime orders the users: in the first test "alice" (200) is newer than "bob" (100), so her
// name fills the account field.
QJsonObject user(const char *name, const char *uid, const char *time)
{
    return QJsonObject { { "uid", uid }, { "userName", name }, { "realName", name }, { "token", "t" },
        { "userAvatar", "" }, { "loginTime", time }, { "remPassword", "0" } };
}

// Tab captions as a host's translation gives them.
class TabTranslator : public QTranslator
{
public:
    // Supplies captions only for the title strip's context; for any other text it returns an empty
    // string.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) != "KsCommonLoginRightPageTitle")
            return QString();
        static const QHash<QByteArray, QString> texts { { "ID_ACCOUNT_LOGIN", "Account" }, { "ID_CODE_LOGIN", "Code" },
            { "ID_UPAN_AUTO_LOGIN", "UDisk" }, { "ID_GOVEMENT_LOGIN", "Org" }, { "ID_FACE_LOGIN", "Face" } };
        return texts.value(source);
    }
    // Reports itself non-empty, as a QTranslator with nothing loaded would otherwise.
    bool isEmpty() const override { return false; }
};

// The five pages every window's stack starts with, in this order, before any optional page and the
// host page.
const QStringList basePages { "KsCommonLoginPage", "KsCodeLoginPage", "KsRegisterPage", "KsRetrievePasswordPage",
    "RetrievePasswordConfirmPage" };

} // namespace

class LoginDialogTest : public LoginhubPluginFixture
{
protected:
    // Returns the dialog's first child of that class, or null when the window has no such page.
    QWidget *page(const char *className) const { return findChildOfClass(m_dialog, className); }
    // The strip's tab buttons carry their caption inside their object name, as "_Code_"; only the
    // first match is clicked. FAIL() returns from this void helper, so the calling test goes on.
    void clickTab(const QString &caption)
    {
        QWidget *strip = page("KsCommonLoginRightPageTitle");
        ASSERT_NE(strip, nullptr);
        for (QAbstractButton *button : strip->findChildren<QAbstractButton *>()) {
            if (button->objectName().contains('_' + caption + '_')) {
                button->click();
                return;
            }
        }
        FAIL() << "no tab " << caption.toStdString();
    }
    // The number is the dialog's own page number: in these tests 0 is the account page, 1 the code
    // page, 2 registration and 8 the organisation page.
    void show(int pageNumber) { QMetaObject::invokeMethod(m_dialog, "showPage", Q_ARG(int, pageNumber)); }
};

TEST_F(LoginDialogTest, OpensWithStateAndUserQueriesAfterTheCallReturned)
{
    setRememberedUsers(QJsonArray { user("alice", "1", "200"), user("bob", "2", "100") });
    QSignalSpy windowState(m_store, SIGNAL(sglLoginWindowState(bool)));
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    // Nothing reaches the store while openWindow runs; the state report and the user queries
    // arrive later.
    EXPECT_TRUE(storeCalls().isEmpty());
    EXPECT_EQ(windowState.count(), 0);

    ASSERT_TRUE(waitForStoreCall("sltQueryLoginUser"));
    EXPECT_EQ(
        storeCalls(), (QStringList { "sltLoginWindowState(true)", "sltQueryQuckLoginUser", "sltQueryLoginUser" }));
    ASSERT_EQ(windowState.count(), 1);
    EXPECT_TRUE(windowState.first().first().toBool());

    // The store's list reaches the real left page through the queued relay.
    QListWidget *list = page("KsCommonLoginLeftPage")->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    // Waits for at least two entries, one for each remembered user set above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() >= 2; }, 5000));
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsCommonLoginPage" });
    // The newest remembered user reaches the account page too.
    QLineEdit *account = accountPageEdit(m_dialog, "account");
    ASSERT_NE(account, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return account->text() == "alice"; }, 5000));
}

// Declared ahead of the struct so gtest prints a failing row by its name instead of dumping its
// bytes.
struct SettingsCase;
void PrintTo(const SettingsCase &c, std::ostream *out);

// One table row: the scale passed to baseSettings, settings added on top, whether the stub camera
// works, and the expected stack, camera state and window size.
struct SettingsCase
{
    const char *name;
    double scale;
    QVariantMap extra;
    bool cameraWorks;
    QStringList pages; // page stack order, before the host page
    bool cameraState;
    QSize size;
};

void PrintTo(const SettingsCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoginDialogSettings : public LoginDialogTest, public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(LoginDialogSettings, GiveThePagesStackOrderSizeAndPlace)
{
    const SettingsCase &c = GetParam();
    // faceStub() is null when no face plug-in is loaded, so only face runs set the camera flag.
    if (QObject *stub = faceStub())
        stub->setProperty("cameraWorks", c.cameraWorks);
    auto settings = baseSettings(c.scale);
    // insert replaces any key of the same name already in baseSettings.
    for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
        settings.insert(it.key(), it.value());
    ASSERT_NE(openWindow(settings), nullptr);

    QStringList stack;
    for (QWidget *widget : stackPages(m_dialog))
        stack << (widget->objectName() == "Host" ? QString("Host") : QString(widget->metaObject()->className()));
    // The host's page always comes last, after every optional page.
    EXPECT_EQ(stack, c.pages + QStringList { "Host" });
    EXPECT_EQ(qApp->property("brenuCameraDeviceState").toBool(), c.cameraState);
    EXPECT_EQ(m_dialog->size(), c.size);

    const QRect screen = QGuiApplication::screens().first()->geometry();
    // With the camera on, the window sits centred and then 40 px raised per unit of scale: at
    // scale 0.8 that is 32 px. For an 810x554 window on a 1920x1080 screen the centred point is
    // (555, 263).
    const int lift = c.cameraState ? int(40 * c.scale) : 0;
    EXPECT_EQ(
        m_dialog->pos(), QPoint((screen.width() - c.size.width()) / 2, (screen.height() - c.size.height()) / 2 - lift));
}

namespace {

QVariantMap faceTabs()
{
    return { { "tabSetting", json(R"({"faceLogin":{"show":true}})") } };
}

std::vector<SettingsCase> settingsCases()
{
    // Turning on all four switches gives these nine pages in this order.
    const QStringList all { "KsCommonLoginPage", "KsCodeLoginPage", "KsRegisterMoreInfoPage", "KsRegisterPage",
        "KsRetrievePasswordPage", "RetrievePasswordConfirmPage", "KsUpanAutoLogin", "KsMakeUpanForLogin",
        "KsOrganizationLoginPage" };
    QStringList variant = all;
    // Under the "Stremora" app name the third page is a widget class instead of the more-info
    // page.
    variant[2] = "KsRegisterMoreInfoWidget";
    const QVariantMap switches { { "supportShake", true }, { "inputMoreInfoAfterLogin", true },
        { "showUpanAutoLogin", true }, { "showOrganizationLogin", true } };
    QVariantMap stremora = switches;
    stremora.insert("appname", "Stremora");
    QVariantMap extendOverrides = switches;
    // extendParam takes over the profile switch: it lacks inputMoreInfoAfterLogin, so the
    // more-info page goes, while the USB-disk and organisation switches still add their pages
    // (noProfile).
    extendOverrides.insert("extendParam", json(R"({"supportShake":true})"));
    const QStringList noProfile { "KsCommonLoginPage", "KsCodeLoginPage", "KsRegisterPage", "KsRetrievePasswordPage",
        "RetrievePasswordConfirmPage", "KsUpanAutoLogin", "KsMakeUpanForLogin", "KsOrganizationLoginPage" };
    // extendParam alone turns the more-info page on; it goes in at index 2, after the code page.
    const QVariantMap extendOnly { { "extendParam", json(R"({"inputMoreInfoAfterLogin":true})") } };
    QStringList profileOnly = basePages;
    profileOnly.insert(2, "KsRegisterMoreInfoPage");
    QVariantMap tabsReplace = switches;
    // tabSetting takes over the USB-disk and organisation switches: only the organisation page
    // stays, while the more-info page still follows inputMoreInfoAfterLogin.
    tabsReplace.insert("tabSetting", json(R"({"organizationLogin":{"show":true,"type":"InnerOrganization"}})"));
    QStringList orgOnly = profileOnly;
    orgOnly << "KsOrganizationLoginPage";

    // Scale 1 gives 810x554; the 0.8 and 2.0 rows give the sizes the window is expected to take at
    // those scales.
    std::vector<SettingsCase> cases {
        { "Plain", 1.0, {}, false, basePages, false, QSize(810, 554) },
        { "SmallScale", 0.8, {}, false, basePages, false, QSize(648, 443) },
        { "DoubleScale", 2.0, {}, false, basePages, false, QSize(1610, 1098) },
        { "FourSwitches", 1.0, switches, false, all, false, QSize(810, 554) },
        { "StremoraProfile", 1.0, stremora, false, variant, false, QSize(810, 554) },
        { "ExtendParamReplacesSwitches", 1.0, extendOverrides, false, noProfile, false, QSize(810, 554) },
        { "ExtendParamAlone", 1.0, extendOnly, false, profileOnly, false, QSize(810, 554) },
        { "TabSettingReplacesSwitches", 1.0, tabsReplace, false, orgOnly, false, QSize(810, 554) },
    };
    // The face tab adds the two stub face pages whether or not the camera works; only the camera
    // state follows cameraWorks.
    const QStringList face = basePages + QStringList { "StubFaceLoginPage", "StubFaceRegPage" };
    cases.push_back({ "FaceCameraWorks", 1.0, faceTabs(), true, face, true, QSize(810, 554) });
    cases.push_back({ "FaceCameraWorksScaled", 0.8, faceTabs(), true, face, true, QSize(648, 443) });
    cases.push_back({ "FaceNoCamera", 1.0, faceTabs(), false, face, false, QSize(810, 554) });
    // The host hands its JSON settings over as maps.
    const QVariantMap asMaps { { "tabSetting",
                                   json(R"({"faceLogin":{"show":true},"upanLogin":{"show":true}})").toVariantMap() },
        { "extendParam", json(R"({"inputMoreInfoAfterLogin":true})").toVariantMap() } };
    // face.mid(5) takes just the two face pages, since face begins with the five base pages.
    QStringList mapPages = profileOnly + QStringList { "KsUpanAutoLogin", "KsMakeUpanForLogin" } + face.mid(5);
    cases.push_back({ "SettingsAsMaps", 1.0, asMaps, true, mapPages, true, QSize(810, 554) });
    return cases;
}

} // namespace

// Each instance is named after its row, as in
// Table/LoginDialogSettings.GiveThePagesStackOrderSizeAndPlace/Plain.
INSTANTIATE_TEST_SUITE_P(Table, LoginDialogSettings, ::testing::ValuesIn(settingsCases()),
    [](const ::testing::TestParamInfo<SettingsCase> &info) { return std::string(info.param.name); });

TEST_F(LoginDialogTest, TabsShowTheirPagesAndTheAccountTabAsksForUsers)
{
    TabTranslator translator;
    // Installed before the window opens, so the strip's buttons get the captions clickTab looks
    // for.
    QCoreApplication::installTranslator(&translator);
    auto settings = baseSettings();
    settings.insert(
        "tabSetting", json(R"({"upanLogin":{"show":true,"index":6},"organizationLogin":{"show":true,"index":8},
                  "codeLogin":{"show":true,"index":1}})"));
    ASSERT_NE(openWindow(settings), nullptr);
    ASSERT_TRUE(waitForStoreCall("sltQueryLoginUser"));

    const struct
    {
        const char *caption;
        QStringList shown;
    } tabs[] = {
        { "UDisk", { "KsUpanAutoLogin" } },
        { "Org", { "KsOrganizationLoginPage" } },
        { "Host", { "Host" } },
        { "Code", { "KsCodeLoginPage" } },
        { "Account", { "KsCommonLoginPage" } },
    };
    // The log is cleared before each click, so after the loop it holds only what the last click,
    // on the account tab, caused.
    for (const auto &tab : tabs) {
        clearStoreCalls();
        clickTab(tab.caption);
        EXPECT_EQ(shownPages(m_dialog), tab.shown) << tab.caption;
    }
    // The account tab asks for the quick-login user, the list and the token user, in order.
    ASSERT_TRUE(waitForStoreCall("sltGetQuckLoginUserInfo"));
    // Only the first three entries are checked, so any later calls do not fail the test.
    EXPECT_EQ(storeCalls().mid(0, 3),
        (QStringList { "sltQueryQuckLoginUser", "sltQueryLoginUser", "sltGetQuckLoginUserInfo" }));
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(LoginDialogTest, UnknownTabPastTheDefaultsShowsTheHostPage)
{
    auto settings = baseSettings();
    settings.insert("showUpanAutoLogin", true);
    settings.insert("showOrganizationLogin", true);
    ASSERT_NE(openWindow(settings), nullptr);
    // Account, USB disk and organisation: three default tabs, so index 4 is the first host page.
    QMetaObject::invokeMethod(m_dialog, "sltLoginSheet", Q_ARG(int, 4), Q_ARG(QString, "tab_nothing_4"));
    EXPECT_EQ(shownPages(m_dialog), QStringList { "Host" });
}

// Page numbers without a page in the default stack must leave no page shown and tell the title
// strip nothing.
TEST_F(LoginDialogTest, MissingPagesLeaveTheStackEmptyAndReportNothing)
{
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    // The strip's signal carries the shown page's number as its second argument.
    QSignalSpy strip(page("KsCommonLoginRightPageTitle"), SIGNAL(sigChangeParams(QString, QString)));
    for (int number = 5; number <= 10; ++number) {
        show(number);
        EXPECT_TRUE(shownPages(m_dialog).isEmpty()) << number;
    }
    EXPECT_EQ(strip.count(), 0);
    show(2);
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsRegisterPage" });
    ASSERT_EQ(strip.count(), 1);
    // The page number reaches the strip as the string "2".
    EXPECT_EQ(strip.first().at(1).toString(), "2");
}

TEST_F(LoginDialogTest, RetrievalConfirmationFollowsOnlyTheVisibleFirstStep)
{
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    ASSERT_TRUE(waitForStoreCall("sltQueryLoginUser"));
    // Asked for directly while the account page is shown, the confirmation page stays hidden.
    QMetaObject::invokeMethod(m_dialog, "slotGoToRetrievePasswordConfirmPage");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsCommonLoginPage" });

    // The account page's link leads to the first step, whose signal leads on to the second.
    QMetaObject::invokeMethod(page("KsCommonLoginPage"), "sigGoToRetrievePasswordPage");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsRetrievePasswordPage" });
    QMetaObject::invokeMethod(page("KsRetrievePasswordPage"), "sigGoToRetrievePasswordConfirmPage");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "RetrievePasswordConfirmPage" });

    // Back to login resets the three pages (their fields emptied) and asks for the users again.
    const char *const resetPages[] = { "KsRegisterPage", "KsRetrievePasswordPage", "RetrievePasswordConfirmPage" };
    for (const char *name : resetPages) {
        // Each field is filled first, so finding every field empty afterwards proves the reset.
        for (QLineEdit *edit : page(name)->findChildren<QLineEdit *>())
            edit->setText("1");
    }
    clearStoreCalls();
    QMetaObject::invokeMethod(page("RetrievePasswordConfirmPage"), "sigGoToLoginPage");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsCommonLoginPage" });
    for (const char *name : resetPages) {
        // Asserts that the page has fields, so an empty page cannot pass the loop below without
        // checking anything.
        ASSERT_FALSE(page(name)->findChildren<QLineEdit *>().isEmpty()) << name;
        for (QLineEdit *edit : page(name)->findChildren<QLineEdit *>())
            EXPECT_TRUE(edit->text().isEmpty()) << name;
    }
    ASSERT_TRUE(waitForStoreCall("sltGetQuckLoginUserInfo"));
    EXPECT_EQ(storeCalls(), (QStringList { "sltQueryQuckLoginUser", "sltQueryLoginUser", "sltGetQuckLoginUserInfo" }));
}

TEST_F(LoginDialogTest, RepliesReachOnlyTheShownPage)
{
    auto settings = baseSettings();
    settings.insert("tabSetting", json(R"({"organizationLogin":{"show":true,"type":"InnerOrganization"}})"));
    ASSERT_NE(openWindow(settings), nullptr);

    // Shown twice, the organisation page is wired once: one login request from it sends one login.
    show(8);
    show(8);
    QWidget *organization = page("KsOrganizationLoginPage");
    ASSERT_NE(organization, nullptr);
    QMetaObject::invokeMethod(organization, "sigQueryOrganizationLogin", Q_ARG(QString, "u"), Q_ARG(QString, "p"),
        Q_ARG(QString, "wx"), Q_ARG(int, 1), Q_ARG(int, 0));
    // Waits for the first request, then gives 100 ms more so that a second, duplicated request
    // would also have arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsTo(*m_org, "/api/union/unionloginbypsw").empty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(requestsTo(*m_org, "/api/union/unionloginbypsw").size(), 1u);
    // Snapshot of the organisation page's labels, used later to show that replies for other pages
    // left it untouched.
    const auto labelTexts = [organization] {
        QStringList texts;
        for (QLabel *label : organization->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    const QStringList organizationTexts = labelTexts();

    QWidget *codePage = page("KsCodeLoginPage");
    // Records the code page's network checks; showing that page is expected to start one, named
    // "GeneratorLoginCode".
    QSignalSpy codeChecks(codePage, SIGNAL(siggetNetworkStatusbythread(QString)));
    // The scan-code page keeps a failed login's message in its message label.
    auto *codeMessage = codePage->findChild<QLabel *>("messageLabel");
    ASSERT_NE(codeMessage, nullptr);
    // Code page then account page: the reply below arrives with the account page shown.
    show(1);
    show(0);
    QLabel *accountError = accountPageLabel(m_dialog, "errorLabel");
    ASSERT_NE(accountError, nullptr);
    // A failed login reply fills only the shown account page's error label.
    QMetaObject::invokeMethod(m_dialog, "sigloginResult", Q_ARG(bool, false), Q_ARG(QString, "bad"));
    EXPECT_FALSE(accountError->text().isEmpty());
    // Emptied here so that the check after the next reply shows the label stayed empty.
    accountError->clear();
    EXPECT_TRUE(codeMessage->text().isEmpty());
    EXPECT_EQ(labelTexts(), organizationTexts);
    ASSERT_GE(codeChecks.size(), 1);
    EXPECT_EQ(codeChecks.at(0).at(0).toString(), "GeneratorLoginCode");

    // With the code page shown again, the same reply goes to its message label instead.
    show(1);
    QMetaObject::invokeMethod(m_dialog, "sigloginResult", Q_ARG(bool, false), Q_ARG(QString, "bad"));
    EXPECT_EQ(codeMessage->text(), "bad");
    EXPECT_TRUE(accountError->text().isEmpty());
}

TEST_F(LoginDialogTest, CloseButtonReportsTheClosedWindow)
{
    QSignalSpy windowState(m_store, SIGNAL(sglLoginWindowState(bool)));
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    // Waiting for the opening report first makes a second report the closing one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowState.count() == 1; }, 5000));
    QAbstractButton *close = m_dialog->findChild<QAbstractButton *>("loginCloseBtn");
    ASSERT_NE(close, nullptr);
    QPointer<QWidget> dialog = m_dialog;
    close->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowState.count() == 2; }, 5000));
    EXPECT_FALSE(windowState.at(1).first().toBool());
    EXPECT_TRUE(storeCalls().contains("sltLoginWindowState(false)"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
}

TEST_F(LoginDialogTest, ClosingAfterLoginOrFromOutsideReportsNothing)
{
    QSignalSpy windowState(m_store, SIGNAL(sglLoginWindowState(bool)));
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    QPointer<QWidget> first = m_dialog;
    // The account page closes the window with false, as after a login, which reports nothing to
    // the store.
    QMetaObject::invokeMethod(page("KsCommonLoginPage"), "sigCloseWindow", Q_ARG(bool, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));

    // Nothing open: closing does nothing.
    m_hub->closeLoginWindow();
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    QPointer<QWidget> second = m_dialog;
    m_hub->closeLoginWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
    // A short grace period lets any late report arrive before counting.
    QTest::qWait(50);
    // Only the two openings were reported.
    ASSERT_EQ(windowState.count(), 2);
    EXPECT_TRUE(windowState.at(0).first().toBool());
    EXPECT_TRUE(windowState.at(1).first().toBool());
}

TEST_F(LoginDialogTest, TwoWindowsThenCloseClosesOnlyTheNewer)
{
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    QPointer<QWidget> first = m_dialog;
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    QPointer<QWidget> second = m_dialog;
    ASSERT_NE(first, second);
    // Closes only the newer window, the one m_dialog names.
    m_hub->closeLoginWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 5000));
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    // m_dialog is a QPointer and would now be null; it is pointed back at the window still open.
    m_dialog = first;
}

TEST_F(LoginDialogTest, PaintsOutlineAndShadowOnlyAfterThePagesAreBuilt)
{
    // The kept pictures show the host's texts, as the recorder would.
    QTranslator host;
    // The host's compiled translation is loaded from the resources; the test stops here if it is
    // missing.
    ASSERT_TRUE(host.load(":/TavoZeb_zh_CN.qm"));
    QCoreApplication::installTranslator(&host);
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    // The outer shadow lines lie in the band left of the pages' frame.
    const QPoint band(4, m_dialog->height() / 2);
    const QImage before = m_dialog->grab().toImage();
    // The band's pixel changing between grabs shows that the outline and shadow are painted after
    // the first picture.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_dialog->grab().toImage().pixel(band) != before.pixel(band); }, 5000));
    const QImage after = m_dialog->grab().toImage();
    // Both pictures are saved to the current working folder.
    EXPECT_TRUE(before.save("screenshot_login_dialog_before_paint.png"));
    EXPECT_TRUE(after.save("screenshot_login_dialog_after_paint.png"));
    QCoreApplication::removeTranslator(&host);
}

class LoginDialogFaceTest : public LoginDialogTest
{
protected:
    // Counts how often the face stub logged a call of this name.
    int stubCount(const QString &call) const { return stubCalls(faceStub()).count(call); }
    QMap<QString, QVariant> faceSettings() const
    {
        auto settings = baseSettings();
        settings.insert("tabSetting", json(R"({"faceLogin":{"show":true}})"));
        return settings;
    }
};

TEST_F(LoginDialogFaceTest, FacePagesAreWiredWhileShown)
{
    ASSERT_NE(openWindow(faceSettings()), nullptr);
    QWidget *login = page("StubFaceLoginPage");
    QWidget *reg = page("StubFaceRegPage");
    ASSERT_TRUE(login && reg);
    // Taken as a baseline, since the count before the face page is shown is not fixed.
    const int captures = stubCount("startCaptureImage");

    QMetaObject::invokeMethod(m_dialog, "sltGoToFaceLogin");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "StubFaceLoginPage" });
    EXPECT_EQ(stubCount("startCaptureImage"), captures + 1);
    // The face login page starts disabled and enables itself a little later.
    EXPECT_FALSE(login->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return login->isEnabled(); }, 5000));

    QMetaObject::invokeMethod(m_dialog, "sglHttpNetError", Q_ARG(bool, false), Q_ARG(QString, "net"));
    QMetaObject::invokeMethod(m_dialog, "siggoToCommonLogin", Q_ARG(QString, "FaceLogin"), Q_ARG(QJsonObject, {}));
    // While the login page is shown, the network error and the return to common login both reach
    // it, in that order.
    EXPECT_EQ(stubCalls(login), (QStringList { "slotHttpNetError(net)", "slotGoToCommonLogin(FaceLogin)" }));

    QMetaObject::invokeMethod(login, "sigGotoRegFacePage");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "StubFaceRegPage" });
    // Moving to the registration page asks the stub for a registration code once.
    EXPECT_EQ(stubCount("genFaceRegCode"), 1);
    QMetaObject::invokeMethod(m_dialog, "sglFaceRegResultReturn", Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(QString, "m"));
    QMetaObject::invokeMethod(m_dialog, "sglHttpNetError", Q_ARG(bool, false), Q_ARG(QString, "late"));
    EXPECT_EQ(stubCalls(reg), QStringList { "slotFaceRegResultReturn(1,2,m)" });
    // The "late" error reached neither page: the registration page logged only the result, and the
    // login page still has its two entries.
    EXPECT_EQ(stubCalls(login).size(), 2);

    QMetaObject::invokeMethod(reg, "sigGoToFaceLogin");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "StubFaceLoginPage" });
    QMetaObject::invokeMethod(login, "sigGoToLoginPage");
    EXPECT_EQ(shownPages(m_dialog), QStringList { "KsCommonLoginPage" });
}

// reportsClosed says whether that way of closing tells the store the window closed.
struct CloseCase
{
    const char *name;
    bool reportsClosed;
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoginDialogFaceClose : public LoginDialogFaceTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(LoginDialogFaceClose, ReleasesTheFacePluginOnce)
{
    const std::string how = GetParam().name;
    QSignalSpy windowState(m_store, SIGNAL(sglLoginWindowState(bool)));
    ASSERT_NE(openWindow(faceSettings()), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowState.count() == 1; }, 5000));
    // Shows the face login page so the camera and page are in use when the window closes.
    QMetaObject::invokeMethod(m_dialog, "sltGoToFaceLogin");
    QPointer<QWidget> dialog = m_dialog;
    QPointer<QWidget> facePage = page("StubFaceLoginPage");

    if (how == "CloseButton")
        m_dialog->findChild<QAbstractButton *>("loginCloseBtn")->click();
    else if (how == "FacePageAfterLogin")
        QMetaObject::invokeMethod(facePage, "sigCloseWindow", Q_ARG(bool, false));
    else if (how == "FromOutside")
        m_hub->closeLoginWindow();
    else if (how == "Destroyed")
        delete m_dialog.data();
    // Both the dialog and its face page must be gone before the release counts are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() && facePage.isNull(); }, 5000));
    QTest::qWait(50);

    // Every way of closing releases the camera and the face page exactly once.
    EXPECT_EQ(stubCount("closeCamera"), 1);
    EXPECT_EQ(stubCount("closeFaceLoginPage"), 1);
    EXPECT_EQ(windowState.count(), GetParam().reportsClosed ? 2 : 1);

    // The next window gets pages of its own: the freed ones are never handed out again.
    ASSERT_NE(openWindow(faceSettings()), nullptr);
    QMetaObject::invokeMethod(m_dialog, "sltGoToFaceLogin");
    QWidget *fresh = page("StubFaceLoginPage");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isHidden());
    QMetaObject::invokeMethod(m_dialog, "sglHttpNetError", Q_ARG(bool, false), Q_ARG(QString, "again"));
    EXPECT_EQ(stubCalls(fresh), QStringList { "slotHttpNetError(again)" });
}

// Only the close button reports the window closed; the other three paths stay silent.
INSTANTIATE_TEST_SUITE_P(Paths, LoginDialogFaceClose,
    ::testing::Values(CloseCase { "CloseButton", true }, CloseCase { "FacePageAfterLogin", false },
        CloseCase { "FromOutside", false }, CloseCase { "Destroyed", false }),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

TEST_F(LoginDialogTest, TabClickReachesTheStoreOnceHoweverOftenTheWindowOpened)
{
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    QPointer<QWidget> first = m_dialog;
    m_hub->closeLoginWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
    // The second window is given a fresh host page with the same "Host" name.
    m_hostPage = new QWidget;
    m_hostPage->setObjectName("Host");
    m_hostPage->setWindowTitle("Host");
    ASSERT_NE(openWindow(baseSettings()), nullptr);

    QSignalSpy clicks(m_store, SIGNAL(sglClickLoginTab(QJsonObject)));
    const QJsonObject tab { { "tab", "x" } };
    QMetaObject::invokeMethod(m_dialog, "sglClickLoginTab", Q_ARG(QJsonObject, tab));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeCount("sltClickLoginTab") >= 1; }, 5000));
    QTest::qWait(50);
    // A window opened twice still relays one tab click to the store as one call and one signal.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(storeCount("sltClickLoginTab"), 1);
}

TEST_F(LoginDialogTest, DraggingTheTitleStripMovesTheWindowAndTellsTheShownPage)
{
    ASSERT_NE(openWindow(baseSettings()), nullptr);
    QWidget *strip = page("KsCommonLoginRightPageTitle");
    const QPoint before = m_dialog->pos();
    // The account page's Caps Lock bubble, placed beside the dialog, shows whether the page heard it.
    QMetaObject::invokeMethod(page("KsCommonLoginPage"), "sltSetToastPos", Q_ARG(QString, QString()));
    QWidget *toast = nullptr;
    for (QWidget *child : m_dialog->findChildren<QWidget *>()) {
        // Several toasts can exist; the account page's one sits 602 px right of the dialog's left
        // edge.
        if (child->inherits("KsLineEditToast") && child->x() == before.x() + 602)
            toast = child;
    }
    ASSERT_NE(toast, nullptr);
    const QPoint toastBefore = toast->pos();
    // A press at (100, 20) on the strip, a move of (30, -12) and a release: window and toast
    // should both move by that delta.
    const QPoint start(100, 20);
    const QPoint delta(30, -12);
    QMouseEvent press(
        QEvent::MouseButtonPress, start, strip->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    QMouseEvent move(QEvent::MouseMove, start + delta, strip->mapToGlobal(start + delta), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, start + delta, strip->mapToGlobal(start + delta), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &release);

    EXPECT_EQ(m_dialog->pos(), before + delta);
    // The toast moving with the window shows the account page was told of the drag.
    EXPECT_EQ(toast->pos(), toastBefore + delta);
    // After the release a move is no drag.
    QApplication::sendEvent(strip, &move);
    EXPECT_EQ(m_dialog->pos(), before + delta);
}
