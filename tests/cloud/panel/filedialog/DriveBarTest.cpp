/*
 * Checks the file dialog's place bar, where each DriveButton stands for one place with an ID, a
 * caption, a picture and a value passed on when it is chosen. The fixture builds a bar of cloud,
 * desktop and disk buttons at scale 1.0 with a separator after the cloud. Separators are not part
 * of buttons(), so index 2 is the disk. The tests press and hover buttons with synthetic events
 * and read back selection, background colours, enabled state and sgl_ChangePass emissions. Other
 * tests render buttons at each dialog scale to check size and caption offset, and compare the
 * bundled icons pairwise so that no two look alike.
 */
#include "DriveButton.h"
#include "FileDialogTestSupport.h"
#include "KsFileDialogPass.h"
#include "PictureCompare.h"

#include <QImage>
#include <QSignalSpy>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

QPixmap placeIcon()
{
    // The style's hard-disk icon at 32 px gives every button a picture without loading any
    // resource.
    return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32);
}

class DriveBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpFileDialogTest();
        bar = std::make_unique<KsFileDialogPass>(nullptr, 1.0);
        bar->addButton("ID_OPEN_CLOUD", "Cloud", placeIcon(), "0");
        bar->addSeparator();
        bar->addButton("ID_DESKTOP", "Desktop", placeIcon(), "");
        bar->addButton("ID_DISK/", "/", placeIcon(), "");
    }

    DriveButton *button(int i) const { return bar->buttons().at(i); }

    // The point (5, 5) lies inside the button at every scale, and sendMouse delivers the press
    // directly to the button.
    static void press(DriveButton *b) { sendMouse(b, QEvent::MouseButtonPress, QPoint(5, 5)); }
    static void hover(DriveButton *b)
    {
        // sendEvent delivers the Enter event synchronously, so the colour can be checked right
        // after the call.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(b, &enter);
    }

    std::unique_ptr<KsFileDialogPass> bar;
};

bool sameImage(const QPixmap &a, const QPixmap &b)
{
    // Both images are converted to ARGB32 first, so a difference in storage format alone cannot
    // make them unequal.
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The places (disk, desktop, documents, pictures, cloud) and the dialog's buttons (back, close,
// list and thumbnail views, the path arrows) each show their own symbol, none a plain plate.
TEST(FileDialogPictures, PlacesAndButtonsOfDifferentMeaningLookDifferent)
{
    setUpFileDialogTest();
    PictureCompare::Named pictures;
    for (const char *name : { "ID_DISK", "ID_SHORTCUT", "ID_DOC", "ID_PIC", "ID_NET", "ID_BACK_BTN",
             "ID_CLOSED_TITLEBAR", "listmode", "thumbnailmode", "arrow", "ID_DOWN_ARROW" }) {
        const QImage picture(QStringLiteral(":/rc/icon/%1.png").arg(QLatin1String(name)));
        ASSERT_FALSE(picture.isNull()) << name;
        pictures.append({ QString::fromLatin1(name), picture });
    }
    // lookAlike returns a description for every pair whose difference falls below the 0.01
    // threshold. Any entry fails the test.
    const QStringList faults = PictureCompare::lookAlike(pictures, 0.01);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}

TEST(DriveBarSizes, ButtonsAndTextScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileDialogPass bar(nullptr, s);
        bar.addButton("ID_DESKTOP", "IIII", QPixmap(), "");
        DriveButton *b = bar.buttons().first();
        // At scale s a button is 151 s by 35 s, truncated to int. At 1.5 that gives 226 by 52.
        EXPECT_EQ(b->size(), QSize(int(151 * s), int(35 * s))) << s;

        // The caption starts (46 s) right of the button's edge: find its first dark column.
        b->setSelected(false, DriveButton::normalColor());
        QImage image(b->size(), QImage::Format_ARGB32);
        b->render(&image);
        // The button is unselected with the normal colour first, so the columns are scanned left
        // to right for the first pixel with gray below 200.
        int firstInk = -1;
        for (int x = 0; x < image.width() && firstInk < 0; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 200) {
                    firstInk = x;
                    break;
                }
            }
        }
        // The caption must start at 46 s, with up to two pixels of slack past it.
        EXPECT_GE(firstInk, int(46 * s)) << s;
        EXPECT_LE(firstInk, int(46 * s) + 2) << s;
        if (s != 0.8) {
            bar.addButton("ID_OPEN_CLOUD", "Cloud", placeIcon(), "0");
            bar.addSeparator();
            bar.addButton("ID_MY_DOCUMENTS", "Documents", placeIcon(), "");
            bar.selectButton("ID_OPEN_CLOUD");
            bar.resize(int(151 * s), int(200 * s));
            bar.show();
            keepScreenshot(&bar, "drive_bar", s);
        }
    }
}

