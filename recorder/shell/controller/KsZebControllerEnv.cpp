/*
 * Supplies the program's real hooks for the controller's environment. Each std::function in
 * standard() wraps the concrete class or Qt call behind it, and tests swap single members through
 * the controller's merging constructor.
 */
#include "KsZebControllerEnv.h"

#include "IKsClound.h"
#include "ITavoZebEdit.h"
#include "KsControllerCommanderLink.h"
#include "KsTipDialog.h"
#include "KsZebHotkeyThread.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QTimer>

KsZebControllerEnv KsZebControllerEnv::standard()
{
    KsZebControllerEnv env;
    env.createCommander
        = [](QObject *parent) -> IKsControllerCommander * { return new KsControllerCommanderLink(parent); };
    env.editor = []() { return ITavoZebEdit::getInstance(); };
    env.cloud = []() { return IKsClound::getInstance(); };
    env.createHotkeyThread = [](QObject *parent) { return new KsZebHotkeyThread(parent); };
    // Runs a modal tip dialog and returns exec() unchanged; the controller takes only 1 as consent
    // to exit.
    env.askExitWhileRecording = [](QWidget *parent) {
        KsTipDialog dialog(parent);
        dialog.setInfo(QObject::tr("ID_WARN_RECORDING"), QObject::tr("ID_OK"), QObject::tr("ID_CANCEL"), true);
        return dialog.exec();
    };
    env.quit = []() { QCoreApplication::quit(); };
    // Without a context, the timer is not tied to any object's lifetime.
    env.singleShot = [](int ms, QObject *context, std::function<void()> task) {
        if (context)
            QTimer::singleShot(ms, context, std::move(task));
        else
            QTimer::singleShot(ms, std::move(task));
    };
    // With no primary screen, the result is an empty rect.
    env.screenRect = []() {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect();
    };
    return env;
}
