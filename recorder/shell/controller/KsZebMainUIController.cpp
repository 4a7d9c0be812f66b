/*
 * Drives the recorder's windows through one operation state at a time: idle, count-down,
 * recording, playing the new file, the media list or the editor. construct() builds the commander
 * first, then the parentless top-level windows, the tray icon and the hot-key thread, and wires
 * their signals to the slots here. A recording passes through onStartRecord, the count-down,
 * onCountDownFinished, onStopRecord and, once the commander reports its file finished,
 * showStoppedRecording, which opens the player or returns to idle. All mutable state lives in the
 * private object m_pData.
 */
#include "KsZebMainUIController.h"

#include "IKsClound.h"
#include "IKsControllerCommander.h"
#include "ITavoZebEdit.h"
#include "KsCameraWidget.h"
#include "KsFileListWidget.h"
#include "KsSystemTrayIcon.h"
#include "KsTavoSettingsData.h"
#include "KsZebAreaDisplayWidget.h"
#include "KsZebAreaEditWidget.h"
#include "KsZebControllerEnv.h"
#include "KsZebCountDownWidget.h"
#include "KsZebHotkeyThread.h"
#include "KsZebMainUIControllerPrivate.h"
#include "KsZebMainWidget.h"
#include "KsZebVideoCtrlWidget.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QMetaObject>

// The screen rect is taken once from the hook at construction; without the hook it is an empty
// rect.
KsZebMainUIController::KsZebMainUIControllerPrivate::KsZebMainUIControllerPrivate(
    KsZebMainUIController *owner, double scale, const KsZebControllerEnv &environment)
    : q(owner)
    , m_dScale(scale)
    , m_rcScreen(environment.screenRect ? environment.screenRect() : QRect())
    , env(environment)
{ }

// Lists display names of the start/pause and stop hot keys that the hot-key thread reports as
// unreachable. Each name is formatted with ID_HOTKEY_NAMED and the key's native shortcut text, or
// with ID_HOTKEY_NOT_SET when no shortcut is assigned. Without a thread the list is empty, which
// callers read as every key reachable. Other hot-key ids are ignored.
QStringList KsZebMainUIController::KsZebMainUIControllerPrivate::unreachableRecordingKeys() const
{
    static const struct
    {
        int id;
        const char *name;
    } keys[] = { { KsTavoSettingsData::StartPause, "ID_HOTKEY_NAME_START_PAUSE" },
        { KsTavoSettingsData::Stop, "ID_HOTKEY_NAME_STOP" } };
    QStringList names;
    if (!m_pHotkeyThread)
        return names;
    const QList<int> ids = m_pHotkeyThread->unreachableIds();
    for (const auto &key : keys) {
        if (!ids.contains(key.id))
            continue;
        const QString keyText = m_pHotkeyThread->shortcut(key.id).toString(QKeySequence::NativeText);
        names << QObject::tr("ID_HOTKEY_NAMED")
                     .arg(QObject::tr(key.name), keyText.isEmpty() ? QObject::tr("ID_HOTKEY_NOT_SET") : keyText);
    }
    return names;
}

// Sets or clears one source bit in m_eRecordType and leaves the others. Clearing bit 1 from 5
// leaves 4, and setting a bit that is already set changes nothing.
void KsZebMainUIController::KsZebMainUIControllerPrivate::setBit(int bit, bool on)
{
    if (on)
        m_eRecordType |= bit;
    else
        m_eRecordType &= ~bit;
}

KsZebMainUIController::KsZebMainUIController(const double &scale, QObject *parent)
    : QObject(parent)
{
    construct(scale, KsZebControllerEnv::standard());
}

// Each empty member of env falls back to the standard hook, so construct() can call every hook
// without null checks.
KsZebMainUIController::KsZebMainUIController(const double &scale, const KsZebControllerEnv &env, QObject *parent)
    : QObject(parent)
{
    // Parts a test leaves empty are the program's own.
    KsZebControllerEnv full = KsZebControllerEnv::standard();
    if (env.createCommander)
        full.createCommander = env.createCommander;
    if (env.editor)
        full.editor = env.editor;
    if (env.cloud)
        full.cloud = env.cloud;
    if (env.createHotkeyThread)
        full.createHotkeyThread = env.createHotkeyThread;
    if (env.askExitWhileRecording)
        full.askExitWhileRecording = env.askExitWhileRecording;
    if (env.quit)
        full.quit = env.quit;
    if (env.singleShot)
        full.singleShot = env.singleShot;
    if (env.screenRect)
        full.screenRect = env.screenRect;
    construct(scale, full);
}

