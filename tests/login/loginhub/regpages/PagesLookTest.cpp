// What the pages look like: step pictures of each style, the agreement row, scaled sizes, the
// Caps Lock bubble beside the dialog, and kept screenshots with the program's texts.
#include "KsLineEdit.h"
#include "KsLineEditToast.h"
#include "KsLoginWidgetStyle.h"
#include "KsRegisterPage.h"
#include "PageFixture.h"
#include "RetrievePasswordConfirmPage.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTranslator>

// The program's texts live in the login library: nothing pulls their registration in by itself.
static void registerLoginTexts()
{
    Q_INIT_RESOURCE(loginhub_translations);
}

namespace {

using KsLoginWidgetStyle::px;
using Page = FakeDialog::Page;

// Every picture name the style test compares against is in this list, so a picture that fails to
// load shows up here by name rather than as a pixel mismatch there.
const char *const kStepPictures[] = { "ok_blue.png", "ok_green.png", "one_select_blue.png", "one_select_green.png",
    "one_select_green_style3.png", "one_select_green_style4.png", "two.png", "two_select_blue.png",
    "two_select_green.png", "two_select_green_style3.png", "two_select_green_style4.png" };

// Adds picture comparison and access to the Caps Lock notice on top of PageFixture.
class PagesLookTest : public PageFixture
{
protected:
    // The picture a step label shows, and the one it should show from the path.
    static QImage shown(QWidget *page, const char *name)
    {
        // A missing label gives a null image, which makes the comparison fail instead of crashing.
        QLabel *label = pageLabel(page, name);
        if (!label)
            return QImage();
        // Both this and expected() convert to ARGB32 so that EXPECT_EQ is not thrown off by a
        // differing pixel format of equal-looking pictures.
        return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    static QImage expected(const QString &path, double scale)
    {
        // The expected picture is squeezed to the same side length in both directions with
        // FastTransformation, ignoring its own aspect ratio.
        return QPixmap(path)
            .scaled(px(32, scale), px(32, scale), Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }
    // Searches the dialog, not the page, and returns the first KsLineEditToast found, or null when
    // there is none.
    KsLineEditToast *notice() { return m_dialog.findChild<KsLineEditToast *>(); }
};

TEST_F(PagesLookTest, EveryStepPictureLoads)
{
    makePage(Page::Retrieve); // registers the pictures
    // A null QImage means the path did not resolve to a loadable picture, and the streamed name
    // tells which one failed.
    for (const char *name : kStepPictures)
        EXPECT_FALSE(QImage(KsLoginWidgetStyle::imagePath(name)).isNull()) << name;
}

TEST_F(PagesLookTest, StepPicturesFollowTheStyle)
{
    // Two solid 8x8 pictures of different colours, so that swapping step one and step two in style
    // 5 would be caught.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString one = dir.filePath("one.png");
    const QString two = dir.filePath("two.png");
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(one));
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(two));
    const auto image = [](const char *name) { return KsLoginWidgetStyle::imagePath(name); };
    struct Case
    {
        const char *style;
        QString retrieveOne, confirmOne, confirmTwo;
    };
    // Styles 1, 7 and empty all fall back to the green set, style 2 uses blue, styles 3 and 4 have
    // their own step pictures but share ok_green, and only style 5 takes the files named in the
    // settings.
    const Case cases[] = {
        { "1", image("one_select_green.png"), image("ok_green.png"), image("two_select_green.png") },
        { "2", image("one_select_blue.png"), image("ok_blue.png"), image("two_select_blue.png") },
        { "3", image("one_select_green_style3.png"), image("ok_green.png"), image("two_select_green_style3.png") },
        { "4", image("one_select_green_style4.png"), image("ok_green.png"), image("two_select_green_style4.png") },
        { "5", one, one, two },
        { "7", image("one_select_green.png"), image("ok_green.png"), image("two_select_green.png") },
        { "", image("one_select_green.png"), image("ok_green.png"), image("two_select_green.png") },
    };
    // A scale other than 1 checks that the pictures are resized, not shown at their file size.
    const double scale = 1.25;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("style ") + c.style);
        // Every case passes these file URLs, so the other styles are shown to ignore them.
        const QVariantMap settings { { "styleID", c.style }, { "retrievePassword_one_image", "file://" + one },
            { "retrievePasswordConfirm_one_image", "file://" + one },
            { "retrievePasswordConfirm_two_image", "file://" + two } };
        m_dialog.connectPage(m_kind, m_page.get(), false);
        QWidget *page = makePage(Page::Retrieve, settings, scale);
        EXPECT_EQ(shown(page, "stepOnePicture"), expected(c.retrieveOne, scale));
        // Step two on the Retrieve page shows two.png in every style, even style 5, whose settings
        // name no picture for it.
        EXPECT_EQ(shown(page, "stepTwoPicture"), expected(image("two.png"), scale));
        m_dialog.connectPage(m_kind, m_page.get(), false);
        page = makePage(Page::Confirm, settings, scale);
        EXPECT_EQ(shown(page, "stepOnePicture"), expected(c.confirmOne, scale));
        EXPECT_EQ(shown(page, "stepTwoPicture"), expected(c.confirmTwo, scale));
    }
    // The styles differ from each other.
    EXPECT_NE(expected(image("one_select_green.png"), 1), expected(image("one_select_blue.png"), 1));
    EXPECT_NE(expected(image("one_select_green_style3.png"), 1), expected(image("one_select_green_style4.png"), 1));
}

