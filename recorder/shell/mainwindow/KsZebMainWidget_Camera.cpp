// The camera list, the camera menu and system device changes.
#include "KsZebMainWidget.h"

#include "IKsClound.h"
#include "IKsMainWidgetCommander.h"
#include "KsDeviceMenu.h"
#include "KsToolButton.h"
#include "KsZebMainWidgetPrivate.h"

#include <QDebug>
#include <QMenu>
#include <QPushButton>
#include <QThread>

void KsZebMainWidget::updateCameraList()
{
    KsZebMainWidgetPrivate &d = *m_pData;
    // The list is fetched fresh. The stored camera survives when its device path is still listed,
    // and its name and index then keep their stored values.
    d.m_cameraList = d.m_pCommander->getCameraFullNameList();
    if (d.m_cameraList.isEmpty()) {
        d.m_curCameraName.clear();
        d.m_curCameraPath.clear();
        d.m_curCameraIndex = -1;
    } else {
        bool stillThere = false;
        if (!d.m_curCameraPath.isEmpty()) {
            for (const KsCameraEntry &entry : d.m_cameraList)
                stillThere = stillThere || entry.devicePath == d.m_curCameraPath;
        }
        // Otherwise the first entry becomes current: with A and B listed and the current B
        // unplugged, A is chosen. An empty stored path always picks the first.
        if (!stillThere) {
            const KsCameraEntry &first = d.m_cameraList.first();
            d.m_curCameraName = first.name;
            d.m_curCameraPath = first.devicePath;
            d.m_curCameraIndex = first.index;
        }
    }
    const bool any = !d.m_cameraList.isEmpty();
    d.m_pCameraBtn->setEnabled(any);
    d.m_pCameraBtn->setTextEnabled(any);
    // The list button appears only with two or more cameras, since one camera leaves nothing to
    // choose.
    d.m_pCameraListBtn->setVisible(d.m_cameraList.size() >= 2);
}

void KsZebMainWidget::onDeviceChanged()
{
    qDebug() << "KsZebMainWidget::onDeviceChanged"
             << QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16);
    updateCameraList();
    // Closing an open camera menu ends its exec, so no stale entry can be chosen.
    if (m_pData->m_pCameraMenu)
        m_pData->m_pCameraMenu->close();
}

void KsZebMainWidget::onCameraListBtnClicked(bool)
{
    sendUsage("id_click_camera_list");
    QVector<QPair<QString, QString>> entries;
    for (const KsCameraEntry &entry : m_pData->m_cameraList)
        entries.append(qMakePair(entry.name, entry.devicePath));
    // Entries pair each name with its device path, so the current camera is matched and checked by
    // path.
    std::unique_ptr<QMenu> menu = KsDeviceMenu::build(entries, m_pData->m_curCameraPath, m_pData->m_scale);
    connect(menu.get(), &QMenu::triggered, this, &KsZebMainWidget::onMenuTriggered);
    // Set only while exec runs, so onDeviceChanged can close the menu; the unique_ptr deletes the
    // menu when the slot returns.
    m_pData->m_pCameraMenu = menu.get();
    menu->exec(KsDeviceMenu::position(m_pData->m_pCameraListBtn, menu->width()));
    m_pData->m_pCameraMenu = nullptr;
}

void KsZebMainWidget::onMenuTriggered(QAction *action)
{
    KsZebMainWidgetPrivate &d = *m_pData;
    const QString path = action ? action->data().toString() : QString();
    const KsCameraEntry *chosen = nullptr;
    for (const KsCameraEntry &entry : d.m_cameraList) {
        if (entry.devicePath == path) {
            chosen = &entry;
            break;
        }
    }
    // A camera that left the list meanwhile: keep the current one rather than stop a
    // running preview for nothing.
    if (!chosen) {
        qWarning() << "KsZebMainWidget::onMenuTriggered"
                   << "no such camera:" << path;
        return;
    }
    // The preview is stopped before switching and restarted only when the camera button was
    // checked.
    const bool showing = d.m_pCameraBtn->isChecked();
    if (showing)
        d.m_pCommander->stopPreviewCamera();
    d.m_curCameraName = chosen->name;
    d.m_curCameraPath = chosen->devicePath;
    d.m_curCameraIndex = chosen->index;
    KsCameraEntry entry;
    entry.name = d.m_curCameraName;
    entry.devicePath = d.m_curCameraPath;
    entry.index = d.m_curCameraIndex;
    d.m_pCommander->selectCamera(entry);
    if (!showing)
        return;
    // If the restart fails, the camera is reported as occupied with a translated error text,
    // instead of announcing a new camera.
    if (d.m_pCommander->startPreviewCamera())
        emit sigCurCameraIdChanged();
    else
        emit sigToShowOccupied(QObject::tr("ID_OPEN_CAMERA_ERROR"));
}