// Runs once, from a constructor, and everything later reads m_pData. The commander comes first
// because the main window takes its mainWidgetCommander, the control bar takes the commander
// itself and the file list takes its file manager.
void KsZebMainUIController::construct(const double &scale, const KsZebControllerEnv &env)
{
    m_pData = new KsZebMainUIControllerPrivate(this, scale, env);
    auto d = m_pData;

    d->m_pMasterCommander = env.createCommander(this);
    connect(
        d->m_pMasterCommander, &IKsControllerCommander::sigCameraError, this, &KsZebMainUIController::onCameraError);
    // Queued: a file that fails while the stop closes it must not start another stop inside it.
    connect(d->m_pMasterCommander, &IKsControllerCommander::sigRecordingWriteFailed, this,
        &KsZebMainUIController::onRecordingWriteFailed, Qt::QueuedConnection);
    connect(d->m_pMasterCommander, &IKsControllerCommander::sigDiskSpaceLow, this,
        &KsZebMainUIController::onDiskSpaceLow, Qt::QueuedConnection);
    connect(d->m_pMasterCommander, &IKsControllerCommander::sigRecordingSoundDeviceChanged, this,
        &KsZebMainUIController::onRecordingSoundDeviceChanged);
    connect(d->m_pMasterCommander, &IKsControllerCommander::sigRecordingFinished, this,
        &KsZebMainUIController::onRecordingFinished);

    // The windows built below get no parent: each is a top-level window, and the destructor
    // deletes each one explicitly.
    d->m_pMainWidget = new KsZebMainWidget(d->m_pMasterCommander->mainWidgetCommander(), scale);
    KsZebMainWidget *main = d->m_pMainWidget;
    connect(main, &KsZebMainWidget::sigCurCameraIdChanged, this, &KsZebMainUIController::onSwitchMenuCameraId);
    connect(main, &KsZebMainWidget::sigToShowOccupied, this, &KsZebMainUIController::onShowOccupied);
    connect(main, &KsZebMainWidget::sigToOpenFolder, this, &KsZebMainUIController::onOpenFolder);
    connect(main, &KsZebMainWidget::sigOpenCuttingWindow, this, &KsZebMainUIController::onOpenCuttingWindow);
    connect(main, &KsZebMainWidget::sigToStartRecord, this, &KsZebMainUIController::onStartRecord);
    connect(main, &KsZebMainWidget::sigToMiniWindow, this, &KsZebMainUIController::onMinimizeWindow);
    connect(main, &KsZebMainWidget::sigToMiniWindowExceptSelf, this, &KsZebMainUIController::onMiniWindowExceptSelf);
    connect(main, &KsZebMainWidget::sigToCloseWindow, this, &KsZebMainUIController::onCloseWindow);
    connect(main, &KsZebMainWidget::sigToRestoreWindow, this, &KsZebMainUIController::onRestoreWindow);
    connect(main, &KsMovableWidget::sigPressed, this, &KsZebMainUIController::onInnerWidgetPressed);
    connect(main, &KsMovableWidget::sigReleased, this, &KsZebMainUIController::onInnerWidgetReleased);

    d->m_pAreaEditWidget = new KsZebAreaEditWidget(scale);
    connect(d->m_pAreaEditWidget, &KsZebAreaEditWidget::sigAreaSelected, this,
        &KsZebMainUIController::onShowAreaDisplayWidget);
    connect(
        d->m_pAreaEditWidget, &KsZebAreaEditWidget::sigMouseMove, this, &KsZebMainUIController::onAreaEditMouseMove);
    connect(d->m_pAreaEditWidget, &KsZebAreaEditWidget::exitAreaEdit, this, &KsZebMainUIController::onExitAreaEdit);
    d->m_pAreaEditWidget->hide();

    d->m_pAreaDisplayWidget = new KsZebAreaDisplayWidget(scale);
    // The area display is confined to the screen rect captured at construction.
    d->m_pAreaDisplayWidget->setOuterRegion(d->m_rcScreen);
    connect(d->m_pAreaDisplayWidget, &KsZebAreaDisplayWidget::sigAreaMoved, this,
        &KsZebMainUIController::onAreaDisplayWidgetMoved);
    connect(
        d->m_pAreaDisplayWidget, &KsResizableWidget::sigPressed, this, &KsZebMainUIController::onDisplayAreaPressed);
    connect(
        d->m_pAreaDisplayWidget, &KsResizableWidget::sigReleased, this, &KsZebMainUIController::onDisplayAreaReleased);
    d->m_pAreaDisplayWidget->hide();

    connect(main, &KsZebMainWidget::sigToShowCameraWindow, this, &KsZebMainUIController::onShowCameraWindow);
    connect(main, &KsZebMainWidget::sigToShowFullScreenWidget, this, &KsZebMainUIController::onShowFullScreenWidget);
    connect(main, &KsZebMainWidget::sigToShowAreaEditWidget, this, &KsZebMainUIController::onShowAreaEditWidget);

    // The camera window starts hidden at its default place, movable and resizable. onStartRecord
    // locks it and onStopRecord unlocks it again.
    d->m_pCameraWidget = new KsCameraWidget(scale);
    d->m_pCameraWidget->moveToDefaultPos();
    d->m_pCameraWidget->setResizable(true);
    d->m_pCameraWidget->setMovable(true);
    d->m_pCameraWidget->setMainWindow(main);
    d->m_pCameraWidget->hide();
    // Frames go straight from the commander to the camera window without passing through the
    // controller.
    connect(d->m_pMasterCommander, &IKsControllerCommander::sigVideoFrame, d->m_pCameraWidget,
        &KsCameraWidget::slotReceiveVideoFrame);
    connect(d->m_pCameraWidget, &KsCameraWidget::sigPressed, this, &KsZebMainUIController::onInnerWidgetPressed);
    connect(d->m_pCameraWidget, &KsCameraWidget::sigReleased, this, &KsZebMainUIController::onInnerWidgetReleased);

    d->m_pVideoCtrlWidget = new KsZebVideoCtrlWidget(scale);
    d->m_pVideoCtrlWidget->setMasterCommander(d->m_pMasterCommander);
    connect(d->m_pVideoCtrlWidget, &KsZebVideoCtrlWidget::sigToStopRecord, this, &KsZebMainUIController::onStopRecord);
    connect(
        d->m_pVideoCtrlWidget, &KsZebVideoCtrlWidget::sigToPauseRecord, this, &KsZebMainUIController::onPauseRecord);
    connect(d->m_pVideoCtrlWidget, &KsZebVideoCtrlWidget::sigToClipImage, this, &KsZebMainUIController::onClipImage);
    connect(d->m_pVideoCtrlWidget, &KsMovableWidget::sigToMove, this, &KsZebMainUIController::onVideoCtrlGeoChanged);
    d->m_pVideoCtrlWidget->hide();

    d->m_pCountDownWidget = new KsZebCountDownWidget(scale);
    connect(
        d->m_pCountDownWidget, &KsZebCountDownWidget::sigToComplete, this, &KsZebMainUIController::onCountDownFinished);
    d->m_pCountDownWidget->hide();

    d->m_pFileListWidget = new KsFileListWidget(nullptr);
    connect(d->m_pFileListWidget, &KsFileListWidget::hasHidden, this, &KsZebMainUIController::onFileListFinished);
    connect(d->m_pFileListWidget, &KsFileListWidget::sgnlOpenEditWithSource, this,
        &KsZebMainUIController::onOpenEditWithSource);
    d->m_pFileListWidget->setIKsModuleFileManager(d->m_pMasterCommander->getFileManager());
    listenForUnlistedFiles();
    d->m_pFileListWidget->hide();

    // The tray icon stays visible for the controller's whole life, so even with every window
    // hidden, onRestoreWindow and onExitWindow can still be reached from it.
    d->m_pTrayIcon = new KsSystemTrayIcon(scale);
    connect(d->m_pTrayIcon, &KsSystemTrayIcon::sigToRestoreWidget, this, &KsZebMainUIController::onRestoreWindow);
    connect(d->m_pTrayIcon, &KsSystemTrayIcon::sigToCloseWindow, this, &KsZebMainUIController::onExitWindow);
    d->m_pTrayIcon->setVisible(true);

    // The thread starts before the settings signal is connected, and onSettingChanged replaces it
    // with a new one.
    startHotkeyThread();

    connect(main, &KsZebMainWidget::sigSettingChanged, this, &KsZebMainUIController::onSettingChanged);

    m_nCameraRetry = 0;
    qDebug() << "KsZebMainUIController::KsZebMainUIController";
    // The editor hook may return null, and then no editor is hooked up. Its sgnlClosed signal is
    // connected with the string-based macros on the QObject that getObject() returns.
    if (ITavoZebEdit *editor = env.editor()) {
        connect(editor->getObject(), SIGNAL(sgnlClosed()), this, SLOT(onEditWindowClosed()));
        editor->init(this);
    }
    // The cloud hook is called without a check, so it must return an object.
    env.cloud()->init(this);
}

