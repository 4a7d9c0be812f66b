/*
 * Builds the export settings dialog: a row of three exclusive quality radios and a frame-size
 * combo box inside the shared dialog frame. showEvent loads both controls from the settings store
 * each time the dialog appears. Clicking a quality moves the combo to the matching size.
 * saveSettings writes the choice back together with the audio format that qualityOf pairs with the
 * quality, and queues usage events for the size and the quality.
 */
#include "KsZebEditExportSettingDlg.h"

#include "IKsClound.h"
#include "KsCustomComboBox.h"
#include "KsWidgetHelpers.h"
#include "KsZebEditSettingsData.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The placeholders are filled in buildContent. %1 is the radio's object name, so each copy styles
// only its own button; %2 is the text spacing (scaled 8), %3 the font size (scaled 12) and %4 the
// indicator edge (scaled 14).
const char kRadioStyle[] = "QRadioButton#%1{background-color:transparent;spacing:%2; font-size:%3px;color:#d9d9d9;}"
                           "QRadioButton::indicator#%1{width: %4px;height: %4px;}"
                           "QRadioButton::indicator:unchecked#%1{image:url(:/img/images/other/radio_unchecked.png);}"
                           "QRadioButton::indicator:checked#%1{image:url(:/img/images/other/radio_checked.png);}";

struct Quality
{
    int sampleRate;
    int audioBitRate;
    const char *usage;
};

// Maps a quality id to an audio sample rate, an audio bit rate and a usage event name. Ids 0 and 1
// have their own sets; every other id, including -1 from a group with nothing checked, gets the
// 32000 Hz, 128 set.
Quality qualityOf(int id)
{
    switch (id) {
    case 0:
        return { 48000, 320, "id_click_export_highq" };
    case 1:
        return { 44100, 192, "id_click_export_midq" };
    default:
        return { 32000, 128, "id_click_export_lowq" };
    }
}
} // namespace

KsZebEditExportSettingDlg::KsZebEditExportSettingDlg(QWidget *parent)
    : KsZebEditDialogFrame(parent, Top::TitleOnly)
    , m_settings(KsZebEditSettingsData::getInstance())
{
    buildContent();
    // %1 to %4 take the scaled title size 14, text size 12, button border 1 and corner radius 4.
    setStyleSheet(KsWidgetHelpers::fillTemplate(
        QStringLiteral(
            "QLabel{color:#d9d9d9;font-size:%2px;}QLabel#m_lbTitle{font-size:%1px;color:#ffffff;}"
            "QRadioButton{color:#d9d9d9;font-size:%2px;}QPushButton{background: #2D2D2D;border: %3px "
            "solid #979797;border-radius: %4px;color:#eeeeee;font-size:%2px;}QPushButton:pressed{background: "
            "#515151;}QPushButton:hover{background: #515151;}"),
        { QString::number(scaled(14)), QString::number(scaled(12)), QString::number(scaled(1)),
            QString::number(scaled(4)) }));
    titleLabel()->setText(tr("ID_EXPORT_VIDEO_SETTING"));
    okButton()->setText(tr("ID_OK"));
    cancelButton()->setText(tr("ID_CANCEL"));
}

KsZebEditExportSettingDlg::~KsZebEditExportSettingDlg() = default;

void KsZebEditExportSettingDlg::buildContent()
{
    QWidget *center = centerWidget();
    centerLayout()->setContentsMargins(scaled(48), scaled(48), scaled(80), 0);
    centerLayout()->setSpacing(scaled(15));

    auto *qualityRow = new QHBoxLayout;
    qualityRow->setContentsMargins(0, 0, 0, 0);
    qualityRow->setSpacing(scaled(20));
    auto *qualityLabel = new QLabel(tr("ID_VIDEO_QUALITY"), center);
    qualityRow->addWidget(qualityLabel);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    const QStringList names
        = { QStringLiteral("highquility"), QStringLiteral("middlequility"), QStringLiteral("lowquility") };
    const QStringList texts = { tr("ID_HIGH_QUALITY"), tr("ID_MIDDLE_QUALITY"), tr("ID_LOW_QUALITY") };
    // The loop index becomes the button's group id, so ids 0, 1 and 2 follow names and texts in
    // order. These are the same numbers that qualityOf, the combo index and the stored qualityType
    // use.
    for (int id = 0; id < names.size(); ++id) {
        auto *radio = new QRadioButton(texts.at(id), center);
        radio->setObjectName(names.at(id));
        radio->setStyleSheet(KsWidgetHelpers::fillTemplate(QString::fromLatin1(kRadioStyle),
            { names.at(id), QString::number(scaled(8)), QString::number(scaled(12)), QString::number(scaled(14)) }));
        m_group->addButton(radio, id);
        qualityRow->addWidget(radio);
    }
    qualityRow->addStretch();
    centerLayout()->addLayout(qualityRow);

    auto *resolutionRow = new QHBoxLayout;
    resolutionRow->setContentsMargins(0, 0, 0, 0);
    resolutionRow->setSpacing(scaled(32));
    resolutionRow->addWidget(new QLabel(tr("ID_VIDEO_RESOLUTION"), center));
    m_resolution = buildResolution();
    resolutionRow->addWidget(m_resolution);
    resolutionRow->addStretch();
    centerLayout()->addLayout(resolutionRow);
    centerLayout()->addStretch();
    connect(m_group, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
        &KsZebEditExportSettingDlg::onButtonGroupClicked);
}

