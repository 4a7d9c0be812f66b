/*
 * Edits a transition's duration in a spin box in seconds with three decimals, raised to at least
 * 0.1 s, and stores it in the settings store in milliseconds. The constructor takes the caller's
 * duration and writes it to the store at once. Every showEvent shows the store's value again.
 * saveSettings, run through the frame's OK button or the Enter key, stores the box's value and
 * emits sigEffectDurationChanged with it.
 */
#include "KsZebEffectSettingDlg.h"

#include "IKsClound.h"
#include "KsWidgetHelpers.h"
#include "KsZebEditSettingsData.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Style template for the spin box. The list in buildContent fills %1 to %8 in order and gives the
// step buttons zero width and height.
const char kSpinStyle[]
    = "QDoubleSpinBox { selection-background-color: #333333; font-size:%1px; font-family:Microsoft YaHei; "
      "color:#bfbfbf; padding-left: %2px; padding-right: %3px; selection-color:#bfbfbf; background-color: #333333; "
      "border-radius: %8px;}QDoubleSpinBox::up-button { width: %4px; height: %5px; border-left: 1px solid #4d4d4d; "
      "border-bottom: %6px solid #4d4d4d; }QDoubleSpinBox::up-arrow { image: url(:/img/images/other/spin_add_link.png) "
      "1; width: %7px; height: %5px; }QDoubleSpinBox::up-arrow:hover,QDoubleSpinBox::up-button:pressed { image: "
      "url(:/img/images/other/spin_add_hover.png) 1; }QDoubleSpinBox::down-button { width: %4px; height: %5px; "
      "border-left: 1px solid #4d4d4d; border-top: 0px solid #fdfd4d; }QDoubleSpinBox::down-arrow { image: "
      "url(:/img/images/other/spin_plus_link.png) 1; width: %7px; height: %5px; }QDoubleSpinBox::down-arrow:hover,"
      "QDoubleSpinBox::down-arrow:pressed { image: url(:/img/images/other/spin_plus_hover.png) 1; }";
// Shorter transitions cannot be seen; the box itself steps in thousandths.
const double kMinimumSeconds = 0.1;
} // namespace

KsZebEffectSettingDlg::KsZebEffectSettingDlg(int duration, QWidget *parent)
    : KsZebEditDialogFrame(parent)
    , m_settings(KsZebEditSettingsData::getInstance())
{
    buildContent();
    // The value is set before the valueChanged connection below, so this first value is not raised
    // to the 0.1 s minimum.
    m_spin->setValue(duration / 1000.0);
    // The store holds this duration from here on, even if the dialog is then cancelled.
    m_settings->effectDuration = duration;
    connect(
        m_spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &KsZebEffectSettingDlg::onTimeValueChanged);
    setStyleSheet(frameStyleSheet(QStringLiteral("QLabel#m_lbEffectTitle,QLabel#m_lbEffectUnit{color:#999999;}")));
    titleLabel()->setText(tr("ID_EFFECT_SETTING"));
    findChild<QLabel *>(QStringLiteral("m_lbEffectTitle"))->setText(tr("ID_EFFECT_TIME_LENGTH"));
    findChild<QLabel *>(QStringLiteral("m_lbEffectUnit"))->setText(tr("ID_EFFECT_UNIT"));
    cancelButton()->setText(tr("ID_CANCEL"));
    okButton()->setText(tr("ID_OK"));
}

KsZebEffectSettingDlg::~KsZebEffectSettingDlg() = default;

void KsZebEffectSettingDlg::buildContent()
{
    QWidget *center = centerWidget();
    auto *title = new QLabel(center);
    title->setObjectName(QStringLiteral("m_lbEffectTitle"));
    centerLayout()->addWidget(title);
    centerLayout()->addSpacing(scaled(10));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(scaled(32), 0, 0, 0);
    row->setSpacing(0);
    m_spin = new QDoubleSpinBox(center);
    m_spin->setObjectName(QStringLiteral("effect"));
    m_spin->setFixedSize(scaled(184), scaled(24));
    m_spin->setDecimals(3);
    m_spin->setMinimum(0.001);
    m_spin->setSingleStep(0.001);
    m_spin->setStyleSheet(KsWidgetHelpers::fillTemplate(QString::fromLatin1(kSpinStyle),
        { QString::number(scaled(12)), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QString::number(scaled(1)), QString::number(scaled(25)),
            QString::number(scaled(2)) }));
    auto *unit = new QLabel(center);
    unit->setObjectName(QStringLiteral("m_lbEffectUnit"));
    row->addWidget(m_spin);
    row->addSpacing(scaled(5));
    row->addWidget(unit);
    centerLayout()->addLayout(row);
    centerLayout()->addStretch();
}

void KsZebEffectSettingDlg::onTimeValueChanged(double val)
{
    // Setting 0.1 fires valueChanged again, but the new value is no longer below the limit, so the
    // recursion ends after one round.
    if (val < kMinimumSeconds)
        m_spin->setValue(kMinimumSeconds);
}

void KsZebEffectSettingDlg::showEvent(QShowEvent *event)
{
    KsZebEditDialogFrame::showEvent(event);
    // Shows the stored duration, for example 2000 ms as 2.000, rather than a value typed into a
    // dialog that was cancelled.
    m_spin->setValue(m_settings->effectDuration / 1000.0);
}

void KsZebEffectSettingDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter goes through the OK button, so the frame saves and closes the same way as for a click.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        okButton()->click();
    // Every other key, Escape too, is consumed: the dialog closes only through its buttons.
}

void KsZebEffectSettingDlg::saveSettings()
{
    IKsClound::getInstance()->addUserActionByQueue(
        QStringLiteral("id_click_timeline_set_effect_duration"), QJsonObject());
    // Seconds are turned back into milliseconds and truncated, so 1.5 becomes 1500.
    m_settings->effectDuration = int(m_spin->value() * 1000);
    emit sigEffectDurationChanged(m_settings->effectDuration);
}
