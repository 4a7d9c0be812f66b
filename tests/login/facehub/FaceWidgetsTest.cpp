// The face pages' small widgets: the turning ring, the overlays of the circular picture, the
// style base and the blur of a frozen picture.
#include "KsErrAndTryAgainPage.h"
#include "KsFaceLoginPage.h"
#include "KsFaceMaskLabel.h"
#include "KsMaskTipPage.h"
#include "TImageRotateWidget.h"
#include "TImageRotateWidgetPrivate.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Returns the style settings every widget here takes, with the given scale and fixed colours.
QMap<QString, QVariant> lookAt(double scale)
{
    return { { QStringLiteral("scalefactor"), scale }, { QStringLiteral("color"), QStringLiteral("#3377ff") },
        { QStringLiteral("hoverColor"), QStringLiteral("#5599ff") },
        { QStringLiteral("pressColor"), QStringLiteral("#1155dd") },
        { QStringLiteral("disableColor"), QStringLiteral("#cccccc") } };
}

void tick(TImageRotateWidget &widget, int times)
{
    // The timer slot is found on the private child and called directly, so the angle moves without
    // waiting for real time. ASSERT_NE returns only from this helper.
    auto *d = widget.findChild<TImageRotateWidgetPrivate *>();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < times; ++i)
        d->sltTimerChangeOffsetTrigger();
}

// The default step is 10, so the angle falls by 10 per tick. Thirty-five ticks reach -350, and the
// thirty-sixth wraps to 0 rather than -360.
TEST(TImageRotateWidget, AngleRunsBackwardsByWholeSteps)
{
    TImageRotateWidget widget(48, 48);
    EXPECT_EQ(widget.currentAngle(), 0);
    const int expected[] = { -10, -20, -30 };
    for (int angle : expected) {
        tick(widget, 1);
        EXPECT_EQ(widget.currentAngle(), angle);
    }
    tick(widget, 32);
    EXPECT_EQ(widget.currentAngle(), -350);
    tick(widget, 1);
    EXPECT_EQ(widget.currentAngle(), 0);

    // The step is truncated: 10.7 gives 10 and 45.9 gives 45. Two ticks from 0 then reach -90.
    widget.setRotateStep(10.7f);
    EXPECT_EQ(widget.rotateStep(), 10);
    widget.setRotateStep(45.9f);
    tick(widget, 2);
    EXPECT_EQ(widget.currentAngle(), -90);
}

// Stopping leaves the angle at -30. Clearing the picture leaves the rotation timer running.
TEST(TImageRotateWidget, StopKeepsTheAngleAndClearKeepsTheTimer)
{
    TImageRotateWidget widget(48, 48);
    widget.setPixmap(QPixmap(8, 8));
    widget.startRotate();
    EXPECT_TRUE(widget.isRotating());
    tick(widget, 3);
    widget.stopRotate();
    EXPECT_FALSE(widget.isRotating());
    EXPECT_EQ(widget.currentAngle(), -30);
    widget.startRotate();
    widget.clearPixmap();
    EXPECT_FALSE(widget.hasPixmap());
    EXPECT_TRUE(widget.isRotating());
}

TEST(KsWidgetBase, ScaleFromTextOrNumberAndMissingKeysAreAdded)
{
    struct Case
    {
        QVariant value;
        double scale;
    };
    // A number is taken as it is and numeric text is parsed. Non-numeric text or a missing key
    // gives a scale of 0.
    for (const Case &c : { Case { QVariant(1.5), 1.5 }, Case { QVariant(QStringLiteral("2")), 2.0 },
             Case { QVariant(QStringLiteral("big")), 0.0 }, Case { QVariant(), 0.0 } }) {
        QMap<QString, QVariant> settings;
        if (c.value.isValid())
            settings.insert(QStringLiteral("scalefactor"), c.value);
        KsWidgetBase base(settings);
        EXPECT_DOUBLE_EQ(base.scale(), c.scale) << c.value.toString().toStdString();
    }
    KsWidgetBase base(lookAt(1));
    EXPECT_EQ(base.getStyleValue(QStringLiteral("color")), QStringLiteral("#3377ff"));
    // An unknown style key gives empty text.
    EXPECT_TRUE(base.getStyleValue(QStringLiteral("nothing")).isEmpty());
    EXPECT_TRUE(base.filledButtonStyle(16).contains(QStringLiteral("background-color:#3377ff")));
    EXPECT_TRUE(base.filledButtonStyle(16).contains(QStringLiteral("font-size:16px")));
}

TEST(KsWidgetBase, WithoutScaleEverySizeIsZero)
{
    // With no settings, the scale is 0, so the page and its spinner are sized to nothing.
    KsMaskTipPage page(QMap<QString, QVariant>(), nullptr);
    page.initWidget(QJsonObject());
    EXPECT_EQ(page.size(), QSize(0, 0));
    EXPECT_EQ(page.spinner()->size(), QSize(0, 0));
}

class MaskLabelTest : public ::testing::Test
{
protected:
    KsFaceMaskLabel label { lookAt(1), nullptr };
    KsMaskTipPage *tip() { return label.tipPage(); }
    KsErrAndTryAgainPage *err() { return label.errPage(); }
};