// The rows run in the same order as the quality ids, and each carries its QSize, which showEvent
// matches and saveSettings reads back through Qt::UserRole.
QComboBox *KsZebEditExportSettingDlg::buildResolution()
{
    KsComboItemList items;
    items.append({ QStringLiteral("1920x1080"), QSize(1920, 1080) });
    items.append({ QStringLiteral("1280x720"), QSize(1280, 720) });
    items.append({ QStringLiteral("720x480"), QSize(720, 480) });
    QMap<int, QVariant> properties;
    properties.insert(0, scaled(12));
    properties.insert(1, QSize(scaled(116), scaled(24)));
    properties.insert(2, QStringLiteral("#333333"));
    properties.insert(3, QRect(scaled(4), scaled(4), scaled(4), scaled(4)));
    properties.insert(4, QRect(scaled(10), 0, 0, 0));
    properties.insert(6, QRect(scaled(1), 0, scaled(10), 0));
    properties.insert(7, QRect(scaled(1), 0, 0, 0));
    properties.insert(8, QSize(scaled(24), scaled(24)));
    properties.insert(11, QSize(scaled(116), scaled(75)));
    properties.insert(13, QSize(scaled(116), scaled(24)));
    properties.insert(16, QVariant::fromValue(items));
    auto *box = qobject_cast<QComboBox *>(createCustomComboBox(properties));
    box->setParent(centerWidget());
    box->setObjectName(QStringLiteral("resolution"));
    return box;
}

// Couples quality to size by index: high (0) selects 1920x1080, middle (1) 1280x720 and low (2)
// 720x480. The user can still pick another size afterwards.
void KsZebEditExportSettingDlg::onButtonGroupClicked(int id)
{
    m_resolution->setCurrentIndex(id);
}

void KsZebEditExportSettingDlg::showEvent(QShowEvent *event)
{
    KsZebEditDialogFrame::showEvent(event);
    // A stored qualityType with no matching button, such as -1, leaves the group as it was.
    if (QAbstractButton *button = m_group->button(m_settings->qualityType))
        button->setChecked(true);
    // A stored size that is not one of the three rows gives -1, and the combo keeps its current
    // row.
    const int index = m_resolution->findData(m_settings->resolution, Qt::UserRole);
    if (index >= 0)
        m_resolution->setCurrentIndex(index);
}

void KsZebEditExportSettingDlg::saveSettings()
{
    // checkedId is -1 when no radio is checked; that value is stored as is, and qualityOf then
    // gives the low-quality audio set.
    const int id = m_group->checkedId();
    m_settings->qualityType = id;
    m_settings->resolution = m_resolution->currentData(Qt::UserRole).toSize();
    // The dialog does not offer a frame rate, so it is always saved as 25.
    m_settings->frameRate = 25;
    IKsClound *cloud = IKsClound::getInstance();
    QJsonObject size;
    // For 1280x720 the queued value reads "1280,720".
    size.insert(QStringLiteral("size"),
        QStringLiteral("%1,%2").arg(m_settings->resolution.width()).arg(m_settings->resolution.height()));
    cloud->addUserActionByQueue(QStringLiteral("id_click_export_size"), size);
    const Quality quality = qualityOf(id);
    m_settings->audioSampleRate = quality.sampleRate;
    m_settings->audioBitRate = quality.audioBitRate;
    cloud->addUserActionByQueue(QString::fromLatin1(quality.usage), QJsonObject());
}