// First disconnects the signals of the main, area, camera, control-bar, count-down and tray
// objects and of the controller itself, so signals emitted while they are deleted reach no slot
// here. It then stops the hot-key thread and waits for it before deleting the windows and the
// private object. The standard hooks create the commander and the hot-key thread with this as
// parent, so the QObject base deletes them afterwards.
KsZebMainUIController::~KsZebMainUIController()
{
    qDebug() << "KsZebMainUIController::~KsZebMainUIController";
    auto d = m_pData;
    const QList<QObject *> windows { d->m_pMainWidget, d->m_pAreaEditWidget, d->m_pAreaDisplayWidget,
        d->m_pCameraWidget, d->m_pVideoCtrlWidget, d->m_pCountDownWidget, d->m_pTrayIcon };
    for (QObject *window : windows)
        window->disconnect();
    disconnect();
    stopHotkeyThread();
    // The list goes with the windows: its player must not outlive the file manager's users.
    delete d->m_pFileListWidget;
    delete d->m_pMainWidget;
    delete d->m_pAreaEditWidget;
    delete d->m_pAreaDisplayWidget;
    delete d->m_pCameraWidget;
    delete d->m_pVideoCtrlWidget;
    delete d->m_pCountDownWidget;
    delete d->m_pTrayIcon;
    delete d;
    m_pData = nullptr;
}

int KsZebMainUIController::operationState() const
{
    return m_pData->m_eOperationState;
}

int KsZebMainUIController::recordType() const
{
    return m_pData->m_eRecordType;
}

