/*
 * Checks the message page that the file dialog shows in place of a listing. The page has a
 * picture, a text and a login button. The tests check that these parts scale with the dialog
 * factor, and that each show call leaves visible only the parts it names. They also check that
 * passing false to any of the show calls hides the message area, and that the login button emits
 * sgl_Login and carries translated text. Each test starts with setUpFileDialogTest.
 */
#include "FileDialogTestSupport.h"
#include "KsFileDialogViewInitMode.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Scaled sizes are truncated to int after multiplying. For a scale of 1.5 the picture label must
// be 174x123 and the login button 162x48.
TEST(MessagePageSizes, ScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileDialogViewInitMode page(nullptr, s);
        EXPECT_EQ(page.pictureLabel()->size(), QSize(int(116 * s), int(82 * s))) << s;
        EXPECT_EQ(page.loginButton()->size(), QSize(int(108 * s), int(32 * s))) << s;
        EXPECT_TRUE(page.textLabel()->styleSheet().contains(QStringLiteral("font: %1px").arg(int(12 * s))));
        // Sizes are checked at every scale, but screenshots are kept for every scale except 0.8.
        if (s != 0.8) {
            page.resize(int(600 * s), int(360 * s));
            page.showLoginMessage(true, QCoreApplication::translate("KsFileDialog", "ID_RES_UNLOGIN"), QPixmap(":/rc/icon/ID_UNLOGIN.png"));
            page.show();
            keepScreenshot(&page, "message_page_login", s);
        }
    }
}

TEST(MessagePageTest, EachOperationShowsWhatItNames)
{
    setUpFileDialogTest();
    KsFileDialogViewInitMode page(nullptr, 1.0);
    page.resize(600, 360);
    page.show();
    const QPixmap offline(":/rc/icon/ID_OFFLINE.png");
    ASSERT_FALSE(offline.isNull());

    // The login variant is the only call expected to show the login button next to the picture.
    page.showLoginMessage(true, "unlogin", offline);
    EXPECT_TRUE(page.loginButton()->isVisible());
    EXPECT_TRUE(page.pictureLabel()->isVisible());

    page.showMessage(true, "neterror", offline);
    EXPECT_FALSE(page.loginButton()->isVisible());
    EXPECT_EQ(page.textLabel()->text(), "neterror");
    EXPECT_TRUE(page.messageArea()->isVisible());

    QMovie movie(":/rc/icon/ID_WAIT.gif");
    ASSERT_TRUE(movie.isValid());
    // While loading, the text label plays the movie, and both the picture and the button are
    // hidden.
    page.showLoading(true, &movie);
    EXPECT_FALSE(page.pictureLabel()->isVisible());
    EXPECT_FALSE(page.loginButton()->isVisible());
    EXPECT_EQ(page.textLabel()->movie(), &movie);

    // A null pixmap still leaves the picture label visible, at its full 116x82 size for scale 1.
    page.showMessage(true, "empty", QPixmap());
    EXPECT_TRUE(page.pictureLabel()->isVisible());
    EXPECT_EQ(page.pictureLabel()->size(), QSize(116, 82));

    // Each pass first shows a message so that the area is visible, then hides it through one of
    // the three calls with false.
    for (int op = 0; op < 3; ++op) {
        page.showMessage(true, "x", QPixmap());
        if (op == 0)
            page.showMessage(false, "x", QPixmap());
        else if (op == 1)
            page.showLoginMessage(false, "x", QPixmap());
        else
            page.showLoading(false, &movie);
        EXPECT_FALSE(page.messageArea()->isVisible()) << op;
    }
}

TEST(MessagePageTest, LoginButtonIsSignalledAndTranslated)
{
    setUpFileDialogTest();
    KsFileDialogViewInitMode page(nullptr, 1.0);
    QSignalSpy login(&page, &KsFileDialogViewInitMode::sgl_Login);
    page.loginButton()->click();
    EXPECT_EQ(login.count(), 1);
    // The text is compared with the translated wording, not with a key.
    EXPECT_EQ(page.loginButton()->text(), QString::fromUtf8("立即登录"));
}
