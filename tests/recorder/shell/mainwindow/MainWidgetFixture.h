/*
 * Sets up a test main window over a fake commander with a fresh settings folder, and tracks the
 * usage events sent after the window is built. SetUp resets the fake cloud and the app-wide login,
 * guide and board flags, and gives the commander one microphone, one speaker and one camera. Tests
 * may change the commander first and then call make(), which builds a new window and records where
 * its usage events begin.
 */
#pragma once

#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "FakeMainCommander.h"
#include "KsZebMainWidget.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

// A main window over a fake commander, with a private settings folder and a clean record
// of usage events.
class MainWidgetFixture : public ::testing::Test
{
protected:
    // The temporary folder is declared before programData, so it exists before TAVO_PROGRAMDATA is
    // pointed at it. The variable is restored when the fixture ends.
    MainWidgetFixture()
        : programData("TAVO_PROGRAMDATA", dir.path().toUtf8())
    { }

    void SetUp() override
    {
        // The fake cloud is not owned by the fixture, so its calls and callbacks from earlier
        // tests are cleared here.
        fakeCloundInstance().clearCalls();
        fakeCloundInstance().clearCallBacks();
        qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
        qApp->setProperty("ID_USER_LOGIN", false);
        qApp->setProperty("ID_IS_RUNSCREEN", false);
        // Index 0 holds microphones and index 1 system-sound devices, as the sound tests use them.
        commander.audio[0] = { { "mic-a", "Microphone A" } };
        commander.audio[1] = { { "speaker", "Speaker" } };
        commander.defaultMicrophone = "mic-a";
        commander.cameras = { camera("Cam A", "/dev/video0", 0) };
    }

    void TearDown() override
    {
        // The window is destroyed before the callbacks are cleared, so nothing it registered
        // outlives the test.
        window.reset();
        fakeCloundInstance().clearCallBacks();
    }

    KsZebMainWidget *make(double scale = 1.0)
    {
        // Replacing the window destroys any earlier one, so a test can loop over cases with a
        // fresh window each time.
        window.reset(new KsZebMainWidget(&commander, scale));
        fakeCloundInstance().clearCalls();
        // Marks the end of the events sent while the window was being built, so events() starts
        // after them.
        usageBase = fakeCloundInstance().userActions().size();
        return window.get();
    }

    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }

    // Usage events since the window was made.
    QStringList events() const
    {
        QStringList ids;
        const auto actions = fakeCloundInstance().userActions();
        for (int i = usageBase; i < actions.size(); ++i)
            ids << actions[i].first;
        return ids;
    }

    QTemporaryDir dir;
    ScopedEnv programData;
    FakeMainCommander commander;
    std::unique_ptr<KsZebMainWidget> window;
    int usageBase = 0;
};