// Maps the source bits to the commander's recordType: full screen wins over area, and only camera
// alone gives 2. RecordFullScreen|RecordCamera gives 0, RecordArea|RecordCamera gives 1, and 0
// gives -1, which onStartRecord treats as no source.
int KsZebMainUIController::commanderRecordType(int bits)
{
    if (bits & RecordFullScreen)
        return 0;
    if (bits & RecordArea)
        return 1;
    if (bits == RecordCamera)
        return 2;
    return -1;
}

// Names the sources for the usage report from the literal bit set. Only 1, 2, 4, 3 and 5 have
// text; any other value, 0 included, gives an empty string.
QString KsZebMainUIController::videoTypeText(int bits)
{
    switch (bits) {
    case 1:
        return QStringLiteral("camera,");
    case 2:
        return QStringLiteral("fullscreen,");
    case 4:
        return QStringLiteral("rect,");
    case 3:
        return QStringLiteral("fullscreen,camera,");
    case 5:
        return QStringLiteral("rect,camera,");
    default:
        return QString();
    }
}

// Queues a usage event with an empty info object through the cloud hook.
void KsZebMainUIController::sendUsage(const QString &event) const
{
    m_pData->env.cloud()->addUserActionByQueue(event, QJsonObject());
}

// Builds the id_record event. audio_type repeats video_type and appends the active sound inputs,
// so area with camera and microphone on gives video "rect,camera," and audio
// "rect,camera,microphone,". duration is the file list player's duration at the moment of the
// call.
void KsZebMainUIController::sendRecordUsage() const
{
    auto d = m_pData;
    const QString video = videoTypeText(d->m_eRecordType);
    QString audio = video;
    if (d->m_pMainWidget->isMicrophoneOn())
        audio += QStringLiteral("microphone,");
    if (d->m_pMainWidget->isSystemSoundOn())
        audio += QStringLiteral("speaker,");
    QJsonObject info;
    info.insert(QStringLiteral("duration"), d->m_pFileListWidget->getPlayerDuration());
    info.insert(QStringLiteral("video_type"), video);
    info.insert(QStringLiteral("audio_type"), audio);
    d->env.cloud()->addUserActionByQueue(QStringLiteral("id_record"), info);
}

// Creates a new thread from the hook with the controller as parent, connects its hot keys to
// onReceiveHotkey and starts it.
void KsZebMainUIController::startHotkeyThread()
{
    auto d = m_pData;
    d->m_pHotkeyThread = d->env.createHotkeyThread(this);
    d->m_pHotkeyThread->setObjectName(QStringLiteral("KsZebHotkeyThread"));
    connect(d->m_pHotkeyThread, &KsZebHotkeyThread::sigReceiveHotKey, this, &KsZebMainUIController::onReceiveHotkey);
    d->m_pHotkeyThread->start(QThread::InheritPriority);
}

// Asks the running thread to stop and blocks until it has finished; with no thread it does
// nothing. The thread object stays a child of the controller.
void KsZebMainUIController::stopHotkeyThread()
{
    auto d = m_pData;
    if (!d->m_pHotkeyThread)
        return;
    d->m_pHotkeyThread->setStop();
    d->m_pHotkeyThread->wait();
}

// Centres the main window horizontally on the captured screen and puts its top at 720/1080 of the
// screen height. On a 1920x1080 screen at the origin, a 400 px wide window lands at (760, 720); on
// a 2560x1440 screen its top is at 960. The multiplication runs before the integer division.
void KsZebMainUIController::placeMainWidget(bool show)
{
    auto d = m_pData;
    QWidget *main = d->m_pMainWidget;
    const QRect screen = d->m_rcScreen;
    const int x = screen.left() + (screen.width() - main->width()) / 2;
    const int y = screen.top() + screen.height() * 720 / 1080;
    main->move(x, y);
    if (show)
        d->showOnTop(main);
}

// Hides the six recording-related windows; the count-down widget and the tray icon are left as
// they are.
void KsZebMainUIController::hideAllWindows()
{
    auto d = m_pData;
    d->m_pMainWidget->hide();
    d->m_pAreaEditWidget->hide();
    d->m_pAreaDisplayWidget->hide();
    d->m_pCameraWidget->hide();
    d->m_pVideoCtrlWidget->hide();
    d->m_pFileListWidget->hide();
}

// ---- recording road