TEST_F(PagesLookTest, AgreementRowOnlyWhenTheSettingsAskForIt)
{
    struct Case
    {
        QVariant value;
        bool shown;
    };
    // A missing key, false and true: only true shows the row.
    for (const Case &c : { Case { QVariant(), false }, Case { false, false }, Case { true, true } }) {
        m_dialog.connectPage(m_kind, m_page.get(), false);
        QVariantMap settings;
        // An invalid QVariant stands for leaving the key out entirely rather than inserting a null
        // value.
        if (c.value.isValid())
            settings.insert("showRegisterAgreeMent", c.value);
        QWidget *page = makePage(Page::Register, settings);
        QWidget *row = page->findChild<QWidget *>("agreementRow");
        ASSERT_NE(row, nullptr);
        // isHidden reads the widget's own hidden flag, so this holds whether or not the page
        // itself is on screen.
        EXPECT_EQ(row->isHidden(), !c.shown) << c.value.toString().toStdString();
    }
}

// The same pixel sizes are expected at scale 1.25 on all three pages.
TEST_F(PagesLookTest, SizesAreScaledAndTruncated)
{
    const double scale = 1.25;
    for (Page kind : { Page::Register, Page::Retrieve, Page::Confirm }) {
        m_dialog.connectPage(m_kind, m_page.get(), false);
        QWidget *page = makePage(kind, {}, scale);
        // The Retrieve page has no password field, so its phone edit is measured instead.
        KsLineEdit *password = kind == Page::Retrieve ? pageEdit(page, "phone") : pageEdit(page, "password");
        EXPECT_EQ(password->size(), QSize(392, 50));
        EXPECT_EQ(pageButton(page, "nextBtn")->size(), QSize(392, 50));
        // mapTo gives the edit's left edge in page coordinates through any nested rows.
        EXPECT_GE(password->mapTo(page, QPoint()).x(), 115);
        // The Confirm page has neither a send-code button nor a code edit.
        if (kind != Page::Confirm) {
            EXPECT_EQ(pageButton(page, "sendCodeBtn")->size(), QSize(112, 50));
            EXPECT_EQ(pageEdit(page, "code")->size(), QSize(260, 50));
        }
    }
}

// Which page to build and the hint each of its two edits sends with sigSetToastPos.
struct NoticeCase
{
    Page page;
    const char *passwordHint;
    const char *confirmationHint;
};

TEST_F(PagesLookTest, CapsLockNoticeSitsBesideTheDialogAndFollowsIt)
{
    const double scale = 1.25;
    for (const NoticeCase &c : { NoticeCase { Page::Register, "ID_PASSWORD_TIP", "ID_PASSWORD_CONFIRMTIP" },
             NoticeCase { Page::Confirm, "ID_FINDPASSWORD_TIP", "ID_CONFIRM_PASSWORD" } }) {
        SCOPED_TRACE(c.passwordHint);
        m_dialog.connectPage(m_kind, m_page.get(), false);
        m_page.reset();
        QWidget *page = makePage(c.page, {}, scale);
        ASSERT_NE(notice(), nullptr);
        EXPECT_TRUE(notice()->isHidden());
        KsLineEdit *password = pageEdit(page, "password");
        KsLineEdit *confirmation = pageEdit(page, "confirmation");
        // The notice follows the row widget holding the edit, so the rows' y positions feed the
        // expected geometry.
        const int passwordRowY = password->parentWidget()->y();
        const int confirmationRowY = confirmation->parentWidget()->y();
        // Distinct rows are needed for the geometry checks to tell which row was chosen.
        ASSERT_GT(confirmationRowY, passwordRowY);

        emit password->sigSetToastPos(c.passwordHint);
        // At scale 1.25, x is 100 + 752.5 = 852.5, truncated to 852; in y the cast applies after
        // adding, so a row at 100 gives 50 + 100 + 57.5 = 207.5, truncated to 207, while the size
        // 137 by 40 stays unscaled.
        const int x = static_cast<int>(100 + 602 * scale);
        EXPECT_EQ(notice()->geometry(), QRect(x, static_cast<int>(50 + passwordRowY + 46 * scale), 137, 40));
        // Any other hint, the confirmation's own or none, means the confirmation row.
        for (const char *other : { c.confirmationHint, "" }) {
            emit confirmation->sigSetToastPos(other);
            EXPECT_EQ(notice()->geometry(), QRect(x, static_cast<int>(50 + confirmationRowY + 46 * scale), 137, 40));
        }

        // Caps Lock on shows both the notice and the password edit's own icon label.
        emit password->sigCapsLockState(true);
        EXPECT_FALSE(notice()->isHidden());
        QLabel *icon = password->findChild<QLabel *>();
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->isHidden());
        // The last hint was the confirmation row's, so moving the dialog by (10, -5) moves the
        // notice from there by the same amount.
        emit m_dialog.sigPosChanged(10, -5);
        EXPECT_EQ(
            notice()->geometry(), QRect(x + 10, static_cast<int>(50 + confirmationRowY + 46 * scale) - 5, 137, 40));
        emit password->sigCapsLockState(false);
        EXPECT_TRUE(notice()->isHidden());
        EXPECT_TRUE(icon->isHidden());

        emit password->sigCapsLockState(true);
        // Typing in the confirmation hides the notice even though Caps Lock was last reported on.
        confirmation->setText("a");
        EXPECT_TRUE(notice()->isHidden()) << "typing hides it";
    }
}

