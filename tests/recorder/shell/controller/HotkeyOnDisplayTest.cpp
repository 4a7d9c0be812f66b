// The controller's hot keys on the test display: a shortcut changed in the settings works as
// soon as the settings are applied, and the old one no longer does.
#include "ControllerFakes.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsTavoSettingsData.h"
#include "KsZebControllerEnv.h"
#include "KsZebHotkeyThread.h"
#include "KsZebMainUIController.h"
#include "KsZebMainUIControllerPrivate.h"
#include "KsZebMainWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// Sends the keys to the test display through xdotool; true only when the tool finishes within 10 s
// with exit code 0.
bool pressKeys(const QString &keys)
{
    QProcess tool;
    tool.start("xdotool", { "key", keys });
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// Counts the stop clicks logged by the fake cloud; the test compares against a count taken before
// each press, since earlier actions may already be logged.
int stopEvents()
{
    int n = 0;
    for (const auto &action : fakeCloundInstance().userActions())
        n += action.first == "id_click_recordsetting_stop";
    return n;
}

// Polls every 20 ms for up to 10 s, running the event loop in between; returns the registration
// state as it stands at the end.
bool waitForRegistration(KsZebHotkeyThread *thread)
{
    QElapsedTimer timer;
    timer.start();
    while (!thread->registrationDone() && timer.elapsed() < 10000)
        QTest::qWait(20);
    return thread->registrationDone();
}

} // namespace

TEST(HotkeyOnDisplayTest, ChangedStopShortcutWorksWithoutRestart)
{
    KsTavoSettingsData *settings = KsTavoSettingsData::instance();
    // Kept so the shared settings instance can be given its shortcuts back at the end.
    const QMap<int, QKeySequence> saved = settings->shortcuts;
    // Keys nobody else on the test display uses.
    settings->shortcuts = { { 0, QKeySequence("Ctrl+Shift+F3") }, { 1, QKeySequence("Ctrl+Shift+F5") },
        { 2, QKeySequence("Ctrl+Shift+F4") } };

    FakeEditor editor;
    KsZebControllerEnv env;
    env.createCommander = [](QObject *parent) { return new FakeControllerCommander(parent); };
    env.editor = [&editor]() -> ITavoZebEdit * { return &editor; };
    env.cloud = []() -> IKsClound * { return &fakeCloundInstance(); };
    env.quit = [] {};
    auto controller = std::make_unique<KsZebMainUIController>(1.0, env);
    auto *d = controller->privateData();
    // A press sent before registration finishes would go unnoticed, so the test waits first.
    ASSERT_TRUE(waitForRegistration(d->m_pHotkeyThread));
    ASSERT_TRUE(d->m_pHotkeyThread->isRegistered(1));

    const int before = stopEvents();
    ASSERT_TRUE(pressKeys("ctrl+shift+F5"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopEvents() == before + 1; }, 10000)) << "the first shortcut";

    // Changing the map alone re-registers nothing; the settings-changed signal makes the
    // controller pick up the new key.
    settings->shortcuts[1] = QKeySequence("Ctrl+Shift+F6");
    emit d->m_pMainWidget->sigSettingChanged();
    ASSERT_TRUE(waitForRegistration(d->m_pHotkeyThread));
    ASSERT_TRUE(d->m_pHotkeyThread->isRegistered(1));

    ASSERT_TRUE(pressKeys("ctrl+shift+F6"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopEvents() == before + 2; }, 10000))
        << "the new shortcut, without a restart";
    ASSERT_TRUE(pressKeys("ctrl+shift+F5"));
    // qWaitFor cannot show that something did not happen, so a fixed wait lets a wrongly counted
    // press show up first.
    QTest::qWait(300); // time for a press that should not count to show
    EXPECT_EQ(stopEvents(), before + 2) << "the old shortcut is released";

    controller.reset();
    settings->shortcuts = saved;
}
