// Round avatar labels, Caps Lock reporting fields, their bubble and the placeholder combo box.
#include "FailOnConnectWarnings.h"
#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsLineEditToast.h"
#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"
#include "KsMaskLabel.h"
#include "LoginWidgetsSupport.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// px truncates base × scale to an int, and decimal writes the product without trailing zeros. For
// example, 16 × 0.8 gives 12 and "12.8", and 368 × 0.8 gives 294 and "294.4".
TEST(LoginWidgetStyle, ScalesTruncateAndWriteShortDecimals)
{
    struct Case
    {
        double base, scale;
        int px;
        const char *decimal;
    };
    for (const Case &c : { Case { 16, 0.8, 12, "12.8" }, Case { 14, 1.0, 14, "14" }, Case { 14, 0.8, 11, "11.2" },
             Case { 20, 1.25, 25, "25" }, Case { 368, 0.8, 294, "294.4" }, Case { 4, 2.0, 8, "8" } }) {
        EXPECT_EQ(KsLoginWidgetStyle::px(c.base, c.scale), c.px) << c.base << " x " << c.scale;
        EXPECT_EQ(KsLoginWidgetStyle::decimal(c.base, c.scale), QString(c.decimal)) << c.base << " x " << c.scale;
    }
}

// Each listed name, resolved through imagePath, must decode to a non-null image.
TEST(LoginWidgetStyle, EveryPictureLoads)
{
    for (const char *name : { "head_boy.png", "delete.png", "switch.png", "main_top_close.png",
             "main_top_close_hover.png", "main_top_close_press.png", "alert_top_close.png", "alert_top_close_hover.png",
             "alert_top_close_press.png", "whiteOk.png", "tickOff.png", "capsLock.png", "arrow_down_moreinfo.png",
             "left_image_cn.png", "left_image_en.png" })
        EXPECT_FALSE(QImage(KsLoginWidgetStyle::imagePath(name)).isNull()) << name;
}

// Settings name pictures as resource URLs in several forms (the cloud panel hands over
// "file:///:/rc/..."), as file URLs or as paths: each one loads.
TEST(LoginWidgetStyle, PicturesLoadFromEveryAddressForm)
{
    const QString resource = KsLoginWidgetStyle::imagePath(QStringLiteral("left_image_cn.png"));
    const QString inside = resource.mid(1); // "/login_widget/..."
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString local = dir.filePath(QStringLiteral("left.png"));
    ASSERT_TRUE(QFile::copy(resource, local));
    struct Case
    {
        QString setting, path;
    };
    // Every resource form must reduce to the ':' path, and every file form, with or without a
    // scheme, to the plain local path.
    const Case cases[] = {
        { QStringLiteral("file:///") + resource, resource },
        { QStringLiteral("qrc:") + inside, resource },
        { QStringLiteral("qrc://") + inside, resource },
        { resource, resource },
        { QStringLiteral("file://") + local, local },
        { QUrl::fromLocalFile(local).toString(), local },
        { local, local },
    };
    for (const Case &c : cases) {
        const QString path = KsLoginWidgetStyle::stripFileScheme(c.setting);
        EXPECT_EQ(path, c.path) << qPrintable(c.setting);
        EXPECT_FALSE(QImage(path).isNull()) << qPrintable(c.setting);
    }
}

// On a 32x48 label the picture is clipped to the circle in the top 32x32 square. (16, 2) lies
// inside it, while the square's corners and (16, 40) below it stay transparent.
TEST(MaskLabel, PaintsThePictureInTheTopLeftCircle)
{
    KsMaskLabel label;
    label.resize(32, 48);
    QPixmap red(10, 10);
    red.fill(Qt::red);
    label.setPixmap(red);
    const QImage image = renderClear(&label);
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(16, 2), QColor(Qt::red)); // top of the circle
    for (const QPoint corner : { QPoint(1, 1), QPoint(30, 1), QPoint(1, 30), QPoint(16, 40) })
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
}

