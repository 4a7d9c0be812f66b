#pragma once

#include "KsZebControllerEnv.h"
#include "KsZebMainUIController.h"

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>

class IKsControllerCommander;
class KsCameraWidget;
class KsFileListWidget;
class KsSystemTrayIcon;
class KsZebAreaDisplayWidget;
class KsZebAreaEditWidget;
class KsZebCountDownWidget;
class KsZebHotkeyThread;
class KsZebMainWidget;
class KsZebVideoCtrlWidget;
class QWidget;

// The controller's windows and state. The overlay placement lives here (…_Layout.cpp).
class KsZebMainUIController::KsZebMainUIControllerPrivate
{
public:
    KsZebMainUIControllerPrivate(KsZebMainUIController *owner, double scale, const KsZebControllerEnv &environment);

    bool hasBit(int bit) const { return (m_eRecordType & bit) != 0; }
    bool hasScreenBit() const { return hasBit(RecordFullScreen) || hasBit(RecordArea); }
    void setBit(int bit, bool on);

    void adjustCameraWidget(bool restoreSize, bool placeAtCorner);
    void linkCameraToArea();
    QPoint placeBeside(const QRect &reference, const QSize &size, int xMargin, int yMargin) const;
    void placeCameraAtCorner();
    void placeCameraInArea();
    void placeControlBar(bool show);
    void placeMainWidgetBesideArea();
    void showCameraOnTop();
    void showOnTop(QWidget *window);
    void raiseOverlays();
    // The area a user chose or dragged, grown to the camera window and kept on the screen.
    QRect fitArea(const QRect &rect) const;
    void showCameraErrorToast(bool overCamera, bool hideLater);
    // A self-closing message in the middle of the screen.
    void showTip(const QString &text, int seconds = kTipSeconds);
    // Short tips, and tips of two clauses the user must act on.
    static constexpr int kTipSeconds = 5;
    static constexpr int kLongTipSeconds = 10;
    // The start/pause and stop hot keys that cannot reach a recording, named for a tip
    // ("停止录制（Ctrl+F9）"); empty when both work.
    QStringList unreachableRecordingKeys() const;
    // Why a recording stopped by itself, above every window until the user closes it; next
    // (may be empty) runs after that.
    void showStopTip(const QString &text, std::function<void()> next);
    // A notice with a title and an OK button, on top until the user closes it.
    void showNotice(const QString &title, const QString &text, std::function<void()> next);
    // False, with a notice, when the recordings folder has too little room to record.
    bool checkRoomToRecord();
    // The id the file manager gives as the last saved recording; empty when none.
    QString lastSavedId() const;
    // Whether the recording just stopped was saved as a file that plays (its row may still be
    // missing from the list, which the stop then tells).
    bool recordingSaved() const;
    // What the stop tells: its reason and whether the list took its files; empty when nothing.
    QString takeStopNotice();
    int scaled(double design) const { return int(design * m_dScale); }

    KsZebMainUIController *q;
    double m_dScale;
    QRect m_rcScreen;
    KsZebHotkeyThread *m_pHotkeyThread = nullptr;
    IKsControllerCommander *m_pMasterCommander = nullptr;
    KsZebMainWidget *m_pMainWidget = nullptr;
    KsZebAreaEditWidget *m_pAreaEditWidget = nullptr;
    KsZebAreaDisplayWidget *m_pAreaDisplayWidget = nullptr;
    KsZebVideoCtrlWidget *m_pVideoCtrlWidget = nullptr;
    KsZebCountDownWidget *m_pCountDownWidget = nullptr;
    KsFileListWidget *m_pFileListWidget = nullptr;
    KsSystemTrayIcon *m_pTrayIcon = nullptr;
    int m_eOperationState = StateIdle;
    int m_eRecordType = 0;
    KsCameraWidget *m_pCameraWidget = nullptr;

    KsZebControllerEnv env;
    // The last saved recording when this one started: a stop that leaves it unchanged saved
    // nothing.
    QString m_savedBeforeRecording;
    // The folder of the running (or last) recording.
    QString m_recordingFolder;
    // Set when the recording is ended by a fault rather than the user: told at the stop.
    QString m_stopReason;
    // Files of the recording the list could not take: told at the stop, with its reason. The
    // recording itself, and its snapshots by path.
    bool m_recordingNotListed = false;
    QStringList m_snapshotsNotListed;
    QPointer<QWidget> m_stopTip;
    // The program is ending on a signal: no player after the stop.
    bool m_bTerminating = false;
    // A stop waits for its file to be finished (on the engine's worker) before the player
    // opens on it; set when the engine has told that the file is finished.
    bool m_bAwaitingFinish = false;
    bool m_bFinished = false;
    // The two links of an area recorded with the camera inside it.
    QMetaObject::Connection m_areaGeoLink;
    QMetaObject::Connection m_cameraGeoLink;
};
