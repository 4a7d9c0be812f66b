// The organisation login page on its own, offscreen, connected to the tests' stand-in dialog by
// the dialog's own tables: the organisation list, the checks before a login, the answers, and
// the hand-over to the host in the outer mode.
#include "FailOnConnectWarnings.h"
#include "FakeDialog.h"
#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsLineEditToast.h"
#include "KsOrganizationLoginPage.h"
#include "QStringPrinter.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using KsLoginPageLinks::Page;

// Builds an array in the shape of an organisation-list answer: a name, a type, and an extra
// "other" key on each entry.
QJsonArray organisations(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    QJsonArray list;
    for (const auto &entry : entries)
        list.append(QJsonObject { { "uloginname", entry.first }, { "ulogintype", entry.second }, { "other", 1 } });
    return list;
}

class OrgLoginPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // Set before the page is built and unset in TearDown, so the value does not leak into
        // later tests.
        qputenv("TAVO_LOGINHUB_ORG_REDIRECT_MS", "40");
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        // The page is a child of the host, so m_host.reset() in TearDown, or replacing m_host,
        // deletes the page as well.
        m_page = new KsOrganizationLoginPage(1.0, m_host.get());
        // Wires the page to FakeDialog with the dialog's own connection table for the organisation
        // page, so the calls recorded are the ones the real dialog would receive.
        m_dialog.connectPage(m_page, Page::Organization);
        m_host->show();
        m_page->show();
    }
    void TearDown() override
    {
        m_host.reset();
        qunsetenv("TAVO_LOGINHUB_ORG_REDIRECT_MS");
    }

    void initInner(const QString &language = "en_US", const QString &appname = "Tavo")
    {
        m_page->initInnerOrganizationWidget({ { "language", language }, { "appname", appname }, { "color", "#3c96ff" },
            { "hoverColor", "#2f7de1" }, { "pressColor", "#1f5fb0" } });
    }
    // Every lookup goes through the current m_page, so the helpers keep working after a test
    // replaces the page.
    KsComboBox *combo() const { return m_page->findChild<KsComboBox *>("organizationComboBox"); }
    KsLineEdit *edit(const char *name) const
    {
        for (KsLineEdit *each : m_page->findChildren<KsLineEdit *>()) {
            if (each->accessibleName() == QLatin1String(name))
                return each;
        }
        return nullptr;
    }
    QPushButton *loginButton() const { return m_page->findChild<QPushButton *>("nextBtn"); }
    QString error() const { return m_page->findChild<QLabel *>("errorLabel")->text(); }
    // Text arrives as key events rather than setText, so the page's typing handlers run.
    // ChangingTheAccountEmptiesPasswordAndErrorAtOnce depends on that.
    void typeInto(KsLineEdit *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // A filled list with the organisation at index chosen, account and password typed.
    void fillForm(int index, const QString &account, const QString &password)
    {
        // The list must arrive before a row is chosen, since an empty combo box has no index to
        // set.
        emit m_dialog.sglReturnOrganizationInfo(true, organisations({ { "North", "n1" }, { "South", "s1" } }));
        combo()->setCurrentIndex(index);
        typeInto(edit("account"), account);
        typeInto(edit("password"), password);
    }

    FakeDialog m_dialog;
    std::unique_ptr<QWidget> m_host;
    KsOrganizationLoginPage *m_page = nullptr;
};

// Neither entry's type is stored as item data. For the two rows named "City A", the login sends
// "ding", the type of the later entry, for index 0 and for index 2 alike; index 1 sends "qq".
TEST_F(OrgLoginPageTest, TheListIsAskedForAndFilledOnceAndNamesSharedByTwoUseTheLaterType)
{
    initInner();
    EXPECT_EQ(m_dialog.count("sltQueryOrganization"), 1);
    emit m_dialog.sglReturnOrganizationInfo(
        true, organisations({ { "City A", "wx" }, { "City B", "qq" }, { "City A", "ding" } }));
    ASSERT_EQ(combo()->count(), 3);
    EXPECT_EQ(combo()->itemText(0), "City A");
    EXPECT_EQ(combo()->itemText(2), "City A");
    EXPECT_FALSE(combo()->itemData(0).isValid());

    // A second list while entries are there changes nothing; a new preparation asks for none.
    emit m_dialog.sglReturnOrganizationInfo(true, organisations({ { "Other", "x" } }));
    // A second list is ignored while the combo box already has entries, and initInner asks for a
    // list only while the combo box is empty.
    EXPECT_EQ(combo()->count(), 3);
    initInner();
    EXPECT_EQ(m_dialog.count("sltQueryOrganization"), 1);

    typeInto(edit("account"), "user");
    typeInto(edit("password"), "secret");
    for (int index : { 0, 2, 1 }) {
        combo()->setCurrentIndex(index);
        // Each click disables the button until an answer arrives, so it is re-enabled by hand for
        // the next pass of the loop.
        loginButton()->setEnabled(true);
        loginButton()->click();
        const QVariantList args = m_dialog.lastArgs("sltQueryOrganizationLogin");
        ASSERT_EQ(args.size(), 5);
        EXPECT_EQ(args[2].toString(), index == 1 ? "qq" : "ding") << index;
    }
}