TEST(MaskLabel, OnlyALeftReleaseClicks)
{
    tavoFailOnConnectWarnings();
    KsMaskLabel label;
    label.resize(32, 32);
    QSignalSpy clicks(&label, SIGNAL(sigIconCliceked()));
    sendMouse(&label, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    sendMouse(&label, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// Two fields in a window on the test display's keyboard state.
class LineEditTest : public ::testing::Test
{
protected:
    // Caps Lock is switched on at the X display before the fields exist, and the test skips
    // without a display. Focus starts on first, so focusing field later is a real focus change.
    // Both spies and the order log watch only field.
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        if (!setDisplayCapsLock(true))
            GTEST_SKIP() << "no X display for the Caps Lock state";
        auto *layout = new QVBoxLayout(&window);
        first = new KsLineEdit(1.0, "ID_ACCOUNT", &window);
        field = new KsLineEdit(1.0, "ID_PASSWORD", &window);
        layout->addWidget(first);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        events = std::make_unique<QSignalSpy>(field, SIGNAL(sigCapsLockState(bool)));
        positions = std::make_unique<QSignalSpy>(field, SIGNAL(sigSetToastPos(QString)));
        QObject::connect(
            field, &KsLineEdit::sigCapsLockState, [this](bool on) { order << QString("caps %1").arg(on); });
        QObject::connect(field, &KsLineEdit::sigSetToastPos, [this](QString hint) { order << "pos " + hint; });
    }
    // Turns Caps Lock back off so the display's state does not leak into later tests.
    void TearDown() override { setDisplayCapsLock(false); }

    // Before the window: the fields report their focus out into it while the window goes.
    QStringList order;
    QWidget window;
    KsLineEdit *first = nullptr;
    KsLineEdit *field = nullptr;
    std::unique_ptr<QSignalSpy> events;
    std::unique_ptr<QSignalSpy> positions;
};

// Mouse focus reports the Caps Lock state before the hint position and clears the placeholder.
// Leaving reports false, restores the placeholder and hides the field's child labels.
TEST_F(LineEditTest, MouseFocusReportsCapsLockThenItsHint)
{
    ASSERT_TRUE(isCapsLockOn());
    EXPECT_EQ(field->placeholderText(), QString("ID_PASSWORD"));
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(order, QStringList({ "caps 1", "pos ID_PASSWORD" }));
    EXPECT_TRUE(field->placeholderText().isEmpty());

    field->setCapsLockIconVisible(true);
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(order.last(), QString("caps 0"));
    EXPECT_EQ(field->placeholderText(), QString("ID_PASSWORD"));
    for (QLabel *icon : field->findChildren<QLabel *>())
        EXPECT_FALSE(icon->isVisible());
}

// Once the field holds text, leaving it does not bring the placeholder back.
TEST_F(LineEditTest, TypedTextKeepsThePlaceholderEmptyAfterFocusLeaves)
{
    field->setFocus(Qt::MouseFocusReason);
    field->setText("secret");
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(field->placeholderText().isEmpty());
}

// Tab moves focus through the event loop, so the test waits for the position signal. The field
// then must not keep its earlier text selected.
TEST_F(LineEditTest, TabFocusLeavesNothingSelectedAndReportsOffThenOn)
{
    field->setText("typed before");
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions->count() > 0; }, 2000));
    QApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->hasSelectedText());
    // Focus leaves once (false) and comes back with the state.
    EXPECT_EQ(order, QStringList({ "caps 0", "caps 1", "pos ID_PASSWORD" }));
}

// Letter, Shift, Num Lock and Return report nothing. The display is switched off before Caps Lock
// is pressed, so that report reads false.
TEST_F(LineEditTest, OnlyTheCapsLockKeyReports)
{
    field->setFocus(Qt::MouseFocusReason);
    order.clear();
    for (Qt::Key key : { Qt::Key_A, Qt::Key_Shift, Qt::Key_NumLock, Qt::Key_Return })
        QTest::keyClick(field, key);
    EXPECT_TRUE(order.isEmpty()) << order.join(",").toStdString();
    setDisplayCapsLock(false);
    QTest::keyClick(field, Qt::Key_CapsLock);
    EXPECT_EQ(order, QStringList({ "caps 0", "pos ID_PASSWORD" }));
}

// The toast is resized after its build, but the bubble keeps the 88x25 size it had when initWidget
// ran. An unknown style key returns an empty string.
TEST(LineEditToast, BubbleKeepsTheSizeOfItsBuild)
{
    KsLineEditToast toast(0.8);
    toast.setFixedSize(88, 25);
    toast.initWidget({ { "message", "Caps Lock is on" } });
    toast.setFixedSize(200, 100);
    QWidget *bubble = toast.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->size(), QSize(88, 25));
    QLabel *message = bubble->findChild<QLabel *>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QString("Caps Lock is on"));
    EXPECT_TRUE(message->styleSheet().contains("font-size: 11.2px"));
    EXPECT_EQ(toast.getStyleValue("missing"), QString());
    EXPECT_EQ(toast.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(toast.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// A right press is ignored. A left press emits the placeholder key and hides the label, and
// hidePopup closes the list that press opened.
TEST(ComboBox, LeftPressReportsThePlaceholderAndHidesIt)
{
    tavoFailOnConnectWarnings();
    KsComboBox combo(1.0, "ID_AREA");
    combo.resize(200, 32);
    combo.show();
    QLabel *placeholder = combo.findChild<QLabel *>();
    ASSERT_NE(placeholder, nullptr);
    QSignalSpy clicks(&combo, SIGNAL(sigMouseClick(QString)));
    sendMouse(&combo, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(placeholder->isVisible());
    sendMouse(&combo, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    combo.hidePopup();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QString("ID_AREA"));
    EXPECT_FALSE(placeholder->isVisible());
    combo.setPlaceholderVisible(true);
    EXPECT_TRUE(placeholder->isVisible());
}

// At scale 0.8 every %1 argument must be filled; the placeholder label ends up 24 pixels high.
TEST(ComboBox, StyleSheetHoldsTheScaledArguments)
{
    KsComboBox combo(0.8, "ID_AREA");
    const QString style = combo.styleSheet();
    EXPECT_FALSE(style.contains("%1"));
    for (const char *part : { "border:1px solid #cfcfcf 12%", "font-size: 11px;color:#666666", "solid #4CABEF 100%",
             "height:32px;width:249px", "width:17px;height:5px;padding-right:8px", "padding-left:6px;}",
             "padding-left:4px;}", "image:url(:/login_widget/commonLogin/images/arrow_down_moreinfo.png)" })
        EXPECT_TRUE(style.contains(part)) << part;
    QLabel *placeholder = combo.findChild<QLabel *>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->styleSheet().contains("font-size: 12px;color:#999999"));
    EXPECT_EQ(placeholder->height(), 24);
}

} // namespace
