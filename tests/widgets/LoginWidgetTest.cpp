/*
 * Drives the login widget through its logged-out and logged-in states against a fake cloud
 * instance, whose logout answer and call counts the tests set and read. The fixture resets that
 * fake and clears the ID_USER_LOGIN application property. It then shows a widget at scale 1.0,
 * finds the avatar button by object name and takes the other push button as the name button. Tests
 * call setUserLoginResult and onLogout or click the buttons, then watch sigLoggedIn, sigLoggedOut,
 * the published property and the style sheets. Menus are handled from timers because a pop-up menu
 * runs its own blocking loop until it closes.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsLoginWidget.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The style the avatar starts with after a logout or after a false login result.
const char *kNeutralAvatar = "QPushButton#main_usr_not_login{background-color: transparent; border-image: "
                             "url(:/img/images/main_widget/main_usr_not_login_link.png);}";

// Calls back once a pop-up menu is open (the menu runs its own modal loop), while scope lives.
void whenMenuOpens(const QObject &scope, std::function<void(QMenu *)> action, int triesLeft = 200)
{
    // Polls every 10 ms, up to 200 more times, for an active QMenu. Tying the timer to scope drops
    // pending polls once scope is destroyed, and the lambda copies action so it outlives the
    // caller's frame.
    QTimer::singleShot(10, &scope, [&scope, action, triesLeft] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            action(menu);
        else if (triesLeft > 0)
            whenMenuOpens(scope, action, triesLeft - 1);
    });
}

class LoginWidgetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakeCloundInstance().reset();
        widget = std::make_unique<KsLoginWidget>(1.0);
        widget->move(400, 300);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        avatar = widget->findChild<QPushButton *>("main_usr_not_login");
        // Any push button that is not the avatar counts as the name button; if there were several,
        // the last one found would win.
        for (QPushButton *b : widget->findChildren<QPushButton *>())
            if (b != avatar)
                name = b;
    }

    // Constructed before SetUp runs, so each test starts with the property unset.
    ScopedAppProperty loginProperty { "ID_USER_LOGIN", QVariant() };
    std::unique_ptr<KsLoginWidget> widget;
    QPushButton *avatar = nullptr;
    QPushButton *name = nullptr;
};

TEST_F(LoginWidgetFixture, ClickWhileLoggedOutAsksForLoginAndOpensNoMenu)
{
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->isVisible());
    EXPECT_EQ(avatar->size(), QSize(16, 16));
    EXPECT_TRUE(avatar->styleSheet().contains("url(:/images/file_av_login/main_usr_not_login_link.png)"));
    QSignalSpy loginAsked(widget.get(), &KsLoginWidget::sigLoggedIn);
    QWidget *popupSeen = nullptr;
    QObject scope;
    // A zero-delay timer fires even inside a modal loop the click might start. It records whether
    // a popup was open and closes it so the test cannot hang.
    QTimer::singleShot(0, &scope, [&popupSeen] {
        popupSeen = QApplication::activePopupWidget();
        if (popupSeen)
            popupSeen->close();
    });
    QTest::mouseClick(avatar, Qt::LeftButton);
    QTest::qWait(20);
    // While logged out, a click emits sigLoggedIn once and never reaches logout.
    EXPECT_EQ(loginAsked.count(), 1);
    EXPECT_EQ(popupSeen, nullptr);
    EXPECT_EQ(fakeCloundInstance().count("logout"), 0);
}

TEST_F(LoginWidgetFixture, LoginResultShowsTheUserAndPublishesTheState)
{
    const QString longName = "A rather long user name that is never elided";
    widget->setUserLoginResult(true, longName, "/tmp/avatar.png");
    EXPECT_EQ(qApp->property("ID_USER_LOGIN"), QVariant(true));
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), longName);
    QFont font("Microsoft YaHei");
    font.setPixelSize(12);
    // The name button is exactly as wide as the full text at a 12-pixel font, so a long name is
    // not elided.
    EXPECT_EQ(name->width(), QFontMetrics(font).horizontalAdvance(longName));
    EXPECT_TRUE(avatar->styleSheet().contains("url(\"/tmp/avatar.png\")"));

    widget->setUserLoginResult(false, "", "");
    EXPECT_EQ(qApp->property("ID_USER_LOGIN"), QVariant(false));
    EXPECT_FALSE(name->isVisible());
    EXPECT_TRUE(avatar->styleSheet().startsWith(kNeutralAvatar));
}

TEST_F(LoginWidgetFixture, RefusedLogoutChangesNothing)
{
    widget->setUserLoginResult(true, "Alice", "/tmp/a.png");
    const QString style = avatar->styleSheet();
    QSignalSpy loggedOut(widget.get(), &KsLoginWidget::sigLoggedOut);
    // The fake refuses the logout, so the widget must keep the logged-in avatar and the visible
    // name.
    fakeCloundInstance().logoutAnswer = false;
    widget->onLogout();
    EXPECT_EQ(fakeCloundInstance().count("logout"), 1);
    EXPECT_EQ(loggedOut.count(), 0);
    EXPECT_EQ(avatar->styleSheet(), style);
    EXPECT_TRUE(name->isVisible());
}

TEST_F(LoginWidgetFixture, MenuHangsCentredBelowTheButtonAndLogsOut)
{
    widget->setUserLoginResult(true, "Alice", "/tmp/a.png");
    QSignalSpy loggedOut(widget.get(), &KsLoginWidget::sigLoggedOut);
    QSignalSpy loginAsked(widget.get(), &KsLoginWidget::sigLoggedIn);
    // Let the layout place the name button first; the menu hangs below where it is.
    QApplication::processEvents();
    const QPoint below = name->mapToGlobal(QPoint(0, name->rect().bottom()));
    QRect menuGeometry;
    QStringList entries;
    QObject scope;
    // Records the menu's geometry and entries, then triggers the first entry, the logout, and
    // closes the menu.
    whenMenuOpens(scope, [&](QMenu *menu) {
        menuGeometry = menu->geometry();
        for (QAction *action : menu->actions())
            entries << action->text();
        menu->actions().first()->trigger();
        menu->close();
    });
    QTest::mouseClick(name, Qt::LeftButton);

    EXPECT_EQ(loginAsked.count(), 0);
    EXPECT_EQ(entries, QStringList { "ID_LOGOUT" });
    EXPECT_EQ(menuGeometry.size(), QSize(64, 28));
    EXPECT_EQ(menuGeometry.top(), below.y());
    // The menu is centred under the name button: with a name 40 wide, it starts (64 - 40) / 2 = 12
    // pixels left of the button.
    EXPECT_EQ(menuGeometry.left(), below.x() - (64 - name->width()) / 2);

    EXPECT_EQ(fakeCloundInstance().count("logout"), 1);
    EXPECT_EQ(loggedOut.count(), 1);
    EXPECT_FALSE(name->isVisible());
    EXPECT_TRUE(avatar->styleSheet().startsWith(kNeutralAvatar));
    // A logout does not touch the published state; only login results do.
    EXPECT_EQ(qApp->property("ID_USER_LOGIN"), QVariant(true));

    // Logged out again: the next click asks for a login.
    QTest::mouseClick(avatar, Qt::LeftButton);
    EXPECT_EQ(loginAsked.count(), 1);
}

TEST_F(LoginWidgetFixture, SizesFollowTheScaleGivenToTheConstructor)
{
    // The avatar edge is 16 times the scale and the layout spacing 4 times it, both cut to
    // integers, so 0.8 gives 12.8 cut to 12 and 3.2 cut to 3.
    KsLoginWidget big(2.0);
    QPushButton *bigAvatar = big.findChild<QPushButton *>("main_usr_not_login");
    EXPECT_EQ(bigAvatar->size(), QSize(32, 32));
    EXPECT_EQ(big.layout()->spacing(), 8);
    KsLoginWidget small(0.8);
    EXPECT_EQ(small.findChild<QPushButton *>("main_usr_not_login")->size(), QSize(12, 12));
    EXPECT_EQ(small.layout()->spacing(), 3);
}

// Paints a file of the given name red and returns whether the avatar button shows it.
QColor avatarCentre(KsLoginWidget &widget)
{
    // Grabs the avatar as drawn and reads its centre pixel, which shows the picture the style
    // sheet names.
    QPushButton *avatar = widget.findChild<QPushButton *>("main_usr_not_login");
    const QImage shot = avatar->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

TEST_F(LoginWidgetFixture, AvatarFileNamesCannotRewriteTheStyleSheet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each name holds a character that has meaning in a style sheet, yet the picture must still
    // load and show red.
    const QStringList names = { "plain.png", "with)paren.png", "semi;colon.png", "quote\"d.png", "back\\slash.png",
        "all);}QPushButton{color:red;}\".png" };
    for (const QString &fileName : names) {
        const QString path = QDir(dir.path()).filePath(fileName);
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(path, "PNG")) << fileName.toStdString();
        widget->setUserLoginResult(true, "Alice", path);
        EXPECT_EQ(avatarCentre(*widget), QColor(Qt::red)) << fileName.toStdString();
    }

    // A name built to add a rule of its own only names a file that does not exist.
    const QString injected
        = QDir(dir.path()).filePath("x.png);}QPushButton#main_usr_not_login{background-color: rgb(0,255,0);}");
    widget->setUserLoginResult(true, "Alice", injected);
    // The rule inside the name must not take effect, so the centre never turns the green that rule
    // sets.
    EXPECT_NE(avatarCentre(*widget), QColor(0, 255, 0));
}

} // namespace
