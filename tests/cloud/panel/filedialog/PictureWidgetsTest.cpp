/*
 * Checks KsPushButton, which draws one of the pictures base, base_hover, base_pressed or
 * base_disabled according to its state. A missing picture falls back to another one or to nothing.
 * The tests also check which mouse presses lead to a click, how the button retranslates its child
 * buttons, and how KsPixmapLabel sizes its picture beside its text. The helpers write
 * single-colour PNGs, render the button onto a transparent image and test that image for being
 * blank.
 */
#include "FileDialogTestSupport.h"
#include "KsPixmapLabel.h"
#include "KsPushButton.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes one-colour pictures base, base_hover, ... for the given suffixes; returns the base.
QString writePictures(const QTemporaryDir &dir, const QStringList &suffixes)
{
    // Colours are given in suffix order, so within a case each picture differs. The centre pixel
    // of the render then shows which file was drawn.
    const QString base = dir.filePath("button");
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    int i = 0;
    for (const QString &suffix : suffixes) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colours[i++ % 4]);
        // Files are saved as base + suffix + ".png", while the returned base carries no extension,
        // as setIconPath expects.
        image.save(base + suffix + ".png");
    }
    return base;
}

QImage paint(KsPushButton &button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Starts from a transparent image, so any pixel the button does not draw keeps alpha 0 and
    // blank() can detect it.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Returns true only when every pixel has alpha 0, which also holds for an image of size 0x0.
bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

void enter(QWidget *w)
{
    // Sends a synthetic Enter event to put the button in its hover state without moving the real
    // cursor.
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(PictureButtonTest, PicturesFallBackByState)
{
    setUpFileDialogTest();
    QTemporaryDir dir;
    struct Case
    {
        QStringList files;
        // The action says what is done to the button before painting. A null suffix means the
        // render must be blank.
        int action; // 0 none, 1 hover, 2 press, 3 disabled
        const char *suffix; // nullptr: nothing drawn
    };
    const Case cases[] = {
        {{""}, 1, nullptr},                       // no hover picture: nothing while hovered
        {{""}, 2, nullptr},                       // no pressed, no hover picture
        {{"", "_hover"}, 2, "_hover"},            // pressed falls back to hover
        {{"", "_hover", "_pressed"}, 2, "_pressed"},
        {{"", "_hover"}, 3, ""},                  // disabled falls back to normal
        {{"", "_disabled"}, 3, "_disabled"},
        {{""}, 0, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own directory, so pictures written for earlier cases cannot be found.
        QTemporaryDir caseDir;
        const QString base = writePictures(caseDir, c.files);
        KsPushButton button(nullptr, 1.0);
        button.resize(16, 16);
        button.setIconPath(base);
        if (c.action == 1)
            enter(&button);
        if (c.action == 2)
            sendMouse(&button, QEvent::MouseButtonPress, QPoint(3, 3));
        if (c.action == 3)
            button.setEnabled(false);
        const QImage image = paint(button);
        if (!c.suffix) {
            EXPECT_TRUE(blank(image)) << n;
        } else {
            EXPECT_EQ(button.currentPicture(), base + c.suffix) << n;
            const QColor expected = QImage(base + c.suffix + ".png").pixelColor(0, 0);
            // Pixel (8,8) is the centre of the 16x16 button. It is compared with the colour of the
            // file the case expects to see drawn.
            EXPECT_EQ(image.pixelColor(8, 8), expected) << n;
        }
        ++n;
    }

    // A button that never received an icon path paints nothing.
    KsPushButton empty(nullptr, 1.0);
    empty.resize(16, 16);
    EXPECT_TRUE(blank(paint(empty)));
}

TEST(PictureButtonTest, PressInsideReleaseOutsideClicksOtherPressesNever)
{
    setUpFileDialogTest();
    KsPushButton button(nullptr, 1.0);
    button.resize(20, 20);
    QSignalSpy clicked(&button, &QPushButton::clicked);

    // Right presses, and a left press while the right button is also held, must neither click nor
    // change the state.
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    sendMouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(button.state(), 0);

    sendMouse(&button, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(button.state(), 2);
    // A left press gives state 2. A release far outside still emits clicked(false) and leaves
    // state 1, and only the Leave event brings the state back to 0.
    sendMouse(&button, QEvent::MouseButtonRelease, QPoint(200, 200));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    EXPECT_EQ(button.state(), 1);
    EXPECT_FALSE(button.isDown());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.state(), 0);
}

TEST(PictureButtonTest, LanguageChangeRetranslatesChildButtonsByTheirKey)
{
    setUpFileDialogTest();
    KsPushButton button(nullptr, 1.0);
    auto *child = new QPushButton(&button);
    child->resize(200, 30);
    // The child's text is rebuilt from its "ID" property on a language change, while the button's
    // own text is left alone.
    child->setProperty("ID", "ID_SETTING_OKBUTTOM");
    button.setText("own");
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&button, &change);
    // tr() of the button's own class: the key stays when it has no text there.
    EXPECT_EQ(child->text(), "ID_SETTING_OKBUTTOM");
    EXPECT_EQ(button.text(), "own");
}

TEST(PixmapLabelTest, PictureBesideTextAndNoRoomForAnEmptyPicture)
{
    setUpFileDialogTest();
    QPixmap picture(20, 10);
    picture.fill(Qt::red);
    // The picture label takes the pixmap's size, 20x10. A null pixmap gives it 0x0, so it takes no
    // room from the text.
    KsPixmapLabel label(nullptr, picture, "text");
    EXPECT_EQ(label.pictureLabel()->size(), QSize(20, 10));
    KsPixmapLabel bare(nullptr, QPixmap(), "only text");
    EXPECT_EQ(bare.pictureLabel()->size(), QSize(0, 0));
    EXPECT_EQ(bare.textLabel()->text(), "only text");
}
