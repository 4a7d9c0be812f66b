/*
 * Builds a real KsZebMainUIController for each test through a KsZebControllerEnv. The env's
 * factories hand back fakes and keep a pointer to what they made: the commander, the player and
 * each hot-key thread. Delayed steps go into a queue instead of timers, the exit question returns
 * exitAnswer, and quit only counts. SetUp resets the application properties and the fake cloud
 * before construction. TearDown destroys the controller before clearing the player factory. The
 * event helpers look only at actions logged from actionBase on.
 */
#pragma once

#include "ControllerFakes.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsFileListWidget.h"
#include "KsZebControllerEnv.h"
#include "KsZebHotkeyThread.h"
#include "KsZebMainUIController.h"
#include "KsZebMainUIControllerPrivate.h"
#include "KsZebMainWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>

#include <functional>
#include <memory>

// A controller over a fake commander, editor and player, with the delayed steps held until
// the test runs them and the exit question answered by the test.
class ControllerFixture : public ::testing::Test
{
protected:
    // One queued single-shot step. hadContext records whether a context was given, so a context
    // destroyed since then (the QPointer now null) can be told apart from no context at all.
    struct Delayed
    {
        int ms;
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> task;
    };

    void SetUp() override
    {
        qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
        qApp->setProperty("ID_USER_LOGIN", false);
        qApp->setProperty("ID_IS_RUNSCREEN", false);
        qApp->setProperty("canOpenKSWK", true);
        fakeCloundInstance().clearCalls();
        fakeCloundInstance().clearCallBacks();
        // The file list makes its player through this factory. Keeping the raw pointer lets tests
        // reach the FakePlayer after its unique_ptr is handed to the caller.
        KsFileListWidget::setPlayerFactory([this]() -> std::unique_ptr<IKsFileListPlayer> {
            auto player = std::make_unique<FakePlayer>();
            this->player = player.get();
            return player;
        });
        KsZebControllerEnv env;
        env.createCommander = [this](QObject *parent) {
            commander = new FakeControllerCommander(parent);
            return commander;
        };
        env.editor = [this]() -> ITavoZebEdit * { return &editor; };
        env.cloud = []() -> IKsClound * { return &fakeCloundInstance(); };
        env.createHotkeyThread = [this](QObject *parent) {
            auto *thread = new KsZebHotkeyThread(hotkeys, parent);
            hotkeyThreads << thread;
            return thread;
        };
        env.askExitWhileRecording = [this](QWidget *) {
            ++questions;
            return exitAnswer;
        };
        env.quit = [this]() { ++quits; };
        env.singleShot = [this](int ms, QObject *context, std::function<void()> task) {
            delayed.append({ ms, context, context != nullptr, std::move(task) });
        };
        // The overlays clamp to the platform's screen: the controller takes the same one.
        env.screenRect = []() { return QGuiApplication::primaryScreen()->geometry(); };
        // Built last, once every factory is set, because construction already makes the commander,
        // initialises the editor and starts a hot-key thread.
        controller.reset(new KsZebMainUIController(1.0, env));
        d = controller->privateData();
        // Events logged during construction fall before actionBase, so events() and lastEvent()
        // ignore them.
        actionBase = fakeCloundInstance().userActions().size();
    }

    void TearDown() override
    {
        // The controller goes first, so it is gone before the player factory is cleared.
        controller.reset();
        KsFileListWidget::setPlayerFactory(nullptr);
        fakeCloundInstance().clearCallBacks();
    }

    // Runs the delayed steps that are due (all of them), oldest first.
    void runDelayed()
    {
        // Copies and clears the queue before running, so steps that a task queues wait for the
        // next call. A step whose context has been destroyed is skipped; a step given no context
        // always runs.
        const QList<Delayed> due = delayed;
        delayed.clear();
        for (const Delayed &step : due) {
            if (!step.hadContext || step.context)
                step.task();
        }
    }

    QStringList events() const
    {
        QStringList ids;
        const auto actions = fakeCloundInstance().userActions();
        for (int i = actionBase; i < actions.size(); ++i)
            ids << actions[i].first;
        return ids;
    }

    QJsonObject lastEvent(const QString &id) const
    {
        const auto actions = fakeCloundInstance().userActions();
        // Searches backwards, so the latest matching event from actionBase on wins; returns an
        // empty object when there is none.
        for (int i = actions.size() - 1; i >= actionBase; --i) {
            if (actions[i].first == id)
                return actions[i].second;
        }
        return QJsonObject();
    }

    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }

    // Idle -> count-down -> recording, with the given sources chosen.
    void recordFullScreen()
    {
        d->m_pMainWidget->onFullScreenRecordSlected(true);
        d->m_pMainWidget->onRecordBtnClicked();
        controller->onCountDownFinished();
    }

    FakeEditor editor;
    FakeControllerCommander *commander = nullptr;
    FakePlayer *player = nullptr;
    QList<QPointer<KsZebHotkeyThread>> hotkeyThreads;
    // The shortcuts the next hot-key thread registers (none: nothing can fail).
    QMap<int, QKeySequence> hotkeys;
    QList<Delayed> delayed;
    int exitAnswer = 1;
    int questions = 0;
    int quits = 0;
    int actionBase = 0;
    std::unique_ptr<KsZebMainUIController> controller;
    KsZebMainUIController::KsZebMainUIControllerPrivate *d = nullptr;
};
