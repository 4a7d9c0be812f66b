/*
 * Checks the microphone and system-sound controls of the main window: the volume meters, the
 * microphone list button and menu, and how switching, choosing or unplugging devices changes the
 * sources sent to the commander's preview restarts. The tests edit the fake commander's device map
 * before calling make() or emitting a state signal, so the window reads the new list when it
 * reacts. Meters are checked by their level or by sampling the painted picture.
 */
#include "MainWidgetFixture.h"

#include "SoundWidget.h"
#include "VolumeDisplayer.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Lit bars of a meter, read from its picture: each bar's inside is light when lit.
int paintedBars(VolumeDisplayer &meter)
{
    // Grabs the meter into an image, so the test checks what was painted and not only the stored
    // level.
    const QImage image = meter.grab().toImage();
    // At scale 2: bars 6 wide from x = 4 + 8 i, their bottoms at y = 20.
    int lit = 0;
    for (int i = 0; i < 5; ++i) {
        // Samples 3 pixels into bar i and 2 above its bottom; for bar 0 that is (7, 18). Any
        // colour other than lit or unlit fails the test.
        const QColor c = image.pixelColor(4 + 8 * i + 3, 18);
        if (c == QColor("#e1e1e1"))
            ++lit;
        else
            EXPECT_EQ(c, QColor("#565656")) << "bar " << i;
    }
    return lit;
}

SoundWidget *microphone(KsZebMainWidget *w)
{
    // Each sound control is the parent of its switch button, so the SoundWidget is found through
    // the button's object name.
    return qobject_cast<SoundWidget *>(w->findChild<QPushButton *>("microphone")->parentWidget());
}

SoundWidget *systemSound(KsZebMainWidget *w)
{
    return qobject_cast<SoundWidget *>(w->findChild<QPushButton *>("audio")->parentWidget());
}

} // namespace

using SoundSourcesTest = MainWidgetFixture;

TEST(VolumeDisplayerTest, LevelLightsOneBarPerTwentyPoints)
{
    struct Case
    {
        int level;
        int bars;
    };
    // The thresholds fit (level + 1) / 20 rounded down. For example, 38 gives 39 / 20 = 1 and 39
    // gives 40 / 20 = 2, so 99 and 100 both light 5 bars.
    const Case cases[] = { { 0, 0 }, { 18, 0 }, { 19, 1 }, { 38, 1 }, { 39, 2 }, { 78, 3 }, { 79, 4 }, { 98, 4 },
        { 99, 5 }, { 100, 5 } };
    VolumeDisplayer meter(2.0);
    // At scale 2, five bars 8 pixels apart starting at x = 4 end at x = 42, inside this width of
    // 48.
    meter.resize(48, 40);
    // A new meter paints 4 lit bars before it is given any level.
    EXPECT_EQ(paintedBars(meter), 4) << "before any level";
    for (const Case &c : cases) {
        meter.setLevel(c.level);
        EXPECT_EQ(paintedBars(meter), c.bars) << c.level;
    }
}

TEST_F(SoundSourcesTest, LevelsReachTheMeterOfTheirDeviceOnly)
{
    make();
    VolumeDisplayer *mic = microphone(window.get())->meter();
    VolumeDisplayer *sys = systemSound(window.get())->meter();
    emit commander.sigVolumeChanged("mic-a", 100);
    emit commander.sigVolumeChanged("speaker", 18);
    // A level for a device the window does not know changes neither meter.
    emit commander.sigVolumeChanged("unlisted", 0);
    EXPECT_EQ(mic->level(), 100);
    EXPECT_EQ(sys->level(), 18);
}

TEST_F(SoundSourcesTest, ListButtonShowsForTwoOrMoreMicrophones)
{
    struct Case
    {
        int microphones;
        bool switchEnabled;
        bool listEnabled;
        bool listVisible;
    };
    const Case cases[]
        = { { 0, false, false, false }, { 1, true, true, false }, { 2, true, true, true }, { 3, true, true, true } };
    for (const Case &c : cases) {
        // The commander outlives each window, so the microphone list is rebuilt from empty for
        // each case.
        commander.audio.remove(0);
        for (int i = 0; i < c.microphones; ++i)
            commander.audio[0].insert(QString("mic-%1").arg(i), QString("Mic %1").arg(i));
        // With no microphone there is no default, so the switch is disabled and the meter hidden.
        commander.defaultMicrophone = c.microphones ? "mic-0" : QString();
        make();
        QPushButton *list = button("MicroPhoneListBtn");
        EXPECT_EQ(button("microphone")->isEnabled(), c.switchEnabled) << c.microphones;
        EXPECT_EQ(!microphone(window.get())->meter()->isHidden(), c.switchEnabled) << c.microphones;
        EXPECT_EQ(list->isEnabled(), c.listEnabled) << c.microphones;
        // The list button is shown only when there are two or more microphones, though it stays
        // enabled with one.
        EXPECT_EQ(!list->isHidden(), c.listVisible) << c.microphones;
        EXPECT_EQ(window->isMicrophoneOn(), c.switchEnabled) << c.microphones;
    }
}

