// The organisation bind window on its own, offscreen: its checks, what it sends across openings,
// the answers, its window kind and its dragging.
#include "FailOnConnectWarnings.h"
#include "KsLineEdit.h"
#include "KsOrganizationBindPage.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OrgBindPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each test, so any connection warning from the window fails that test.
        tavoFailOnConnectWarnings();
        m_window = std::make_unique<KsOrganizationBindPage>(1.0);
        m_window->initWidget({ { "color", "#3c96ff" }, { "hoverColor", "#2f7de1" }, { "pressColor", "#1f5fb0" } });
        // The bind signal's four strings arrive as phone, password, type and open id, as the
        // expected lists below show.
        m_binds = std::make_unique<QSignalSpy>(
            m_window.get(), SIGNAL(sigGotoOrganizationBindByUserName(QString, QString, QString, QString)));
    }

    // As the dialog opens it for a refusal.
    void open(const QString &type, const QString &openId)
    {
        m_window->setBindInfo(type, openId);
        m_window->show();
    }
    KsLineEdit *edit(const char *name) const { return m_window->findChild<KsLineEdit *>(name); }
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(name); }
    QString error() const { return m_window->findChild<QLabel *>("needRegister")->text(); }
    void answer(bool ok, const QString &message)
    {
        // Calls the slot by name, as a queued-less invoke, just as the dialog's answer would reach
        // it.
        QMetaObject::invokeMethod(m_window.get(), "slotLoginResult", Q_ARG(bool, ok), Q_ARG(QString, message));
    }
    void type(const char *field, const QString &text)
    {
        // Focus first so the key clicks go through the line edit's normal input handling.
        edit(field)->setFocus();
        QTest::keyClicks(edit(field), text);
    }

    std::unique_ptr<KsOrganizationBindPage> m_window;
    std::unique_ptr<QSignalSpy> m_binds;
};

TEST_F(OrgBindPageTest, ChecksKeepTheLastMessageUntilReplaced)
{
    open("wx", "op1");
    QTest::mouseClick(button("bindBtn"), Qt::LeftButton);
    EXPECT_EQ(error(), "ID_INPUT_USERNAME");
    type("BindPhoneEdit", "138");
    QTest::mouseClick(button("bindBtn"), Qt::LeftButton);
    EXPECT_EQ(error(), "ID_INPUT_PASSWORD");
    EXPECT_EQ(m_binds->count(), 0);

    // A short phone goes as typed; the line is not emptied while the request is out.
    type("passWordEdit", "pw 1");
    QTest::mouseClick(button("bindBtn"), Qt::LeftButton);
    ASSERT_EQ(m_binds->count(), 1);
    EXPECT_EQ(m_binds->takeFirst(), (QVariantList { "138", "pw 1", "wx", "op1" }));
    EXPECT_EQ(error(), "ID_INPUT_PASSWORD");

    answer(false, "<i>not bound</i>");
    EXPECT_EQ(error(), "<i>not bound</i>");
    EXPECT_EQ(m_window->findChild<QLabel *>("needRegister")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(m_window->isVisible());
    // A successful answer hides the window.
    answer(true, QString());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(OrgBindPageTest, ReopeningKeepsTheTypedTextsAndSendsTheNewestRefusal)
{
    open("wx", "op1");
    type("BindPhoneEdit", "13800000001");
    type("passWordEdit", "secret");
    // Registration instead closes the window without emptying it.
    QSignalSpy registration(m_window.get(), SIGNAL(sigGoToRegisterPage()));
    // Registration emits its own signal once and hides the window, but the typed phone and
    // password survive for the next opening.
    QTest::mouseClick(m_window->findChild<QPushButton *>("regNowBtn"), Qt::LeftButton);
    EXPECT_EQ(registration.count(), 1);
    EXPECT_FALSE(m_window->isVisible());

    // Reopening with new bind details sends the kept texts with the newest type "qq" and open id
    // "42".
    open("qq", "42");
    QTest::mouseClick(button("bindBtn"), Qt::LeftButton);
    ASSERT_EQ(m_binds->count(), 1);
    EXPECT_EQ(m_binds->takeFirst(), (QVariantList { "13800000001", "secret", "qq", "42" }));

    // Only the close button empties the window, and it says so.
    QSignalSpy givenUp(m_window.get(), SIGNAL(giveUpBind()));
    answer(false, "refused");
    // Closing emits giveUpBind once and empties both fields and the message.
    QTest::mouseClick(button("KsBindWidgetCloseBtn"), Qt::LeftButton);
    EXPECT_EQ(givenUp.count(), 1);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(edit("BindPhoneEdit")->text(), "");
    EXPECT_EQ(edit("passWordEdit")->text(), "");
    EXPECT_EQ(error(), "");
}

TEST_F(OrgBindPageTest, ThePhoneTakesElevenDigitsAtMost)
{
    open("wx", "op1");
    // Non-digits are dropped and the rest is cut at eleven: the digits "138000000001999" become
    // "13800000000".
    type("BindPhoneEdit", "1a3b8-0000 0000 1999");
    EXPECT_EQ(edit("BindPhoneEdit")->text(), "13800000000");
}

TEST_F(OrgBindPageTest, AFramelessTranslucentWindowThatTakesTheKeyboard)
{
    const struct
    {
        double scale;
        QSize size;
    } cases[] = { { 1.0, { 802, 542 } }, { 1.5, { 1202, 812 } }, { 1.25, { 1002, 677 } } };
    for (const auto &each : cases) {
        KsOrganizationBindPage window(each.scale);
        window.initWidget({});
        EXPECT_EQ(window.size(), each.size) << each.scale;
        EXPECT_TRUE(window.isWindow());
        EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(window.windowFlags() & Qt::X11BypassWindowManagerHint);
        EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
        auto *close = window.findChild<QPushButton *>("KsBindWidgetCloseBtn");
        ASSERT_NE(close, nullptr);
        // The close button sits 52 scaled pixels plus one from the 800-wide edge: 747 at 1.0, 1121
        // at 1.5, 934 at 1.25.
        EXPECT_EQ(close->x(), int(800 * each.scale - 52 * each.scale - 1)) << each.scale;
    }
}

// Sends a press, a move by (30, 20) and a release to the widget, in screen coordinates.
void drag(QWidget *target)
{
    const QPoint start = target->mapToGlobal(QPoint(5, 5));
    const QPoint end = start + QPoint(30, 20);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The move reports no button of its own but the left button held, as a real drag would.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(35, 25), end, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST_F(OrgBindPageTest, TheSurfaceDragsTheWindowAndTheControlsDoNot)
{
    open("wx", "op1");
    m_window->move(100, 100);
    const QPoint start = m_window->pos();
    // Dragging the title background moves the window by exactly the (30, 20) the mouse moved.
    drag(m_window->findChild<QWidget *>("BindTitleBack"));
    EXPECT_EQ(m_window->pos(), start + QPoint(30, 20));

    const QPoint second = m_window->pos();
    // Drags that start on the phone edit or the bind button must leave the window where it was.
    drag(edit("BindPhoneEdit"));
    drag(button("bindBtn"));
    EXPECT_EQ(m_window->pos(), second);
}

} // namespace