void KsZebMainUIController::onStartRecord()
{
    // Serves the record button in two states. From idle it checks the source and the disk room,
    // locks the windows and starts the count-down over the area or camera rect. While recording it
    // toggles pause through the control bar. Every other state returns before anything is locked.
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onStartRecord"
             << "m_eOperationState:" << d->m_eOperationState << ", m_eRecordType:" << d->m_eRecordType;
    // The record button only starts with a source; a start without one would have nothing to
    // hand the commander.
    if (d->m_eOperationState == StateIdle && commanderRecordType(d->m_eRecordType) < 0) {
        qWarning() << "KsZebMainUIController::onStartRecord no source chosen";
        return;
    }
    // A recording without room to close its file would end within its first second.
    if (d->m_eOperationState == StateIdle && !d->checkRoomToRecord())
        return;
    // Only a start or a running recording locks the windows and project opening: in the other
    // states nothing would unlock them again before the next recording's stop.
    if (d->m_eOperationState != StateIdle && d->m_eOperationState != StateRecording)
        return;
    // Cleared here and set again in onStopRecord; openFile refuses to open projects while it is
    // false.
    qApp->setProperty("canOpenKSWK", false);
    d->m_pCameraWidget->setMovable(false);
    d->m_pCameraWidget->setResizable(false);
    d->m_pCameraWidget->setDecorationVisible(false);
    d->m_pAreaDisplayWidget->setResizable(false);
    d->m_pAreaDisplayWidget->setPassThrough(true);
    // The area frame's border stays visible only when an area, not full screen, is recorded.
    d->m_pAreaDisplayWidget->setBorderVisible(d->hasBit(RecordArea));

    if (d->m_eOperationState == StateIdle) {
        d->m_eOperationState = StateCountDown;
        QRect rect;
        // Only a camera-only recording counts down over the camera window; any screen source
        // counts down over the area display's rect.
        if (d->m_eRecordType == RecordCamera) {
            rect = d->m_pCameraWidget->geometry();
        } else {
            rect = d->m_pAreaDisplayWidget->getArea();
            qDebug() << "m_pData->m_pAreaDisplayWidget->getArea():" << rect;
        }
        d->m_pCountDownWidget->setMovieRect(rect);
        d->showOnTop(d->m_pCountDownWidget);
        d->m_pCountDownWidget->startMovie();
        d->m_pMainWidget->hide();
    } else if (d->m_eOperationState == StateRecording) {
        d->m_pVideoCtrlWidget->togglePause();
    }
}

// Starts the recording when the count-down widget reports completion, and only in the count-down
// state. It decides whether the control bar must stay shown, then places and shows it and resets
// the per-recording fields. It then calls startToRecord with the chosen audio devices, the area
// rect and a name built from the current time, and last starts the bar's timer.
void KsZebMainUIController::onCountDownFinished()
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onCountDownFinished";
    // A count-down that finishes after the user left the recording road starts nothing.
    if (d->m_eOperationState != StateCountDown) {
        qWarning() << "KsZebMainUIController::onCountDownFinished not counting down:" << d->m_eOperationState;
        return;
    }
    d->m_eOperationState = StateRecording;
    d->m_pCountDownWidget->hide();
    // Without its stop or start/pause hot key the bar is the only way to end the recording.
    const QStringList unreachable = d->unreachableRecordingKeys();
    d->m_pVideoCtrlWidget->setMustStayShown(!unreachable.isEmpty());
    // The bar is placed hidden only when every recording hot key is reachable, camera and full
    // screen are both checked and the settings' opActionType is 2; otherwise it is placed shown.
    const bool barHidden = unreachable.isEmpty() && d->m_pMainWidget->isCameraChecked()
        && d->m_pMainWidget->isFullScreenChecked() && KsTavoSettingsData::instance()->opActionType == 2;
    d->placeControlBar(!barHidden);
    // The bar counts as overlapping only when a screen source is recorded and its geometry meets
    // the area rect, and showOnCurrentMode gets that answer.
    const bool overlaps
        = d->m_pVideoCtrlWidget->geometry().intersects(d->m_pAreaDisplayWidget->getArea()) && d->hasScreenBit();
    d->m_pVideoCtrlWidget->showOnCurrentMode(overlaps);
    const int type = commanderRecordType(d->m_eRecordType);
    // One name, from the current time down to the millisecond, names both the folder under uPath
    // and the recording.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"));
    // These fields are reset before startToRecord so that nothing from the previous recording
    // reaches this one's stop.
    d->m_savedBeforeRecording = d->lastSavedId();
    d->m_recordingFolder = KsTavoSettingsData::instance()->uPath + QLatin1Char('/') + name;
    d->m_stopReason.clear();
    d->m_recordingNotListed = false;
    d->m_snapshotsNotListed.clear();
    d->m_pMasterCommander->startToRecord(
        d->m_pMainWidget->selectedAudioDevices(), d->m_pAreaDisplayWidget->getArea(), type, name, name);
    d->m_pVideoCtrlWidget->startTiming();
    // Only logs the global position of the child named "stop" and whether the bar is visible;
    // nothing depends on finding that child.
    if (auto *stop = d->m_pVideoCtrlWidget->findChild<QWidget *>(QStringLiteral("stop")))
        qInfo() << "KsZebMainUIController::onCountDownFinished stop button at"
                << stop->mapToGlobal(stop->rect().center()) << "shown" << d->m_pVideoCtrlWidget->isVisible();
    // The warning tip joins the unreachable names with an ideographic comma and stays up for
    // kLongTipSeconds.
    if (!unreachable.isEmpty()) {
        qWarning() << "KsZebMainUIController::onCountDownFinished hot keys out of reach:" << unreachable;
        d->showTip(QObject::tr("ID_HOTKEYS_UNREACHABLE").arg(unreachable.join(QStringLiteral("、"))),
            KsZebMainUIControllerPrivate::kLongTipSeconds);
    }
}

// Passes the control bar's pause state to the commander unchanged.
void KsZebMainUIController::onPauseRecord(bool paused)
{
    qDebug() << "KsZebMainUIController::onPauseRecord" << paused;
    m_pData->m_pMasterCommander->pauseRecord(paused);
}

