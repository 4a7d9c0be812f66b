#pragma once

#include "KsMovableWidget.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class IKsMainWidgetCommander;
class KsMasterCommander;
class KsZebMainWidgetPrivate;
class KsZebRecGuideWidget;
class QAction;

// The recorder's main window: a frameless, always-on-top panel from which the user chooses
// the sources (full screen, an area, the camera; microphone and system sound), opens the
// media list, the editor and the help menu, and starts a recording. It decides nothing about
// recording: the choices go to the main UI controller as signals.
class KsZebMainWidget : public KsMovableWidget
{
    Q_OBJECT
public:
    // The commander is borrowed and must outlive the window.
    KsZebMainWidget(KsMasterCommander *commander, const double &scale, QWidget *parent = nullptr);
    KsZebMainWidget(IKsMainWidgetCommander *commander, const double &scale, QWidget *parent = nullptr);
    ~KsZebMainWidget() override;

    bool isFullScreenChecked() const;
    bool isCameraChecked() const;
    void setCameraChecked(bool checked);
    void setCameraEnabled(bool enabled);
    void updateRecordButton(bool cameraOn);

    // Device ids of the sources that are on: microphone first, then system sound.
    QStringList selectedAudioDevices() const;
    bool isMicrophoneOn() const;
    bool isSystemSoundOn() const;

    void showRecGuide(bool show);
    KsZebRecGuideWidget *recGuide() const;

signals:
    void sigToOpenFolder();
    void sigOpenCuttingWindow();
    void sigToStartRecord();
    void sigToShowCameraWindow(bool checked);
    void sigToShowFullScreenWidget(bool checked);
    void sigToShowAreaEditWidget(bool checked);
    void sigToMiniWindow();
    void sigToMiniWindowExceptSelf();
    void sigToCloseWindow();
    void sigToRestoreWindow();
    void sigSettingChanged();
    void sigToShowOccupied(QString cameraname);
    void sigCurCameraIdChanged();
    void sigDeviceChanged();

public slots:
    void onSubmitResult(bool ok);
    void onOpenMenu();
    void onMinimizeWindow();
    void onCloseWindow();
    void onFullScreenRecordSlected(bool selected);
    void onAreaScreenRecordSlected(bool selected);
    void onCameraSelected(bool selected);
    void onCameraListBtnClicked(bool checked);
    void onMicroPhoneListBtnClicked(bool checked);
    void onMicroPhoneBtnClicked(bool checked);
    void onAudioBtnClicked(bool checked);
    void onMenuTriggered(QAction *action);
    void onMenuMicroPhoneTriggered(QAction *action);
    void onRecordBtnClicked();
    void slotTimeOut();
    void onShowSetting();
    void onShowAbout();
    void onShowFeedBack();
    void onShowGuide();
    void onVolumeChanged(QString uuid, int per);
    void onLogin();
    void onLogout();
    void resetBtnState();
    void onDeviceChanged();
    void slotAudioSateChanged(QString szDeviceId, ulong dwNewState);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void init();
    void buildLayout();
    QWidget *buildTitleBar();
    QWidget *buildToolBar();
    void makeConnections();
    void onCancel();
    void onLoginResult(bool loggedIn);
    void sendUsage(const char *eventId);
    void updateRecordAvailability();
    void initAudioDevices();
    void updateMicrophoneListButton();
    void updateSystemSound();
    void updateCameraList();

    std::unique_ptr<KsZebMainWidgetPrivate> m_pData;
    QPointer<KsZebRecGuideWidget> m_pRecGuide;
};
