// The quick-login view: the user another program announced, the check on a press of its avatar
// (or at once with automatic login), and the way back to the account view.
#include "AccountPageFixture.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the user another program announces; uid and token are derived from the name
// ("13800000000" gives "u-13800000000" and "tk-13800000000") so the later login call can be
// checked, and the empty avatar means no download.
QJsonObject announced(const QString &username, const QString &realname)
{
    return { { "uid", "u-" + username }, { "username", username }, { "realname", realname },
        { "token", "tk-" + username }, { "avatar", "" } };
}

class QuickLoginTest : public AccountPageFixture
{
protected:
    // isVisibleTo(page) answers whether the widget would show with the page, whatever the page's
    // own state on screen.
    bool isShown(const char *name) const { return child(name)->isVisibleTo(m_page.get()); }
    // Sends only a left-button press at (5, 5), with no release, straight to the avatar widget;
    // the tests expect the press alone to start the check.
    void pressAvatar()
    {
        QWidget *avatar = child("quickAvatar");
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), avatar->mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(avatar, &press);
    }
};

TEST_F(QuickLoginTest, AnnouncedUserIsOfferedAndLogsInWithOnePress)
{
    makePage();
    // Created after makePage so that only the announcement below is counted.
    QSignalSpy leftContent(&m_dialog, SIGNAL(sglLeftPageContentVisible(bool)));
    // Names come from another program: shown as text, never as markup.
    emit m_dialog.sglSendQuckLoginUserInfo(announced("13800000000", "<b>Ann</b>"));
    EXPECT_TRUE(isShown("quickAvatar"));
    EXPECT_FALSE(isShown("nextBtn"));
    EXPECT_EQ(label("quickNameLabel")->text(), "<b>Ann</b>");
    EXPECT_EQ(label("quickNameLabel")->textFormat(), Qt::PlainText);
    ASSERT_EQ(leftContent.count(), 1);
    // The single emission carries false: the left-hand content is hidden while the quick-login
    // view shows.
    EXPECT_FALSE(leftContent.first().first().toBool());
    EXPECT_EQ(m_dialog.count("sltCheckQuckLoginInfo"), 0) << "no automatic login without the setting";

    pressAvatar();
    EXPECT_EQ(m_dialog.lastArgs("sltCheckQuckLoginInfo"), QVariantList { "13800000000" });
    // A successful check leads to sltQuckLoginProcess with the uid and token of the returned user,
    // followed by two false values.
    emit m_dialog.sglCheckQuckLoginInfoResult(announced("13800000000", "Ann"), true);
    EXPECT_EQ(
        m_dialog.lastArgs("sltQuckLoginProcess"), (QVariantList { "u-13800000000", "tk-13800000000", false, false }));

    // A failed token login shows the server's text in this view.
    emit m_dialog.sigloginResult(false, "token expired");
    EXPECT_EQ(label("quickErrorLabel")->text(), "token expired");
}

TEST_F(QuickLoginTest, WithoutARealNameTheAccountIsShown)
{
    makePage();
    emit m_dialog.sglSendQuckLoginUserInfo(announced("13800000000", ""));
    EXPECT_EQ(label("quickNameLabel")->text(), "13800000000");
}

TEST_F(QuickLoginTest, AutomaticLoginChecksAtOnce)
{
    makePage({ { "supportAutoLogin", true } });
    emit m_dialog.sglSendQuckLoginUserInfo(announced("13800000000", "Ann"));
    EXPECT_EQ(m_dialog.lastArgs("sltCheckQuckLoginInfo"), QVariantList { "13800000000" });
}

TEST_F(QuickLoginTest, FailedCheckReturnsToTheAccountViewUntilTheNextAnnouncedUser)
{
    makePage();
    emit m_dialog.sglSendQuckLoginUserInfo(announced("13800000000", "Ann"));
    // The back button leaves quick login for the account view, where the switch row offers the way
    // back.
    button("backCodePageButton")->click();
    EXPECT_TRUE(isShown("nextBtn"));
    EXPECT_TRUE(isShown("switchQuickRow")) << "the way back to quick login is offered";
    button("switchQuickBtn")->click();
    ASSERT_TRUE(isShown("quickAvatar"));

    QSignalSpy leftContent(&m_dialog, SIGNAL(sglLeftPageContentVisible(bool)));
    pressAvatar();
    // A failed check with an empty user object ends the quick-login attempt.
    emit m_dialog.sglCheckQuckLoginInfoResult(QJsonObject(), false);
    // The failure text id goes to the dialog's general tip slot with an empty second argument and
    // also appears in the quick view's error label.
    EXPECT_EQ(m_dialog.lastArgs("slotGoToNoGeneralTips"), (QVariantList { "ID_QUCKLOGIN_OVERTIME", "" }));
    EXPECT_EQ(label("quickErrorLabel")->text(), "ID_QUCKLOGIN_OVERTIME");
    EXPECT_TRUE(isShown("nextBtn"));
    EXPECT_FALSE(isShown("quickAvatar"));
    EXPECT_FALSE(isShown("switchQuickRow"));
    ASSERT_EQ(leftContent.count(), 1);
    EXPECT_TRUE(leftContent.first().first().toBool());
    EXPECT_EQ(m_dialog.count("sltQuckLoginProcess"), 0);

    // The selected user is gone: a press would ask about nobody.
    button("switchQuickBtn")->click();
    pressAvatar();
    EXPECT_EQ(m_dialog.lastArgs("sltCheckQuckLoginInfo"), QVariantList { "" });

    // A newly announced user restores the switch row, which the failed check had hidden.
    emit m_dialog.sglSendQuckLoginUserInfo(announced("13900000000", "Bo"));
    button("backCodePageButton")->click();
    EXPECT_TRUE(isShown("switchQuickRow"));
}

} // namespace