TEST_F(OrgLoginPageTest, AnEmptyListLeavesTheComboEmptyAndTheNextClickOrShowingAsksAgain)
{
    initInner();
    emit m_dialog.sglReturnOrganizationInfo(false, QJsonArray());
    EXPECT_EQ(combo()->count(), 0);
    initInner();
    // Two queries: one from each initInner while the list was still empty.
    EXPECT_EQ(m_dialog.count("sltQueryOrganization"), 2);
    QTest::mousePress(combo(), Qt::LeftButton);
    // Pressing an empty combo box asks for the list again.
    EXPECT_EQ(m_dialog.count("sltQueryOrganization"), 3);
    combo()->hidePopup();

    // Once filled, a click only opens the list.
    emit m_dialog.sglReturnOrganizationInfo(true, organisations({ { "North", "n1" } }));
    EXPECT_EQ(combo()->count(), 1);
    QTest::mousePress(combo(), Qt::LeftButton);
    combo()->hidePopup();
    EXPECT_EQ(m_dialog.count("sltQueryOrganization"), 3);
}

// The checks run in a fixed order, and Enter and Return in a field act exactly as the button.
TEST_F(OrgLoginPageTest, ChecksRunInOrderForTheButtonEnterAndReturn)
{
    enum class Trigger { Click, Enter, Return };
    const struct
    {
        bool chosen;
        const char *account;
        const char *password;
        const char *expectedError;
    } cases[] = {
        { false, "", "", "ID_GOVEMENT_SELECT" },
        { false, "user", "pw", "ID_GOVEMENT_SELECT" },
        { true, "", "pw", "ID_INPUT_USERNAME" },
        { true, "user", "", "ID_INPUT_PASSWORD" },
        { true, " user ", " p w ", "" },
    };
    for (Trigger trigger : { Trigger::Click, Trigger::Enter, Trigger::Return }) {
        for (const auto &each : cases) {
            SCOPED_TRACE(testing::Message() << int(trigger) << " " << each.account << "/" << each.password);
            // A fresh host and page for every case, so no text, list or disabled button carries
            // over. Replacing m_host deletes the previous page.
            m_host = std::make_unique<QWidget>();
            m_page = new KsOrganizationLoginPage(1.0, m_host.get());
            m_dialog.connectPage(m_page, Page::Organization);
            m_dialog.clearCalls();
            m_host->show();
            // Makes the host the active window, so that focus and key events reach the fields.
            QApplication::setActiveWindow(m_host.get());
            initInner();
            if (each.chosen)
                emit m_dialog.sglReturnOrganizationInfo(true, organisations({ { "North", "n1" } }));
            typeInto(edit("account"), each.account);
            typeInto(edit("password"), each.password);
            // Enter and Return are pressed in the password field, the field that has focus.
            edit("password")->setFocus();
            if (trigger == Trigger::Click)
                QTest::mouseClick(loginButton(), Qt::LeftButton);
            else
                QTest::keyClick(edit("password"), trigger == Trigger::Enter ? Qt::Key_Enter : Qt::Key_Return);

            EXPECT_EQ(error(), QString::fromLatin1(each.expectedError));
            // A case counts as sent when no error is expected. For each of the three triggers, one
            // login goes out and the button stays disabled until an answer arrives.
            const bool sent = *each.expectedError == '\0';
            EXPECT_EQ(m_dialog.count("sltQueryOrganizationLogin"), sent ? 1 : 0);
            EXPECT_EQ(loginButton()->isEnabled(), !sent);
            if (sent) {
                EXPECT_EQ(
                    m_dialog.lastArgs("sltQueryOrganizationLogin"), (QVariantList { " user ", " p w ", "n1", 1, 0 }));
            }
        }
    }
}

