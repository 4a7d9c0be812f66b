// The microphone and system-sound switches, their meters and the microphone menu.
#include "KsZebMainWidget.h"

#include "IKsMainWidgetCommander.h"
#include "KsDeviceMenu.h"
#include "KsZebMainWidgetPrivate.h"
#include "SoundWidget.h"
#include "VolumeDisplayer.h"

#include <QDebug>
#include <QMenu>
#include <QPushButton>

// Microphone first, then system sound. A source is included only while isSourceOn holds (enabled
// and not muted), so the list is empty when both are off.
QStringList KsZebMainWidget::selectedAudioDevices() const
{
    QStringList ids;
    if (isMicrophoneOn())
        ids << m_pData->m_pMicroPhoneWidget->deviceId();
    if (isSystemSoundOn())
        ids << m_pData->m_pAudioWidget->deviceId();
    return ids;
}

bool KsZebMainWidget::isMicrophoneOn() const
{
    return m_pData->m_pMicroPhoneWidget->isSourceOn();
}

bool KsZebMainWidget::isSystemSoundOn() const
{
    return m_pData->m_pAudioWidget->isSourceOn();
}

// Key 0 of the device list holds the microphones and key 1 the system-sound endpoints, each a map
// from device id to name. A source counts as present when its key exists, even if its map is
// empty.
void KsZebMainWidget::initAudioDevices()
{
    m_pData->m_audioDevices = m_pData->m_pCommander->getAudioDeviceList();
    m_pData->m_pMicroPhoneWidget->setPresent(m_pData->m_audioDevices.contains(0));
    m_pData->m_curMicroPhoneId = m_pData->m_pCommander->getDefaultMicrophone();
    m_pData->m_pMicroPhoneWidget->setDeviceId(m_pData->m_curMicroPhoneId);
    updateMicrophoneListButton();
    updateSystemSound();
}

// Enabled with at least one microphone, shown only with two or more. For example, 0 gives disabled
// and hidden, 1 gives enabled but hidden, and 3 gives enabled and shown.
void KsZebMainWidget::updateMicrophoneListButton()
{
    const int microphones = m_pData->m_audioDevices.value(0).size();
    m_pData->m_pMicroPhoneListBtn->setEnabled(microphones >= 1);
    m_pData->m_pMicroPhoneListBtn->setVisible(microphones >= 2);
}

// Takes the first id in key order. If key 1 exists with an empty map, the widget is enabled but
// keeps its previous id.
void KsZebMainWidget::updateSystemSound()
{
    const bool present = m_pData->m_audioDevices.contains(1);
    m_pData->m_pAudioWidget->setPresent(present);
    if (present && !m_pData->m_audioDevices.value(1).isEmpty())
        m_pData->m_pAudioWidget->setDeviceId(m_pData->m_audioDevices.value(1).firstKey());
}

// Re-reads every device. If the changed device was the current microphone, the first remaining one
// replaces it, or none if no microphone is left. An empty selection adopts the first microphone.
// The commander is told only when the microphone moved to a non-empty id. For example, current "A"
// is removed with {B, C} left: the selection becomes B and the devices are pushed. If no
// microphone is left, the id becomes empty and nothing is pushed.
void KsZebMainWidget::slotAudioSateChanged(QString szDeviceId, ulong dwNewState)
{
    qDebug() << "KsZebMainWidget::slotAudioSateChanged" << szDeviceId << dwNewState;
    m_pData->m_audioDevices.clear();
    m_pData->m_bAudioSourceChanged = false;
    const QString oldMicrophone = m_pData->m_curMicroPhoneId;

    m_pData->m_audioDevices = m_pData->m_pCommander->getAudioDeviceList();
    m_pData->m_pMicroPhoneWidget->setPresent(m_pData->m_audioDevices.contains(0));

    const QMap<QString, QString> microphones = m_pData->m_audioDevices.value(0);
    if (szDeviceId == m_pData->m_curMicroPhoneId)
        m_pData->m_curMicroPhoneId = microphones.isEmpty() ? QString() : microphones.firstKey();
    else if (m_pData->m_curMicroPhoneId.isEmpty() && !microphones.isEmpty())
        m_pData->m_curMicroPhoneId = microphones.firstKey();

    if (m_pData->m_curMicroPhoneId != oldMicrophone && !m_pData->m_curMicroPhoneId.isEmpty())
        m_pData->m_bAudioSourceChanged = true;

    m_pData->m_pMicroPhoneWidget->setDeviceId(m_pData->m_curMicroPhoneId);
    updateMicrophoneListButton();
    updateSystemSound();

    if (m_pData->m_bAudioSourceChanged)
        m_pData->m_pCommander->setAudioDevices(selectedAudioDevices());

    // The menu lists the old endpoints; the next click builds it anew.
    if (m_pData->m_pMicroPhoneMenu)
        m_pData->m_pMicroPhoneMenu->close();
}