// A checking tip starts the spinner and hides the success mark. A success tip does the reverse.
// Any other type leaves both as they were.
TEST_F(MaskLabelTest, TipsSwitchSpinnerAndSuccessMark)
{
    label.showTip(QStringLiteral("ID_FACE_CHECKING"), QStringLiteral("checking"));
    EXPECT_FALSE(tip()->isHidden());
    EXPECT_FALSE(tip()->spinner()->isHidden());
    EXPECT_TRUE(tip()->spinner()->isRotating());
    EXPECT_TRUE(tip()->successImage()->isHidden());
    EXPECT_EQ(tip()->textLabel()->text(), QStringLiteral("checking"));

    label.showTip(QStringLiteral("ID_FACE_LOGIN_SUCCESS"), QStringLiteral("welcome"));
    EXPECT_TRUE(tip()->spinner()->isHidden());
    EXPECT_FALSE(tip()->spinner()->isRotating());
    EXPECT_FALSE(tip()->successImage()->isHidden());

    // Another type changes the text only.
    label.showTip(QStringLiteral("ID_SOMETHING"), QStringLiteral("other"));
    EXPECT_EQ(tip()->textLabel()->text(), QStringLiteral("other"));
    EXPECT_FALSE(tip()->successImage()->isHidden());
    EXPECT_TRUE(tip()->spinner()->isHidden());
}

TEST_F(MaskLabelTest, ErrorTipOnlyForItsThreeTypes)
{
    label.showTip(QStringLiteral("ID_FACE_CHECKING"), QStringLiteral("checking"));
    // The busy-camera type is not one of the error tip's types: the call leaves the checking tip
    // up and the error page hidden.
    label.showErrTip(QStringLiteral("ID_CAMERA_OCCUPIED"), QStringLiteral("t"), QStringLiteral("b"));
    EXPECT_FALSE(tip()->isHidden());
    EXPECT_TRUE(err()->isHidden());

    // takeFirst empties the spy on each pass, so every type must emit exactly one try-again signal
    // carrying its own type.
    QSignalSpy tryAgain(&label, SIGNAL(sigErrAndTryAgain(QString)));
    for (const char *type : { "ID_OPERATOR_TIMEOUT", "ID_OPERATOR_REGFACE", "ID_FACELOGIN_NETERROR" }) {
        label.showTip(QStringLiteral("ID_FACE_CHECKING"), QStringLiteral("checking"));
        label.showErrTip(QLatin1String(type), QStringLiteral("text"), QStringLiteral("again"));
        EXPECT_TRUE(tip()->isHidden()) << type;
        EXPECT_FALSE(tip()->spinner()->isRotating()) << type;
        EXPECT_FALSE(err()->isHidden()) << type;
        EXPECT_EQ(err()->button()->text(), QStringLiteral("again"));
        emit err()->button()->pressed();
        ASSERT_EQ(tryAgain.size(), 1) << type;
        EXPECT_EQ(tryAgain.takeFirst().at(0).toString(), QLatin1String(type));
    }
    // hideTips hides both overlays at once.
    label.hideTips();
    EXPECT_TRUE(tip()->isHidden());
    EXPECT_TRUE(err()->isHidden());
}

TEST(KsFaceMaskLabel, PictureIsClippedToTheCircleOfTheShorterSide)
{
    KsFaceMaskLabel label(lookAt(1), nullptr);
    // The transparent style keeps the label's own background out, so only the clipped picture
    // shows up in the image.
    label.setStyleSheet(QStringLiteral("QLabel{background:transparent;border:0px;}"));
    label.resize(200, 100);
    QPixmap red(200, 100);
    red.fill(Qt::red);
    label.setPixmap(red);
    QImage shot(label.size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    // Only children are drawn, not the window background, so pixels outside the circle stay at
    // alpha 0.
    label.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(Qt::red)); // centre of the 100-pixel circle
    EXPECT_EQ(shot.pixelColor(2, 2).alpha(), 0); // corner outside the circle
    EXPECT_EQ(shot.pixelColor(150, 50).alpha(), 0); // right of the circle
}

TEST(KsFaceLoginPage, BlurMatchesValuesWorkedByHand)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // A single flat colour means any change comes only from the blur's arithmetic. The blur works
    // in place on the image.
    image.fill(qRgb(42, 0, 210));
    KsFaceLoginPage::blurImage(image);
    struct Expect
    {
        int x, y, red, blue;
    };
    // First column pair reads untouched pixels: 10 * 4 * 42 / 42 = 40, 10 * 840 / 42 = 200.
    // From x = 4 one neighbour, (x - 2, y ± 2), is already blurred: 10 * 166 / 42 = 39,
    // 10 * 830 / 42 = 197. The two-pixel border stays.
    const Expect cases[]
        = { { 2, 2, 40, 200 }, { 3, 5, 40, 200 }, { 2, 4, 40, 200 }, { 4, 4, 39, 197 }, { 5, 2, 39, 197 },
              { 4, 5, 39, 197 }, { 1, 4, 42, 210 }, { 6, 3, 42, 210 }, { 0, 0, 42, 210 }, { 7, 7, 42, 210 } };
    // Green stays 0 and alpha stays 255 at every point checked.
    for (const Expect &e : cases) {
        const QRgb pixel = image.pixel(e.x, e.y);
        EXPECT_EQ(qRed(pixel), e.red) << e.x << "," << e.y;
        EXPECT_EQ(qGreen(pixel), 0) << e.x << "," << e.y;
        EXPECT_EQ(qBlue(pixel), e.blue) << e.x << "," << e.y;
        EXPECT_EQ(qAlpha(pixel), 255);
    }
}

} // namespace

// The plug-in's pictures live in its core's resources: a test program registers them itself.
static void registerFacehubPictures()
{
    Q_INIT_RESOURCE(facehub);
}
// Registration runs at program start, before any test builds a widget that needs the pictures.
Q_CONSTRUCTOR_FUNCTION(registerFacehubPictures)