void KsZebMainUIController::onClipImage()
{
    qDebug() << "KsZebMainUIController::onClipImage";
    m_pData->m_pMasterCommander->clipImage();
}

// Unlocks the windows and re-enables project opening in every state, but stops only a running
// recording. A running recording moves to playing, every window is hidden, and the commander is
// asked to stop and keep the file, then to stop the camera preview. In any other state the call
// only sends the record usage event.
void KsZebMainUIController::onStopRecord()
{
    auto d = m_pData;
    qApp->setProperty("canOpenKSWK", true);
    d->m_pCameraWidget->setResizable(true);
    d->m_pCameraWidget->setMovable(true);
    d->m_pCameraWidget->setDecorationVisible(true);
    d->m_pCameraWidget->resetSize();
    // The area frame becomes resizable again only when a screen source is chosen.
    if (d->hasScreenBit()) {
        d->m_pAreaDisplayWidget->setResizable(true);
        d->m_pAreaDisplayWidget->setPassThrough(false);
    }
    if (d->m_eOperationState == StateRecording) {
        qDebug() << "KsZebMainUIController::onStopRecord";
        d->m_eOperationState = StatePlaying;
        d->m_pVideoCtrlWidget->hideOnCurrentMode();
        d->m_pVideoCtrlWidget->stopTiming();
        hideAllWindows();
        // The file is finished on the engine's worker: the player opens once it is.
        d->m_bFinished = false;
        d->m_pMasterCommander->stopToRecord(false);
        d->m_pMasterCommander->stopPreviewCamera();
        // The order of these steps matters: m_bFinished is cleared before stopToRecord, and
        // m_bAwaitingFinish is set only after it. If the finish signal arrives inside
        // stopToRecord, onRecordingFinished sets m_bFinished but its showStoppedRecording returns
        // at once, and the check below then shows the result. If the signal arrives later,
        // onRecordingFinished shows the result itself. Either way the result is shown once.
        d->m_bAwaitingFinish = true;
        if (d->m_bFinished)
            showStoppedRecording();
        return;
    }
    sendRecordUsage();
}

// Notes that the stopped file is finished. It goes on to the result only while the controller
// waits in the playing state and no new recording has started.
void KsZebMainUIController::onRecordingFinished()
{
    auto d = m_pData;
    d->m_bFinished = true;
    // Told inside stopToRecord, the stop goes on from there; a new recording makes it moot.
    if (d->m_eOperationState == StatePlaying && !d->m_pMasterCommander->isRecording())
        showStoppedRecording();
}

// Runs once per stop, guarded by m_bAwaitingFinish. It plays the new file only when
// recordingSaved() holds, the program is not terminating and the file list has a player. When
// there is a reason to show, the tip comes first and the player opens from its callback. Without a
// player the controller goes back to idle and the tip follows over the main window.
void KsZebMainUIController::showStoppedRecording()
{
    auto d = m_pData;
    if (!d->m_bAwaitingFinish)
        return;
    d->m_bAwaitingFinish = false;
    // A file that could not be written or closed is not the recording: the player would
    // open on nothing, or on an older one.
    const bool saved = d->recordingSaved();
    const bool play = saved && !d->m_bTerminating && d->m_pFileListWidget->player();
    // Why the recording ended, when the user did not end it, and whether the list took it;
    // nobody reads it at an exit.
    const QString notice = d->takeStopNotice();
    // At termination the reason is dropped, so no tip is shown on either path.
    const QString reason = d->m_bTerminating ? QString() : notice;
    if (play && !reason.isEmpty()) {
        // The player would cover the reason: it opens once the user has read it.
        d->showStopTip(reason, [this]() { playNewRecording(); });
        return;
    }
    if (play) {
        d->m_pFileListWidget->playFile();
        d->m_pFileListWidget->showPlayer();
    } else {
        // Nothing would ever close a player that is not there: back to the main window.
        qWarning() << "KsZebMainUIController::onStopRecord no player; back to idle. saved:" << saved
                   << "terminating:" << d->m_bTerminating;
        sendRecordUsage();
        backToIdle();
        if (!reason.isEmpty())
            d->showStopTip(reason, nullptr);
        return;
    }
    sendRecordUsage();
}

// Callback of the stop tip: it opens the player on the new file and sends the usage event, but
// only if the state is still playing.
void KsZebMainUIController::playNewRecording()
{
    auto d = m_pData;
    // The user may have left the player's state meanwhile (exit, another window).
    if (d->m_eOperationState != StatePlaying)
        return;
    d->m_pFileListWidget->playFile();
    d->m_pFileListWidget->showPlayer();
    sendRecordUsage();
}

// ---- idle, media list, editor

void KsZebMainUIController::backToIdle()
{
    // Clears every source bit, so the next start needs a new choice. It also resets the main
    // window's buttons, hides the camera and area windows and shows the main window on top.
    auto d = m_pData;
    d->m_eOperationState = StateIdle;
    d->m_eRecordType = 0;
    d->m_pMainWidget->resetBtnState();
    d->m_pCameraWidget->hide();
    d->m_pAreaDisplayWidget->hide();
    d->showOnTop(d->m_pMainWidget);
}