// Messages that are ID_ keys, and any message in Chinese mode, are shown as given, rich text
// included. An unrecognised Chinese message in English mode is replaced by
// ID_USERNAME_LOGINFAILURE. Success clears the label, empties the password and closes the window
// with false.
TEST_F(OrgLoginPageTest, AnswersShowTheirTextAndEnableTheButton)
{
    const struct
    {
        const char *language;
        bool ok;
        const char *message;
        const char *shown;
    } cases[] = {
        { "zh_CN", false, "<b>密码错误</b>", "<b>密码错误</b>" },
        { "en_US", false, "ID_USERNAME_DISABLE", "ID_USERNAME_DISABLE" },
        { "en_US", false, "ID_USERNAME_PASSWORD_ERROR_TOMANY", "ID_USERNAME_PASSWORD_ERROR_TOMANY" },
        { "en_US", false, "密码错误", "ID_USERNAME_LOGINFAILURE" },
        { "en_US", true, "ok", "" },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.message);
        m_host = std::make_unique<QWidget>();
        m_page = new KsOrganizationLoginPage(1.0, m_host.get());
        m_dialog.connectPage(m_page, Page::Organization);
        m_dialog.clearCalls();
        m_host->show();
        initInner(each.language);
        fillForm(0, "user", "secret");
        loginButton()->click();
        ASSERT_FALSE(loginButton()->isEnabled());

        emit m_dialog.sigloginResult(each.ok, each.message);
        EXPECT_EQ(error(), QString::fromUtf8(each.shown));
        // The label is plain text, so "<b>" appears literally rather than as bold.
        EXPECT_EQ(m_page->findChild<QLabel *>("errorLabel")->textFormat(), Qt::PlainText);
        EXPECT_TRUE(loginButton()->isEnabled());
        EXPECT_EQ(edit("password")->text().isEmpty(), each.ok);
        EXPECT_EQ(m_dialog.count("sltCloseWindow"), each.ok ? 1 : 0);
        if (each.ok) {
            EXPECT_EQ(m_dialog.lastArgs("sltCloseWindow"), QVariantList { false });
            // The kept password went with the field: a new login needs it typed again.
            loginButton()->click();
            EXPECT_EQ(error(), "ID_INPUT_PASSWORD");
        }
    }
}

TEST_F(OrgLoginPageTest, NetworkErrorsAndANewShowingEnableTheButtonAgain)
{
    initInner();
    fillForm(1, "user", "secret");
    loginButton()->click();
    ASSERT_FALSE(loginButton()->isEnabled());
    // A network error re-enables the button and shows its key as the error text.
    emit m_dialog.sglHttpNetError(true, "ID_NetWork_Connect_Error");
    EXPECT_TRUE(loginButton()->isEnabled());
    EXPECT_EQ(error(), "ID_NetWork_Connect_Error");

    // The bind window took over and was given up: showing the page again resets button and line,
    // and keeps what was typed.
    loginButton()->click();
    ASSERT_FALSE(loginButton()->isEnabled());
    // A new initInner clears the error line and re-enables the button, and keeps the account and
    // the chosen organisation (index 1, "South").
    initInner();
    EXPECT_TRUE(loginButton()->isEnabled());
    EXPECT_EQ(error(), "");
    EXPECT_EQ(edit("account")->text(), "user");
    EXPECT_EQ(combo()->currentText(), "South");
}

TEST_F(OrgLoginPageTest, ChangingTheAccountEmptiesPasswordAndErrorAtOnce)
{
    initInner();
    fillForm(0, "user", "secret");
    emit m_dialog.sigloginResult(false, "ID_USERNAME_DISABLE");
    ASSERT_FALSE(error().isEmpty());
    // Typing a single character into the account field empties the password and the error straight
    // away. The click that follows then stops at the password check and sends nothing.
    typeInto(edit("account"), "2");
    EXPECT_EQ(edit("password")->text(), "");
    EXPECT_EQ(error(), "");
    loginButton()->click();
    EXPECT_EQ(error(), "ID_INPUT_PASSWORD");
    EXPECT_EQ(m_dialog.count("sltQueryOrganizationLogin"), 0);
}

TEST_F(OrgLoginPageTest, UseDirectIsOfferedOnlyToItsApplication)
{
    for (const char *appname : { "Ivantra", "Tavo" }) {
        SCOPED_TRACE(appname);
        m_host = std::make_unique<QWidget>();
        m_page = new KsOrganizationLoginPage(1.0, m_host.get());
        m_dialog.connectPage(m_page, Page::Organization);
        m_dialog.clearCalls();
        m_host->show();
        initInner("en_US", appname);
        auto *direct = m_page->findChild<QPushButton *>("useDirectBtn");
        ASSERT_NE(direct, nullptr);
        // The direct-login button is visible only for the "Ivantra" app name. Its click is passed
        // on as sigUseDirect and closes the window with false.
        const bool offered = QByteArray(appname) == "Ivantra";
        EXPECT_EQ(direct->isVisible(), offered);
        if (!offered)
            continue;
        QSignalSpy relayed(&m_dialog, SIGNAL(sigUseDirect()));
        QTest::mouseClick(direct, Qt::LeftButton);
        EXPECT_EQ(relayed.count(), 1);
        EXPECT_EQ(m_dialog.lastArgs("sltCloseWindow"), QVariantList { false });
        // Centred in its row.
        const int middle = direct->mapTo(m_page, direct->rect().center()).x();
        // The two-pixel tolerance allows for rounding when the row centres its button.
        EXPECT_NEAR(middle, 250, 2);
    }
}

