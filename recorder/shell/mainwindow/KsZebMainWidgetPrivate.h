#pragma once

#include "KsCameraEntry.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

class DeviceWatcher;
class IKsMainWidgetCommander;
class KsLoginWidget;
class KsToolButton;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class SoundWidget;

// The main window's state; every widget here is a Qt child of the window.
class KsZebMainWidgetPrivate
{
public:
    double m_scale = 1.0;
    QLabel *m_pRemindLabel = nullptr;
    QTimer *m_pRemindTimer = nullptr;
    KsLoginWidget *m_pLoginWidget = nullptr;
    KsToolButton *m_pEditBtn = nullptr;
    KsToolButton *m_pFullBtn = nullptr;
    KsToolButton *m_pAreaBtn = nullptr;
    KsToolButton *m_pCameraBtn = nullptr;
    KsToolButton *m_pRecordBtn = nullptr;
    SoundWidget *m_pMicroPhoneWidget = nullptr;
    SoundWidget *m_pAudioWidget = nullptr;
    // The commander as the window sees it; owned only when the window made the link itself.
    IKsMainWidgetCommander *m_pCommander = nullptr;
    std::unique_ptr<IKsMainWidgetCommander> m_ownedCommander;
    QPushButton *m_pCameraListBtn = nullptr;
    QString m_curCameraName;
    QString m_curCameraPath;
    int m_curCameraIndex = -1;
    QVector<KsCameraEntry> m_cameraList;
    QPushButton *m_pMicroPhoneListBtn = nullptr;
    QString m_curMicroPhoneId;
    QMap<int, QMap<QString, QString>> m_audioDevices;
    QPointer<QMenu> m_pCameraMenu;
    QPointer<QMenu> m_pMicroPhoneMenu;
    bool m_bAudioSourceChanged = false;
    DeviceWatcher *m_pDeviceWatcher = nullptr;
    QAction *m_pCancelAction = nullptr;
};
