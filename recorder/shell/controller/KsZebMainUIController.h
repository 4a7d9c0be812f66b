#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

struct KsZebControllerEnv;

// The recorder's conductor: owns every top-level window of the recorder, the recording
// coordinator and the hot-key thread, keeps the operation state and turns the windows'
// signals into window changes, recording calls, editor calls and usage events. Everything
// runs on the GUI thread.
class KsZebMainUIController : public QObject
{
    Q_OBJECT
public:
    class KsZebMainUIControllerPrivate;

    // Operation states.
    enum OperationState {
        StateIdle = 0,
        StateCountDown = 1,
        StateAreaSelection = 2,
        StateRecording = 3,
        StatePlaying = 4,
        StateFileList = 5,
        StateEditor = 6
    };
    // Record-type bits.
    enum RecordTypeBit { RecordCamera = 1, RecordFullScreen = 2, RecordArea = 4 };

    KsZebMainUIController(const double &scale, QObject *parent = nullptr);
    KsZebMainUIController(const double &scale, const KsZebControllerEnv &env, QObject *parent = nullptr);
    ~KsZebMainUIController() override;

    void openFile(const QString &path);
    void placeMainWidget(bool show);

    int operationState() const;
    int recordType() const;
    bool cameraRetryPending() const { return m_nCameraRetry != 0; }
    KsZebMainUIControllerPrivate *privateData() const { return m_pData; }

    // The commander's record type for the record-type bits: full screen 0, area 1, camera only
    // 2; -1 when no source is chosen.
    static int commanderRecordType(int recordTypeBits);
    // "video_type" of the usage event "id_record".
    static QString videoTypeText(int recordTypeBits);
    // Where a window of the given size goes beside the reference rectangle inside the screen.
    static QPoint placeBeside(const QRect &screen, const QRect &reference, const QSize &size, int xMargin, int yMargin);
    // The one tip about recordings an earlier run left unfinished or unlisted: repaired and
    // listed, kept aside (named by path), found unlisted and still not taken by the list (named
    // by path), or whole and only unlisted, now listed; empty when there were none.
    static QString interruptedRecordingsTip(const QStringList &recovered, const QStringList &keptAside,
        const QStringList &notListed = {}, const QStringList &listed = {});
    // Shows that tip once, for what the recorded-file manager repaired at start-up.
    void tellInterruptedRecordings();
    // The tip for a recording file that failed (errno) in the given recording folder: disk
    // full, no permission, folder not created, or that the recording could not be written.
    static QString writeFailureTip(int errnum, const QString &folder = QString());

public slots:
    void onOpenFolder();
    void onFileListFinished();
    void onOpenEditWithSource(QStringList files);
    void onMiniWindowExceptSelf();
    void onMinimizeWindow();
    void onCloseWindow();
    void onExitWindow();
    void onRestoreWindow();
    void onCameraError();
    void onOpenCuttingWindow();
    void onStartRecord();
    void onShowCameraWindow(bool selected);
    void onShowAreaDisplayWidget(QRect rect);
    void onAreaDisplayWidgetMoved(QRect rect);
    void onShowFullScreenWidget(bool selected);
    void onShowAreaEditWidget(bool selected);
    void onAreaEditMouseMove();
    void onExitAreaEdit();
    void onStopRecord();
    void onPauseRecord(bool paused);
    void onClipImage();
    void onCountDownFinished();
    void onVideoCtrlGeoChanged();
    void onDisplayAreaPressed();
    void onDisplayAreaReleased();
    void onInnerWidgetPressed();
    void onInnerWidgetReleased();
    void onAreaGeoChanged(QRect rect);
    void onReceiveHotkey(int hotkeyId);
    void onSettingChanged();
    void onShowOccupied(QString name);
    void onSwitchMenuCameraId();
    void onEditWindowClosed();
    void onPreviewFinished();
    void onDisplayGeoChanged(QRect rect);
    void onInnerWidgetMoved(QPoint pos);
    void onDisplayAreaMoved(QPoint offset);
    void onRecCamRepaint();
    void onStartCamera();
    void onStopCamera();
    void onCameraGeoChanged(QRect rect);
    // The system asks the program to end (SIGTERM, SIGINT, SIGHUP): a running recording is
    // stopped as the stop hot key stops it, kept and listed; then the event loop quits.
    void onTerminationRequested(int signalNumber);
    // The recording file could not be written (errno): tip, and the recording ends.
    void onRecordingWriteFailed(int errnum);
    // The recordings folder reached the reserve needed to close the file: the recording ends.
    void onDiskSpaceLow();
    // A chosen sound device went away or came back while recording: a tip over the control bar.
    void onRecordingSoundDeviceChanged(const QString &deviceName, const QString &standInName, bool back);
    // The tip's text for such a change.
    static QString soundDeviceTip(const QString &deviceName, const QString &standInName, bool back);
    // The stopped recording's file is finished: the player opens on it (or the main window).
    void onRecordingFinished();
    // A saved file (the recording, a snapshot) that the list could not take: told with the
    // stop, or at once when no recording is under way.
    void onFileNotListed(const QString &path);

private:
    void construct(const double &scale, const KsZebControllerEnv &env);
    void doShowCameraWindow(bool selected);
    void restoreAllWidget();
    void hideAllWindows();
    void backToIdle();
    void sendUsage(const QString &event) const;
    void sendRecordUsage() const;
    // After a stop the user did not ask for: the new recording in the player, if still due.
    void playNewRecording();
    // The end of a stop, once its file is finished.
    void showStoppedRecording();
    void startHotkeyThread();
    void stopHotkeyThread();
    void listenForUnlistedFiles();

    KsZebMainUIControllerPrivate *m_pData;
    int m_nCameraRetry = 0;
};

Q_DECLARE_METATYPE(KsZebMainUIController *)