// Two outer-mode inits produce one hand-over, followed by one close. Only one "jumpText" label
// exists afterwards, so the second init built no duplicate.
TEST_F(OrgLoginPageTest, OuterModeShownTwiceHandsOverOnceAndThenClosesTheWindow)
{
    QStringList order;
    QObject::connect(&m_dialog, &FakeDialog::sigGovementLogin, [&] { order << "govement"; });
    QObject::connect(m_page, &KsOrganizationLoginPage::sigCloseWindow, [&](bool) { order << "close"; });
    m_page->initOutOrganizationWidget({ { "language", "en_US" } });
    m_page->initOutOrganizationWidget({ { "language", "en_US" } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialog.count("sltCloseWindow") > 0; }, 5000));
    // The extra wait gives a second, late close the chance to show up before the count is checked.
    QTest::qWait(200);
    EXPECT_EQ(order, (QStringList { "govement", "close" }));
    EXPECT_EQ(m_dialog.count("sltCloseWindow"), 1);
    EXPECT_EQ(m_dialog.lastArgs("sltCloseWindow"), QVariantList { false });
    EXPECT_EQ(m_page->findChildren<QLabel *>("jumpText").size(), 1);
}

TEST_F(OrgLoginPageTest, OuterModeSendsNothingOnceAnotherPageIsShown)
{
    QSignalSpy handedOver(&m_dialog, SIGNAL(sigGovementLogin()));
    // Outer mode starts its wait. The page is then hidden and disconnected, as the dialog does
    // when it shows another page.
    m_page->initOutOrganizationWidget({ { "language", "en_US" } });
    // The dialog hides the page and takes its connections down when it shows another one.
    m_page->hide();
    m_dialog.disconnectPage(m_page, Page::Organization);
    QSignalSpy closing(m_page, SIGNAL(sigCloseWindow(bool)));
    QSignalSpy governmentLogin(m_page, SIGNAL(sigGovementLogin()));
    // Takes the page's first QTimer, waits until it is no longer running, then waits 50 ms more,
    // so anything emitted on its timeout would already be counted.
    auto *wait = m_page->findChild<QTimer *>();
    ASSERT_NE(wait, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wait->isActive(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(governmentLogin.count(), 0);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_EQ(handedOver.count(), 0);
}

} // namespace

namespace {

// The Caps Lock bubble stands right of the password row, outside the page, placed from the
// dialog's position; typing or leaving the field hides it.
TEST_F(OrgLoginPageTest, CapsLockBubbleStandsBesideThePasswordRow)
{
    // At scale 1.25 with the host moved to (100, 50), the expected rectangle is x = int(100 +
    // 752.5) = 852, width int(137.5) = 137, height 40, and y = int(50 + rowY + 57.5).
    const double scale = 1.25;
    m_host = std::make_unique<QWidget>();
    m_host->move(100, 50);
    m_page = new KsOrganizationLoginPage(scale, m_host.get());
    m_dialog.connectPage(m_page, Page::Organization);
    m_host->show();
    initInner();
    // The bubble is looked up under the host rather than the page, because it stands outside the
    // page.
    auto *toast = m_host->findChild<KsLineEditToast *>();
    ASSERT_NE(toast, nullptr);
    KsLineEdit *password = edit("password");
    emit password->sigCapsLockState(true);
    emit password->sigSetToastPos("ID_PASSWORD");
    EXPECT_TRUE(toast->isVisible());
    const int rowY = password->parentWidget()->y();
    EXPECT_EQ(toast->geometry(),
        QRect(int(m_host->x() + 602 * scale), int(m_host->y() + rowY + 46 * scale), int(110 * scale), int(32 * scale)));
    // Typing one key hides the bubble. After that, Caps Lock on followed by off still leaves it
    // hidden.
    QTest::keyClicks(password, "a");
    EXPECT_FALSE(toast->isVisible());
    emit password->sigCapsLockState(true);
    emit password->sigCapsLockState(false);
    EXPECT_FALSE(toast->isVisible());
}

} // namespace
