// A recording must always be stoppable: damaged settings whose stop or start/pause hot key
// cannot be registered keep the control bar in sight, and a tip names the keys.
#include "ControllerFixture.h"

#include "KsPromptToast.h"
#include "KsTavoSettingsData.h"
#include "KsZebCountDownWidget.h"
#include "KsZebVideoCtrlWidget.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// The text of every visible toast.
QStringList toastTexts()
{
    // Collects the nonempty label texts of each visible top-level KsPromptToast, in top-level
    // widget order.
    QStringList texts;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<KsPromptToast *>(window) || !window->isVisible())
            continue;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->text().isEmpty())
                texts << label->text();
        }
    }
    return texts;
}

class ControllerHotkeyReachTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        // Installed before the controller is built, so every text the controller translates, and
        // the tips checked below, come from this catalogue.
        ASSERT_TRUE(translator.load(":/TavoZeb_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
        ControllerFixture::SetUp();
    }
    void TearDown() override
    {
        // The settings object is a shared instance that tests change directly, so the mode read at
        // fixture creation is put back before teardown.
        KsTavoSettingsData::instance()->opActionType = savedMode;
        ControllerFixture::TearDown();
        QCoreApplication::removeTranslator(&translator);
    }

    // The shortcuts as the settings file gives them to the program.
    QMap<int, QKeySequence> shortcutsFrom(const QByteArray &lines)
    {
        // Each call writes a fresh numbered file in the temporary directory, so an earlier case's
        // settings never reach a later parse.
        const QString path = dir.filePath(QString("settings%1.ini").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Setting]\n" + lines);
        file.close();
        return KsTavoSettingsData(300, path).shortcuts;
    }

    QTranslator translator;
    QTemporaryDir dir;
    int files = 0;
    // Read once when the fixture is made, so TearDown can restore the mode each case overwrites.
    const int savedMode = KsTavoSettingsData::instance()->opActionType;
};

} // namespace