TEST_F(PagesLookTest, HidingThePageHidesTheNotice)
{
    for (Page kind : { Page::Register, Page::Confirm }) {
        m_dialog.connectPage(m_kind, m_page.get(), false);
        m_page.reset();
        QWidget *page = makePage(kind);
        emit pageEdit(page, "password")->sigCapsLockState(true);
        ASSERT_FALSE(notice()->isHidden());
        // setPageVisible belongs to each concrete page class, so the page is cast by its kind.
        if (kind == Page::Register)
            static_cast<KsRegisterPage *>(page)->setPageVisible(false);
        else
            static_cast<RetrievePasswordConfirmPage *>(page)->setPageVisible(false);
        EXPECT_TRUE(page->isHidden());
        EXPECT_TRUE(notice()->isHidden());
    }
}

TEST_F(PagesLookTest, ScreenshotsWithTheProgramsTexts)
{
    // Must run before the translator loads from the resource path below.
    registerLoginTexts();
    QTranslator texts;
    // ASSERT stops here if the file is missing, since every later text check would otherwise fail
    // on an untranslated key.
    ASSERT_TRUE(texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
    // Installed on the whole application, so it is removed at the end to keep other tests
    // untranslated.
    QCoreApplication::installTranslator(&texts);
    struct Shot
    {
        Page page;
        const char *style, *name;
    };
    // Shared by every shot; the agreement flag makes the Register shot show the agreement row.
    const QVariantMap colours { { "color", "#3cb371" }, { "hoverColor", "#2e9d5f" }, { "pressColor", "#24804c" },
        { "language", "zh_CN" }, { "showRegisterAgreeMent", true } };
    // Two scales times four shots give eight screenshots.
    for (double scale : { 1.0, 1.25 }) {
        for (const Shot &s :
            { Shot { Page::Register, "1", "register" }, Shot { Page::Retrieve, "1", "retrieve_style1" },
                Shot { Page::Retrieve, "2", "retrieve_style2" }, Shot { Page::Confirm, "1", "confirm" } }) {
            QVariantMap settings = colours;
            settings.insert("styleID", s.style);
            m_dialog.connectPage(m_kind, m_page.get(), false);
            QWidget *page = makePage(s.page, settings, scale);
            if (s.page == Page::Register)
                pageEdit(page, "phone")->setText("13812345678");
            // Every text the page holds, shown or not yet, has its Chinese text.
            QStringList texts;
            // Labels, buttons and edit placeholders are all collected, hidden or not.
            for (QLabel *label : page->findChildren<QLabel *>())
                texts << label->text();
            for (QPushButton *button : page->findChildren<QPushButton *>())
                texts << button->text();
            for (KsLineEdit *edit : page->findChildren<KsLineEdit *>())
                texts << edit->placeholderText();
            for (const QString &text : texts)
                EXPECT_FALSE(text.contains("ID_")) << s.name << ": " << text.toStdString();
            // arg(double) writes the scale in its shortest form, so the names come out as
            // regpages_register_1.png and regpages_register_1.25.png, in the working directory.
            const QString file = QStringLiteral("regpages_%1_%2.png").arg(s.name).arg(scale);
            // grab renders the page without it being shown on screen.
            EXPECT_TRUE(page->grab().save(file)) << file.toStdString();
        }
    }
    QCoreApplication::removeTranslator(&texts);
}

} // namespace
