/*
 * Checks how KsSystemTrayIcon reacts to each activation reason, and the contents of its context
 * menu. activated is emitted by hand for each reason. After each one, a running total of expected
 * sigToRestoreWidget emissions is compared, so a reason that restores wrongly fails at its own
 * case. The menu test covers the single exit action, its link to sigToCloseWindow, the tooltip,
 * the icon and the menu's style sheet.
 */
#include "KsSystemTrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(SystemTrayIcon, OnlyASingleClickRestores)
{
    KsSystemTrayIcon tray(1.0);
    QSignalSpy restore(&tray, &KsSystemTrayIcon::sigToRestoreWidget);
    struct Case
    {
        QSystemTrayIcon::ActivationReason reason;
        int restores;
    };
    int expected = 0;
    for (const Case &c : { Case { QSystemTrayIcon::Trigger, 1 }, Case { QSystemTrayIcon::Context, 0 },
             Case { QSystemTrayIcon::DoubleClick, 0 }, Case { QSystemTrayIcon::MiddleClick, 0 },
             Case { QSystemTrayIcon::Unknown, 0 } }) {
        emit tray.activated(c.reason);
        expected += c.restores;
        EXPECT_EQ(restore.count(), expected) << c.reason;
    }
}

TEST(SystemTrayIcon, MenuHoldsOnlyTheExitEntry)
{
    KsSystemTrayIcon tray(2.0);
    QSignalSpy close(&tray, &KsSystemTrayIcon::sigToCloseWindow);
    // contextMenu and menu must be the same object, so the actions read below are those shown on a
    // right click.
    ASSERT_EQ(tray.contextMenu(), tray.menu());
    const QList<QAction *> actions = tray.menu()->actions();
    ASSERT_EQ(actions.size(), 1);
    // This test installs no translator, so the raw keys are what the texts hold.
    EXPECT_EQ(actions.first()->text(), "ID_EXIT_TRAY");
    actions.first()->trigger();
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(tray.toolTip(), "ID_TAVO_ZEB");
    EXPECT_FALSE(tray.icon().isNull());
    // The style sheet is checked for these exact sizes with scale 2 passed to the constructor.
    EXPECT_TRUE(tray.menu()->styleSheet().contains("font-size:24px")) << tray.menu()->styleSheet().toStdString();
    EXPECT_TRUE(tray.menu()->styleSheet().contains("padding:10px 0px 10px 0px"));
}

} // namespace