void KsZebMainWidget::onMicroPhoneBtnClicked(bool checked)
{
    qDebug() << "KsZebMainWidget::onMicroPhoneBtnClicked"
             << ",selected: " << checked;
    // Turning a source off needs no restart: the next recording leaves it out.
    if (!checked)
        m_pData->m_pCommander->setAudioDevices(selectedAudioDevices());
    sendUsage("id_click_microphone");
}

void KsZebMainWidget::onAudioBtnClicked(bool checked)
{
    if (!checked)
        m_pData->m_pCommander->setAudioDevices(selectedAudioDevices());
    sendUsage("id_click_syssound");
    qDebug() << "KsZebMainWidget::onAudioBtnClicked"
             << ",selected: " << checked;
}

// The menu lists the current microphones with the selected id passed in. exec() blocks, and while
// it does, the stored pointer lets slotAudioSateChanged close the menu. The pointer is cleared
// after exec() returns, and the unique_ptr deletes the menu at the end of this method.
void KsZebMainWidget::onMicroPhoneListBtnClicked(bool)
{
    QVector<QPair<QString, QString>> entries;
    const QMap<QString, QString> microphones = m_pData->m_audioDevices.value(0);
    for (auto it = microphones.cbegin(); it != microphones.cend(); ++it)
        entries.append(qMakePair(it.value(), it.key()));
    std::unique_ptr<QMenu> menu = KsDeviceMenu::build(entries, m_pData->m_curMicroPhoneId, m_pData->m_scale);
    connect(menu.get(), &QMenu::triggered, this, &KsZebMainWidget::onMenuMicroPhoneTriggered);
    m_pData->m_pMicroPhoneMenu = menu.get();
    menu->exec(KsDeviceMenu::position(m_pData->m_pMicroPhoneListBtn, menu->width()));
    m_pData->m_pMicroPhoneMenu = nullptr;
}

// The action's data holds the device id. A null action, an empty id or the already-current id
// changes nothing. A new id is pushed even while the microphone is muted; selectedAudioDevices
// then leaves it out.
void KsZebMainWidget::onMenuMicroPhoneTriggered(QAction *action)
{
    const QString id = action ? action->data().toString() : QString();
    qDebug() << "KsZebMainWidget::onMenuMicroPhoneTriggered"
             << "nid: " << id;
    if (!id.isEmpty() && id != m_pData->m_curMicroPhoneId) {
        m_pData->m_curMicroPhoneId = id;
        m_pData->m_pMicroPhoneWidget->setDeviceId(id);
        m_pData->m_pCommander->setAudioDevices(selectedAudioDevices());
    }
    qDebug() << "KsZebMainWidget::onMenuMicroPhoneTriggered"
             << "m_pData->m_curMicroPhoneId: " << m_pData->m_curMicroPhoneId;
}

// Routes a level by device id to the matching meter; an unknown id is ignored. If both widgets
// hold the same id, only the microphone's meter gets it.
void KsZebMainWidget::onVolumeChanged(QString uuid, int per)
{
    if (uuid == m_pData->m_pMicroPhoneWidget->deviceId())
        m_pData->m_pMicroPhoneWidget->meter()->setLevel(per);
    else if (uuid == m_pData->m_pAudioWidget->deviceId())
        m_pData->m_pAudioWidget->meter()->setLevel(per);
}