void KsZebMainUIController::onFileListFinished()
{
    qDebug() << "KsZebMainUIController::onFileListFinished";
    backToIdle();
}

void KsZebMainUIController::onPreviewFinished()
{
    qDebug() << "KsZebMainUIController::onPreviewFinished";
    backToIdle();
}

// Besides going back to idle, hides the editor's main window when an editor exists.
void KsZebMainUIController::onEditWindowClosed()
{
    qDebug() << "KsZebMainUIController::onEditWindowClosed";
    backToIdle();
    if (ITavoZebEdit *editor = m_pData->env.editor())
        editor->mainWindow()->hide();
}

// The state changes before the windows are hidden, so restoreAllWidget later shows the list again
// for this state.
void KsZebMainUIController::onOpenFolder()
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onOpenFolder";
    sendUsage(QStringLiteral("id_click_medialist"));
    d->m_eOperationState = StateFileList;
    hideAllWindows();
    d->m_pFileListWidget->on_m_pbVideo_clicked();
    d->m_pFileListWidget->show();
}

// Switches to the editor state and hides the recorder's windows before it asks for the editor. A
// hidden editor window is shown maximised, a minimised one is restored through its restoreWindow
// method called by name, and checkCrashed runs last.
void KsZebMainUIController::onOpenCuttingWindow()
{
    auto d = m_pData;
    sendUsage(QStringLiteral("id_click_edit"));
    d->m_eOperationState = StateEditor;
    hideAllWindows();
    ITavoZebEdit *editor = d->env.editor();
    if (!editor)
        return;
    QWidget *window = editor->mainWindow();
    qDebug() << "edit visible." << window->isVisible();
    if (!window->isVisible())
        window->showMaximized();
    if (window->isMinimized())
        QMetaObject::invokeMethod(window, "restoreWindow");
    editor->checkCrashed();
}

// Opens the editor maximised with the files chosen in the media list; the files are added only
// when checkCrashed returns false.
void KsZebMainUIController::onOpenEditWithSource(QStringList files)
{
    auto d = m_pData;
    qDebug() << "filelist:" << files;
    d->m_eOperationState = StateEditor;
    hideAllWindows();
    ITavoZebEdit *editor = d->env.editor();
    if (!editor)
        return;
    editor->mainWindow()->showMaximized();
    if (!editor->checkCrashed())
        editor->addSourceFiles(files);
}

// Opens a project in the editor only when the canOpenKSWK application property is set and true, an
// editor exists and it is not already opening a project; an unset property refuses too. Visible
// modal top-level windows are closed first. Then the editor state is entered, and the project
// opens unless checkCrashed returns true.
void KsZebMainUIController::openFile(const QString &path)
{
    qDebug() << "KsZebMainUIController::openFile" << path;
    const QVariant allowed = qApp->property("canOpenKSWK");
    if (!allowed.isValid() || !allowed.toBool()) {
        qDebug() << "kswk not allowed to open." << allowed;
        return;
    }
    ITavoZebEdit *editor = m_pData->env.editor();
    if (!editor)
        return;
    if (editor->isOpeningProject()) {
        qDebug() << "in opening project.ignore";
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->isModal())
            window->close();
    }
    onOpenCuttingWindow();
    if (!editor->checkCrashed()) {
        QWidget *window = editor->mainWindow();
        window->raise();
        window->activateWindow();
        editor->openProject(path);
    }
}

// ---- camera error, hot keys, settings

void KsZebMainUIController::onCameraError()
{
    // A camera failure while idle drops the camera source and its preview and resets the camera
    // check and the record button. During a recording it stops the recording the way the stop
    // button would. In other states it is only logged.
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onCameraError" << d->m_eOperationState;
    if (d->m_eOperationState == StateIdle) {
        d->m_pCameraWidget->hide();
        d->m_pMasterCommander->stopPreviewCamera();
        d->m_pMainWidget->updateRecordButton(false);
        d->m_pMainWidget->setCameraChecked(false);
        d->setBit(RecordCamera, false);
    } else if (d->m_eOperationState == StateRecording) {
        d->m_pMainWidget->updateRecordButton(false);
        onStopRecord();
    }
}

// Maps hot-key ids to the same paths the buttons take. Id 0 clicks the main window's record
// button, so it starts or pauses according to onStartRecord's states. Id 1 clicks the control
// bar's stop button, and id 2 calls onShowOpWin(true) only while recording. Each known id also
// queues a usage event, and other ids do nothing.
void KsZebMainUIController::onReceiveHotkey(int hotkeyId)
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onReceiveHotkey"
             << ", hotkeyId:" << hotkeyId;
    switch (hotkeyId) {
    case 0:
        sendUsage(QStringLiteral("id_click_recordsetting_start_pause"));
        d->m_pMainWidget->onRecordBtnClicked();
        break;
    case 1:
        qDebug() << "KsZebMainUIController::onReceiveHotkey stop";
        sendUsage(QStringLiteral("id_click_recordsetting_stop"));
        d->m_pVideoCtrlWidget->onStopBtnClicked();
        break;
    case 2:
        sendUsage(QStringLiteral("id_click_recordsetting_show_window"));
        if (d->m_eOperationState == StateRecording)
            d->m_pVideoCtrlWidget->onShowOpWin(true);
        break;
    default:
        break;
    }
}