TEST_F(ControllerHotkeyReachTest, BarStaysInSightWhileAStopOrPauseKeyIsOutOfReach)
{
    const struct Case
    {
        const char *name;
        QByteArray settings; // empty: no shortcut at all, so none can fail
        int mode;
        bool camera;
        bool stayShown;
        QStringList tipHas;
    } cases[] = {
        { "working keys, hiding panel", "", 2, false, false, {} },
        { "working keys, unknown panel mode", "", 77, false, false, {} },
        { "stop key empty", "eShortCutType_Stop=\n", 2, false, true, { "停止录制（未设置或无效）" } },
        { "start/pause key not parsed", "eShortCutType_Start_Pause=Ctrl+Nope\neShortCutType_Stop=\n", 1, false, true,
            { "开始/暂停（", "停止录制（" } },
        { "all three damaged, camera over the full screen",
            "eShortCutType_Start_Pause=Foo+F8\neShortCutType_Stop=x\n"
            "eShortCutType_Show_Op_Win=\n",
            2, true, true, { "开始/暂停（", "停止录制（" } },
        { "stop key without a key name", "eShortCutType_Stop=Ctrl+\n", 77, false, true, { "停止录制（" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the damaged keys are registered here: no test grabs a key another one needs.
        QMap<int, QKeySequence> keys;
        // A key is kept only when its name appears in the case's text. Ids follow the names array:
        // 0 start/pause, 1 stop, 2 show panel.
        if (!c.settings.isEmpty()) {
            const QMap<int, QKeySequence> all = shortcutsFrom(c.settings);
            const char *names[] = { "eShortCutType_Start_Pause", "eShortCutType_Stop", "eShortCutType_Show_Op_Win" };
            for (int id = 0; id < 3; ++id) {
                if (c.settings.contains(names[id]))
                    keys.insert(id, all.value(id));
            }
        }
        // The next hot-key thread reads hotkeys, so setting it before onSettingChanged makes the
        // new thread register just these keys.
        hotkeys = keys;
        controller->onSettingChanged();
        // Waits up to 10 s for the replacement thread to finish registering, so the outcome is
        // settled before the recording starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hotkeyThreads.last()->registrationDone(); }, 10000));
        // The cases use modes 1, 2 and the unknown 77.
        KsTavoSettingsData::instance()->opActionType = c.mode;

        if (c.camera) {
            d->m_pMainWidget->onCameraSelected(true);
            d->m_pMainWidget->onFullScreenRecordSlected(true);
            d->m_pMainWidget->onRecordBtnClicked();
            controller->onCountDownFinished();
        } else {
            recordFullScreen();
        }
        ASSERT_EQ(controller->operationState(), 3);
        KsZebVideoCtrlWidget *bar = d->m_pVideoCtrlWidget;
        EXPECT_EQ(bar->mustStayShown(), c.stayShown);
        // Left alone for the idle time.
        bar->onNoOperationTimeOut();
        // In sight means the bar itself is shown rather than collapsed into its floating ball.
        const bool inSight = bar->isVisible() && !bar->floatingBall()->isVisible();
        // A damaged stop or start/pause key keeps the bar in sight, and so does any mode above 2
        // (77 here). Only working keys with mode 1 or 2 expect the bar hidden.
        if (c.stayShown || c.mode > 2)
            EXPECT_TRUE(inSight) << "the bar's stop button stays reachable";
        else
            EXPECT_FALSE(bar->isVisible()) << "mode " << c.mode << " hides the bar as chosen";
        const QString tips = toastTexts().join('\n');
        for (const QString &words : c.tipHas)
            EXPECT_TRUE(tips.contains(words)) << tips.toStdString() << " lacks " << words.toStdString();
        // With no damaged key, no tip may carry the unavailable-keys heading; otherwise the joined
        // text must begin with that heading and a colon.
        if (c.tipHas.isEmpty())
            EXPECT_FALSE(tips.contains(QString::fromUtf8("快捷键不可用"))) << tips.toStdString();
        else
            EXPECT_TRUE(tips.startsWith(QString::fromUtf8("快捷键不可用："))) << tips.toStdString();

        // Cleanup between cases: stop, delete leftover toasts so the next case sees only its own,
        // hide the player, and close the file list to get back to idle (state 0).
        controller->onStopRecord();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<KsPromptToast *>(window))
                delete window;
        }
        if (player)
            player->m_window.hide();
        controller->onFileListFinished();
        ASSERT_EQ(controller->operationState(), 0);
    }
}

TEST_F(ControllerHotkeyReachTest, TooLittleRoomWarnsInsteadOfCountingDown)
{
    // 10 MiB free against the 64 MiB needed makes hasRoomToRecord fail, so no count-down starts
    // and the tip shows the figures 10 and 64.
    commander->freeBytes = 10LL * 1024 * 1024;
    d->m_pMainWidget->onFullScreenRecordSlected(true);
    d->m_pMainWidget->onRecordBtnClicked();
    EXPECT_EQ(controller->operationState(), 0) << "no count-down for a recording that would end at once";
    EXPECT_FALSE(d->m_pCountDownWidget->isVisible());
    ASSERT_NE(d->m_stopTip, nullptr);
    EXPECT_TRUE(d->m_stopTip->isVisible());
    const QString text = d->m_stopTip->findChild<QLabel *>("lbTip")->text();
    EXPECT_EQ(text, QObject::tr("ID_DISK_LOW_BEFORE_RECORD").arg(10).arg(64));
    EXPECT_TRUE(commander->starts.isEmpty());
    d->m_stopTip->close();

    // 65 MiB is above 64, so the same click now enters the count-down, state 1.
    commander->freeBytes = 65LL * 1024 * 1024;
    d->m_pMainWidget->onRecordBtnClicked();
    EXPECT_EQ(controller->operationState(), 1) << "room enough: the count-down runs";
}