TEST_F(SoundSourcesTest, SelectedDevicesFollowTheSwitches)
{
    make();
    EXPECT_EQ(window->selectedAudioDevices(), (QStringList { "mic-a", "speaker" }));
    // Muting does not restart the preview; it only hides the meter and drops the device from the
    // selection.
    button("microphone")->click(); // muted: no restart
    EXPECT_TRUE(microphone(window.get())->meter()->isHidden());
    EXPECT_TRUE(commander.audioRestarts.isEmpty());
    EXPECT_EQ(window->selectedAudioDevices(), QStringList { "speaker" });
    EXPECT_FALSE(window->isMicrophoneOn());

    button("audio")->click();
    EXPECT_TRUE(window->selectedAudioDevices().isEmpty());
    // Turning a source back on restarts the preview with only the devices that are on, so the
    // speaker, switched off above, is left out.
    button("microphone")->click(); // on again: the preview restarts with the sources that are on
    ASSERT_EQ(commander.audioRestarts.size(), 1);
    EXPECT_EQ(commander.audioRestarts[0], QStringList { "mic-a" });
}

TEST_F(SoundSourcesTest, NoRenderEndpointLeavesTheSystemSoundOut)
{
    commander.audio.remove(1);
    make();
    // With no render device the system-sound switch is disabled and off, and only the microphone
    // is selected.
    EXPECT_FALSE(button("audio")->isEnabled());
    EXPECT_FALSE(window->isSystemSoundOn());
    EXPECT_EQ(window->selectedAudioDevices(), QStringList { "mic-a" });
}

TEST_F(SoundSourcesTest, UnpluggingMicrophonesMovesTheChoiceAndRestartsOnlyWhenNeeded)
{
    commander.audio[0] = { { "mic-b", "B" }, { "mic-c", "C" }, { "mic-d", "D" } };
    commander.defaultMicrophone = "mic-c";
    make();

    // Another device: the lists change, nothing else.
    commander.audio[0].remove("mic-d");
    emit commander.sigAudioStateChanged("mic-d", 4);
    EXPECT_TRUE(commander.audioRestarts.isEmpty());
    // After removing another device, the current microphone's meter still takes levels.
    emit commander.sigVolumeChanged("mic-c", 99);
    EXPECT_EQ(microphone(window.get())->meter()->level(), 99);

    // The current one: the smallest remaining id takes over and the preview restarts.
    commander.audio[0].remove("mic-c");
    emit commander.sigAudioStateChanged("mic-c", 4);
    ASSERT_EQ(commander.audioRestarts.size(), 1);
    EXPECT_EQ(commander.audioRestarts[0], (QStringList { "mic-b", "speaker" }));
    EXPECT_FALSE(button("MicroPhoneListBtn")->isVisible());

    // The last one: nothing left to restart with.
    commander.audio.remove(0);
    emit commander.sigAudioStateChanged("mic-b", 4);
    // With no microphone left, the restart count stays at 1: no restart follows.
    EXPECT_EQ(commander.audioRestarts.size(), 1);
    EXPECT_FALSE(button("microphone")->isEnabled());
    EXPECT_EQ(window->selectedAudioDevices(), QStringList { "speaker" });

    // A microphone comes back: it becomes current at once.
    commander.audio[0] = { { "mic-e", "E" } };
    emit commander.sigAudioStateChanged("mic-e", 1);
    // A microphone that appears while none is current is taken at once, and the preview restarts
    // with it.
    ASSERT_EQ(commander.audioRestarts.size(), 2);
    EXPECT_EQ(commander.audioRestarts[1], (QStringList { "mic-e", "speaker" }));
}

TEST_F(SoundSourcesTest, DeviceChangeShowsTheMeterOfAMutedSource)
{
    make();
    button("audio")->click();
    ASSERT_TRUE(systemSound(window.get())->meter()->isHidden());
    // A state change for any device shows the meter again, even for a muted source.
    emit commander.sigAudioStateChanged("elsewhere", 1);
    EXPECT_FALSE(systemSound(window.get())->meter()->isHidden());
}

TEST_F(SoundSourcesTest, ChoosingAMicrophoneRestartsOnlyForANewOne)
{
    commander.audio[0] = { { "mic-a", "A" }, { "mic-b", "B" } };
    make();
    QAction same;
    same.setData("mic-a");
    // Choosing the microphone that is already current does nothing.
    window->onMenuMicroPhoneTriggered(&same);
    EXPECT_TRUE(commander.audioRestarts.isEmpty());

    QAction other;
    other.setData("mic-b");
    window->onMenuMicroPhoneTriggered(&other);
    ASSERT_EQ(commander.audioRestarts.size(), 1);
    EXPECT_EQ(commander.audioRestarts[0], (QStringList { "mic-b", "speaker" }));
    // After the switch, levels for the new device reach the microphone meter.
    emit commander.sigVolumeChanged("mic-b", 0);
    EXPECT_EQ(microphone(window.get())->meter()->level(), 0);
}

TEST_F(SoundSourcesTest, MicrophoneMenuListsEndpointsAndClosesOnAStateChange)
{
    commander.audio[0] = { { "mic-a", "A" }, { "mic-b", "B" } };
    make();
    window->show();
    QStringList listed;
    QString checked;
    bool closedByChange = false;
    QObject scope; // the timers end with the test
    // The menu blocks while open. This timer lists its actions and the checked one, then emits a
    // device change and checks that the change closed the menu.
    QTimer::singleShot(0, &scope, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions()) {
            listed << a->data().toString();
            if (a->isChecked())
                checked = a->data().toString();
        }
        emit commander.sigAudioStateChanged("mic-b", 4);
        closedByChange = !menu->isVisible();
    });
    QTimer::singleShot(5000, &scope, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    button("MicroPhoneListBtn")->click();
    EXPECT_EQ(listed, (QStringList { "mic-a", "mic-b" }));
    EXPECT_EQ(checked, QString("mic-a"));
    EXPECT_TRUE(closedByChange);
}
