#pragma once

#include <QRect>

#include <functional>

class IKsClound;
class IKsControllerCommander;
class ITavoZebEdit;
class KsZebHotkeyThread;
class QObject;
class QWidget;

// Where the main UI controller finds what lies outside the recorder's windows: the recording
// coordinator, the editor, the cloud panel, the hot-key thread, the exit question, the event
// loop and the clock of its delayed steps. The program takes standard(); tests replace parts.
struct KsZebControllerEnv
{
    std::function<IKsControllerCommander *(QObject *parent)> createCommander;
    std::function<ITavoZebEdit *()> editor;
    std::function<IKsClound *()> cloud;
    // A new, not yet started hot-key thread with the current shortcuts.
    std::function<KsZebHotkeyThread *(QObject *parent)> createHotkeyThread;
    // The "recording in progress" question at exit; the tip dialog's exec() result.
    std::function<int(QWidget *parent)> askExitWhileRecording;
    std::function<void()> quit;
    // Runs task once after ms milliseconds; with a context, not after the context is gone.
    std::function<void(int ms, QObject *context, std::function<void()> task)> singleShot;
    // Geometry of the default screen.
    std::function<QRect()> screenRect;

    static KsZebControllerEnv standard();
};