void KsZebMainUIController::onSettingChanged()
{
    qDebug() << "KsZebMainUIController::onSettingChanged";
    // The old thread has left its loop (and released its grabs) before the new one grabs.
    stopHotkeyThread();
    startHotkeyThread();
    // The commander rereads the settings after the new hot-key thread is running.
    m_pData->m_pMasterCommander->updateSettings();
}

// ---- restore, minimise, close, exit

void KsZebMainUIController::onRestoreWindow()
{
    qDebug() << "KsZebMainUIController::onRestoreWindow";
    restoreAllWidget();
}

// Shows whatever belongs to the current state. In idle that is the chosen source windows and the
// main window, while recording the control bar, and while playing the stop tip if one is open,
// otherwise the player. In the other states it is the media list or the raised, activated editor,
// and in the count-down state nothing at all.
void KsZebMainUIController::restoreAllWidget()
{
    auto d = m_pData;
    switch (d->m_eOperationState) {
    case StateIdle:
        qDebug() << "m_eOperationState:" << d->m_eOperationState;
        if (d->hasScreenBit())
            d->showOnTop(d->m_pAreaDisplayWidget);
        if (d->hasBit(RecordCamera)) {
            d->showOnTop(d->m_pCameraWidget);
            d->m_pMainWidget->activateWindow();
        }
        d->showOnTop(d->m_pMainWidget);
        d->m_pMainWidget->showNormal();
        break;
    case StateRecording:
        d->m_pVideoCtrlWidget->onShowOpWin(true);
        break;
    case StatePlaying:
        // While the reason of a stop is shown, the player has not opened yet.
        if (d->m_stopTip)
            d->showOnTop(d->m_stopTip);
        else
            d->m_pFileListWidget->showPlayer();
        break;
    case StateFileList:
        d->m_pFileListWidget->showNormal();
        break;
    case StateEditor:
        if (ITavoZebEdit *editor = d->env.editor()) {
            QWidget *window = editor->mainWindow();
            if (!window->isVisible())
                window->showMaximized();
            window->raise();
            window->activateWindow();
        }
        break;
    default:
        break;
    }
}

// Minimises the main window and, only in idle, also hides the area, camera and control-bar
// windows.
void KsZebMainUIController::onMinimizeWindow()
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onMinimizeWindow";
    d->m_pMainWidget->showMinimized();
    onMiniWindowExceptSelf();
}

// Does nothing outside idle, so the area, camera and control-bar windows stay as they are during
// the count-down, a recording and the later states.
void KsZebMainUIController::onMiniWindowExceptSelf()
{
    auto d = m_pData;
    if (d->m_eOperationState != StateIdle)
        return;
    d->m_pAreaDisplayWidget->hide();
    d->m_pCameraWidget->hide();
    d->m_pVideoCtrlWidget->hide();
}

// A closeType of 0 in the settings means exit; any other value hides the windows and leaves the
// tray icon as the way back.
void KsZebMainUIController::onCloseWindow()
{
    const int closeType = KsTavoSettingsData::instance()->closeType;
    qDebug() << "close type:" << closeType;
    if (closeType == 0) {
        onExitWindow();
        return;
    }
    hideAllWindows();
}

// A running recording is paused while the exit question is open, and it resumes unless the answer
// is 1. Next, the editor may refuse through checkExit. Only after both is usage sent, the editor
// uninitialised, the recording stopped with discard set, the preview stopped and the quit hook
// called.
void KsZebMainUIController::onExitWindow()
{
    auto d = m_pData;
    qDebug() << "KsZebMainUIController::onExitWindow";
    IKsControllerCommander *commander = d->m_pMasterCommander;
    if (commander->isRecording()) {
        commander->pauseRecord(true);
        // Only the answer that means "exit" gives the recording up: Esc, the close button and
        // the other answer keep it running.
        const int answer = d->env.askExitWhileRecording(d->m_pMainWidget);
        if (answer != 1) {
            qDebug() << "KsZebMainUIController::onExitWindow recording kept, answer:" << answer;
            commander->pauseRecord(false);
            return;
        }
    }
    ITavoZebEdit *editor = d->env.editor();
    if (editor && !editor->checkExit())
        return;
    sendUsage(QStringLiteral("app_exit"));
    if (editor)
        editor->unInit();
    commander->stopToRecord(true);
    commander->stopPreviewCamera();
    d->env.quit();
}

// ---- small public slots

void KsZebMainUIController::onRecCamRepaint()
{
    m_pData->m_pMasterCommander->repaintCamera();
}

void KsZebMainUIController::onStartCamera()
{
    m_pData->m_pMasterCommander->startPreviewCamera();
}

void KsZebMainUIController::onStopCamera()
{
    m_pData->m_pMasterCommander->stopPreviewCamera();
}

void KsZebMainUIController::onCameraGeoChanged(QRect) { }
