// Choosing what to record, the record button and the Escape key.
#include "KsZebMainWidget.h"

#include "IKsMainWidgetCommander.h"
#include "KsToolButton.h"
#include "KsZebMainWidgetPrivate.h"

#include <QDebug>
#include <QLabel>
#include <QTimer>

bool KsZebMainWidget::isFullScreenChecked() const
{
    return m_pData->m_pFullBtn->isChecked();
}

bool KsZebMainWidget::isCameraChecked() const
{
    return m_pData->m_pCameraBtn->isChecked();
}

void KsZebMainWidget::setCameraChecked(bool checked)
{
    m_pData->m_pCameraBtn->setChecked(checked);
}

void KsZebMainWidget::setCameraEnabled(bool enabled)
{
    m_pData->m_pCameraBtn->setEnabled(enabled);
}

// Recording is possible when area, full screen or the camera is on. The camera state comes in as
// an argument so a caller can pass it before the button reflects it.
void KsZebMainWidget::updateRecordButton(bool cameraOn)
{
    const bool available = m_pData->m_pAreaBtn->isChecked() || m_pData->m_pFullBtn->isChecked() || cameraOn;
    m_pData->m_pRecordBtn->setAvailable(available);
    m_pData->m_pRecordBtn->setTextEnabled(available);
}

void KsZebMainWidget::updateRecordAvailability()
{
    updateRecordButton(m_pData->m_pCameraBtn->isChecked());
}

// Clears all three sources and the record button directly. It emits none of the sigToShow*
// signals, so any windows those opened are not told to close.
void KsZebMainWidget::resetBtnState()
{
    m_pData->m_pAreaBtn->setChecked(false);
    m_pData->m_pFullBtn->setChecked(false);
    m_pData->m_pCameraBtn->setChecked(false);
    m_pData->m_pRecordBtn->setAvailable(false);
    m_pData->m_pRecordBtn->setTextEnabled(false);
}

// Full screen and area exclude each other. Selecting one unchecks the other without calling its
// slot, so that source's sigToShow* signal is not emitted with false. raise() and activateWindow()
// bring the main window back to the front after the full-screen widget is shown.
void KsZebMainWidget::onFullScreenRecordSlected(bool selected)
{
    qDebug() << "KsZebMainWidget::onFullScreenRecordSlected"
             << ",selected: " << selected;
    sendUsage("id_click_record_fullscreen");
    if (selected && m_pData->m_pAreaBtn->isChecked())
        m_pData->m_pAreaBtn->setChecked(false);
    m_pData->m_pFullBtn->setChecked(selected);
    emit sigToShowFullScreenWidget(selected);
    m_pData->m_pRemindLabel->hide();
    m_pData->m_pRemindTimer->stop();
    updateRecordAvailability();
    raise();
    activateWindow();
}

void KsZebMainWidget::onAreaScreenRecordSlected(bool selected)
{
    qDebug() << "KsZebMainWidget::onAreaScreenRecordSlected"
             << ",selected: " << selected;
    sendUsage("id_click_record_rect");
    if (selected && m_pData->m_pFullBtn->isChecked())
        m_pData->m_pFullBtn->setChecked(false);
    m_pData->m_pAreaBtn->setChecked(selected);
    emit sigToShowAreaEditWidget(selected);
    m_pData->m_pRemindLabel->hide();
    m_pData->m_pRemindTimer->stop();
    updateRecordAvailability();
}

// When the camera is selected, the button stays disabled and record availability is not updated
// here. Both wait for setCameraEnabled and updateRecordButton to be called from outside. Only
// deselection restores them here.
void KsZebMainWidget::onCameraSelected(bool selected)
{
    // Disabled until the controller reports whether the camera opened.
    m_pData->m_pCameraBtn->setEnabled(false);
    qDebug() << "KsZebMainWidget::onCameraSelected";
    sendUsage("id_click_record_camera");
    KsCameraEntry entry;
    entry.name = m_pData->m_curCameraName;
    entry.devicePath = m_pData->m_curCameraPath;
    entry.index = m_pData->m_curCameraIndex;
    m_pData->m_pCommander->selectCamera(entry);
    m_pData->m_pCameraBtn->setChecked(selected);
    emit sigToShowCameraWindow(selected);
    m_pData->m_pRemindLabel->hide();
    m_pData->m_pRemindTimer->stop();
    if (!selected) {
        m_pData->m_pCameraBtn->setEnabled(true);
        updateRecordAvailability();
    }
    raise();
    activateWindow();
}

void KsZebMainWidget::onRecordBtnClicked()
{
    qDebug() << "KsZebMainWidget::onRecordBtnClicked"
             << "m_pFullBtn->isChecked()" << m_pData->m_pFullBtn->isChecked() << "m_pAreaBtn->isChecked()"
             << m_pData->m_pAreaBtn->isChecked() << "m_pCameraBtn->isChecked()" << m_pData->m_pCameraBtn->isChecked();
    sendUsage("id_click_record");
    // With no source chosen, the reminder shows for one timer interval and recording does not
    // start.
    if (!m_pData->m_pRecordBtn->isAvailable()) {
        m_pData->m_pRemindLabel->show();
        m_pData->m_pRemindTimer->start();
        return;
    }
    if (m_pData->m_pFullBtn->isChecked() || m_pData->m_pAreaBtn->isChecked() || m_pData->m_pCameraBtn->isChecked())
        emit sigToStartRecord();
}

void KsZebMainWidget::slotTimeOut()
{
    m_pData->m_pRemindLabel->hide();
    m_pData->m_pRemindTimer->stop();
}

// Each checked source is unchecked and then its slot is run with false, so every sigToShow* signal
// reports the close. The camera's slot is reached only through this path with false, which
// re-enables the button itself as well.
void KsZebMainWidget::onCancel()
{
    if (m_pData->m_pFullBtn->isChecked()) {
        m_pData->m_pFullBtn->setChecked(false);
        onFullScreenRecordSlected(false);
    }
    if (m_pData->m_pAreaBtn->isChecked()) {
        m_pData->m_pAreaBtn->setChecked(false);
        onAreaScreenRecordSlected(false);
    }
    if (m_pData->m_pCameraBtn->isChecked()) {
        m_pData->m_pCameraBtn->setEnabled(true);
        m_pData->m_pCameraBtn->setChecked(false);
        onCameraSelected(false);
    }
}
