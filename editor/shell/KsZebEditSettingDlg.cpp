/*
 * Lets the user switch automatic saving on or off and pick its interval, 5 to 90 minutes, inside
 * the shared dialog frame. The constructor builds the widgets first and only then looks labels up
 * by object name to set their texts. Each showEvent loads the check box and the interval from the
 * process-wide settings store. saveSettings, run by the frame's OK, writes them back and hands
 * them to the action factory.
 */
#include "KsZebEditSettingDlg.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "KsCustomComboBox.h"
#include "KsWidgetHelpers.h"
#include "KsZebEditSettingsData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Style template for the check box: %1 is its object name, %2 the spacing to the text, %3 the font
// size and %4 the indicator side, in pixels.
const char kCheckStyle[]
    = "QCheckBox#%1 { background-color: transparent; spacing: %2; font-size:%3px; font-family:Microsoft YaHei;"
      "color:#d9d9d9; }QCheckBox::indicator#%1 { width: %4px; height: %4px; }"
      "QCheckBox::indicator:unchecked#%1 { image: url(:/img/images/other/check_unchecked.png); }"
      "QCheckBox::indicator:checked#%1 { image: url(:/img/images/other/check_checked.png); }"
      "QCheckBox::indicator:disabled#%1 { image: url(:/img/images/other/check_uncheckable.png); }";
} // namespace

KsZebEditSettingDlg::KsZebEditSettingDlg(QWidget *parent)
    : KsZebEditDialogFrame(parent)
    , m_settings(KsZebEditSettingsData::getInstance())
{
    // buildContent must run first, because the findChild calls below use the labels it creates
    // without a null check.
    buildContent();
    setStyleSheet(frameStyleSheet(QString()));
    titleLabel()->setText(tr("ID_SETTINGS"));
    findChild<QLabel *>(QStringLiteral("m_lbSaveTitle"))->setText(tr("ID_SAVE_PROJECT"));
    findChild<QLabel *>(QStringLiteral("m_lbAutoMinute"))->setText(tr("ID_AUTO_MINUTE"));
    okButton()->setText(tr("ID_OK"));
    cancelButton()->setText(tr("ID_CANCEL"));
}

KsZebEditSettingDlg::~KsZebEditSettingDlg() = default;

void KsZebEditSettingDlg::buildContent()
{
    QWidget *center = centerWidget();
    auto *saveTitle = new QLabel(center);
    saveTitle->setObjectName(QStringLiteral("m_lbSaveTitle"));
    saveTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    saveTitle->setStyleSheet(QStringLiteral("QLabel#m_lbSaveTitle{color:#999999;}"));
    centerLayout()->addWidget(saveTitle);
    centerLayout()->addSpacing(scaled(10));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(scaled(20), 0, 0, 0);
    row->setSpacing(scaled(10));
    m_every = new QCheckBox(center);
    m_every->setObjectName(QStringLiteral("every"));
    // At a scale of 1.5 the box is 147 by 36 pixels.
    m_every->setFixedSize(scaled(98), scaled(24));
    m_every->setText(tr("ID_AUTO_SAVE_TIME"));
    // The values follow the template's placeholders in order; at scale 1 they give spacing 4, font
    // 12 and indicator 14.
    m_every->setStyleSheet(KsWidgetHelpers::fillTemplate(QString::fromLatin1(kCheckStyle),
        { QStringLiteral("every"), QString::number(scaled(4)), QString::number(scaled(12)),
            QString::number(scaled(14)) }));
    auto *autoSaveTitle = new QLabel(center);
    autoSaveTitle->setObjectName(QStringLiteral("m_lbAutoSaveTitle"));
    autoSaveTitle->setFixedHeight(scaled(24));
    autoSaveTitle->setStyleSheet(QStringLiteral("QLabel#m_lbAutoSaveTitle{color:#d9d9d9;}"));
    m_interval = buildInterval();
    auto *unit = new QLabel(center);
    unit->setObjectName(QStringLiteral("m_lbAutoMinute"));
    row->addWidget(m_every);
    row->addWidget(autoSaveTitle);
    row->addWidget(m_interval);
    row->addWidget(unit);
    row->addStretch();
    centerLayout()->addLayout(row);
    centerLayout()->addStretch();
    connect(m_every, &QCheckBox::stateChanged, this, &KsZebEditSettingDlg::onCheckStateChanged);
}

QComboBox *KsZebEditSettingDlg::buildInterval()
{
    KsComboItemList items;
    // Single-digit minutes get a leading space, so 5 shows as " 5" and lines up with 10 to 90; the
    // item's value stays the plain number of minutes.
    for (int minutes : { 5, 10, 15, 30, 45, 60, 90 })
        items.append({ minutes < 10 ? QStringLiteral(" %1").arg(minutes) : QString::number(minutes), minutes });
    // The numbered properties go to createCustomComboBox as they are; key 16 carries the item
    // list, and the others carry sizes, a colour and rectangles at the dialog's scale.
    QMap<int, QVariant> properties;
    properties.insert(0, scaled(12));
    properties.insert(1, QSize(scaled(80), scaled(24)));
    properties.insert(2, QStringLiteral("#333333"));
    properties.insert(3, QRect(scaled(4), scaled(4), scaled(4), scaled(4)));
    properties.insert(4, QRect(scaled(24), 0, 0, 0));
    properties.insert(6, QRect(scaled(1), 0, scaled(10), 0));
    properties.insert(7, QRect(scaled(1), 0, 0, 0));
    properties.insert(8, QSize(scaled(24), scaled(24)));
    properties.insert(11, QSize(scaled(80), scaled(180)));
    properties.insert(13, QSize(scaled(80), scaled(24)));
    properties.insert(16, QVariant::fromValue(items));
    auto *box = qobject_cast<QComboBox *>(createCustomComboBox(properties));
    box->setParent(centerWidget());
    return box;
}

void KsZebEditSettingDlg::onCheckStateChanged(int state)
{
    m_interval->setEnabled(state == Qt::Checked);
}

void KsZebEditSettingDlg::showEvent(QShowEvent *event)
{
    KsZebEditDialogFrame::showEvent(event);
    m_every->setChecked(m_settings->autoSave);
    // A stored interval that is not in the list makes findData return -1, which leaves no item
    // selected.
    m_interval->setCurrentIndex(m_interval->findData(m_settings->autoSaveMinutes, Qt::UserRole));
    // Also when the check state did not change and no stateChanged came.
    m_interval->setEnabled(m_every->isChecked());
}

void KsZebEditSettingDlg::saveSettings()
{
    m_settings->autoSave = m_every->isChecked();
    const int minutes = m_interval->currentData(Qt::UserRole).toInt();
    // The check runs before the store is overwritten, so the usage event is queued only when the
    // interval really changed.
    if (minutes != m_settings->autoSaveMinutes)
        IKsClound::getInstance()->addUserActionByQueue(QStringLiteral("id_click_editsetting_savetime"), QJsonObject());
    m_settings->autoSaveMinutes = minutes;
    // The factory gets the interval multiplied by 60, so 15 minutes are passed as 900.
    IKsActionFactory::getInstance()->setAutoSaveInfo(m_settings->autoSave, m_settings->autoSaveMinutes * 60);
}