TEST_F(DriveBarTest, PressSelectsOnePlaceAndEmitsEvenWhenPressedAgain)
{
    QSignalSpy changed(bar.get(), &KsFileDialogPass::sgl_ChangePass);
    press(button(0));
    press(button(1));
    EXPECT_FALSE(button(0)->isSelected());
    EXPECT_EQ(button(0)->backgroundColor(), DriveButton::normalColor());
    EXPECT_TRUE(button(1)->isSelected());
    EXPECT_EQ(button(1)->backgroundColor(), DriveButton::selectedColor());
    press(button(1));
    ASSERT_EQ(changed.count(), 3);
    // Each press emits the place ID and its value, and a second press on the already selected
    // desktop emits again.
    EXPECT_EQ(changed.at(0), (QList<QVariant> { "ID_OPEN_CLOUD", "0" }));
    EXPECT_EQ(changed.at(1), (QList<QVariant> { "ID_DESKTOP", "" }));
    EXPECT_EQ(changed.at(2), changed.at(1));
}

TEST_F(DriveBarTest, HoverColoursOnlyEnabledUnselectedPlaces)
{
    hover(button(1));
    EXPECT_EQ(button(1)->backgroundColor(), DriveButton::hoverColor());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button(1), &leave);
    EXPECT_EQ(button(1)->backgroundColor(), DriveButton::normalColor());
    press(button(2));
    hover(button(2));
    // Pressing selects the disk, so hovering afterwards keeps the selected colour rather than the
    // hover one.
    EXPECT_EQ(button(2)->backgroundColor(), DriveButton::selectedColor());
}

TEST_F(DriveBarTest, DisabledPlaceIgnoresHoverPressAndSelectionAndKeepsTheOfflinePicture)
{
    QSignalSpy changed(bar.get(), &KsFileDialogPass::sgl_ChangePass);
    const QColor before = button(0)->backgroundColor();
    bar->disableButton("ID_OPEN_CLOUD");
    hover(button(0));
    press(button(0));
    bar->selectButton("ID_OPEN_CLOUD");
    EXPECT_EQ(button(0)->backgroundColor(), before);
    EXPECT_FALSE(button(0)->isSelected());
    EXPECT_EQ(changed.count(), 0);
    // Selecting the disabled place still unselects the others.
    EXPECT_EQ(button(1)->backgroundColor(), DriveButton::normalColor());

    const QPixmap offline(":/rc/icon/ID_NET_Disable.png");
    ASSERT_FALSE(offline.isNull());
    EXPECT_TRUE(sameImage(button(0)->icon(), offline));
    // Re-enabling keeps the offline picture. Only pressing works again and emits.
    button(0)->setButtonEnabled(true);
    EXPECT_TRUE(sameImage(button(0)->icon(), offline));
    press(button(0));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DriveBarTest, PlacesEnabledSplitsCloudFromLocal)
{
    struct Case
    {
        bool local, cloud;
    };
    for (const Case &c : { Case { false, true }, Case { true, false }, Case { true, true } }) {
        // The cloud button follows the second flag, and the desktop and disk buttons follow the
        // first.
        bar->setPlacesEnabled(c.local, c.cloud);
        EXPECT_EQ(button(0)->isButtonEnabled(), c.cloud);
        EXPECT_EQ(button(1)->isButtonEnabled(), c.local);
        EXPECT_EQ(button(2)->isButtonEnabled(), c.local);
    }
}

TEST_F(DriveBarTest, UnknownPlaceChangesNothing)
{
    // Neither disabling nor selecting an ID that no button carries has any effect, and a later
    // valid selection still works.
    bar->disableButton("ID_NOWHERE");
    for (DriveButton *b : bar->buttons())
        EXPECT_TRUE(b->isButtonEnabled());
    bar->selectButton("ID_DESKTOP");
    EXPECT_TRUE(button(1)->isSelected());
    EXPECT_FALSE(button(0)->isSelected());
}
