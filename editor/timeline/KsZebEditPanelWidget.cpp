/*
 * Builds the edit strip from five ButtonInfo entries keyed 0 to 4. Each button's clicked signal is
 * wired to the panel signal named in its entry, so a click comes back out as sigUndo, sigRedo,
 * sigCut, sigDel or sigExport. The zoom slider runs over the model's level table. onValueChanged
 * stores the new level in the shared model and then emits the old and new zoom factors. Every size
 * goes through floorScaled.
 */
#include "KsZebEditPanelWidget.h"

#include "KsWidgetHelpers.h"
#include "KsZebTimelineResources.h"
#include "Slider.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>

#include <cmath>

namespace {
// %1 is the button's object name. It serves both as the selector and as the base of the image
// names, so each button needs name.png, name_disable.png, name_hover.png and name_active.png.
const char kButtonStyle[]
    = "QPushButton#%1{ background-color: transparent; border-image: url(:/img/images/track/%1.png); }"
      "QPushButton#%1:disabled{ border-image: url(:/img/images/track/%1_disable.png);}"
      "QPushButton#%1:hover{ border-image: url(:/img/images/track/%1_hover.png);}"
      "QPushButton#%1:pressed{ border-image: url(:/img/images/track/%1_active.png);}"
      "QToolTip{ background:rgba(0,0,0,0); color: #fcfcfc;border-image: "
      "url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";
// %1 to %4 are the text colours for normal, hover, pressed and disabled, %5 is the font size and
// %6 the padding. The list in styleExportButton supplies them in that order.
const char kExportStyle[]
    = "QPushButton#slice_export{background-color: transparent;text-align: right;padding-bottom:%6px;"
      "padding-right:%6px;border-image:url(:/img/images/track/slice_export.png);color:%1;"
      "font-family:Microsoft YaHei;font-size:%5px;font-weight:bold;}"
      "QPushButton#slice_export:hover{border-image:url(:/img/images/track/slice_export_hover.png);color:%2;}"
      "QPushButton#slice_export:pressed{border-image:url(:/img/images/track/slice_export_active.png);color:%3;}"
      "QPushButton#slice_export:disabled{border-image:url(:/img/images/track/slice_export_disable.png);color:%4;}"
      "QToolTip{ background:rgba(0,0,0,0); color: #fcfcfc;border-image: "
      "url(:/img/images/main_widget/ID_TOOPTIP_TOP.png);}";
} // namespace

KsZebEditPanelWidget::KsZebEditPanelWidget(const KsZebTimeLineData &model, const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_model(model)
{
    initTimelineResources();
    // floorScaled truncates downward: 67 at scale 1.25 is 83.75, which becomes 83.
    setFixedHeight(floorScaled(67));
    const QSize square(floorScaled(24), floorScaled(24));
    // Each entry holds the name, tooltip, size, the signal to re-emit, and a button pointer that
    // makeButton fills in. The keys are the ids that setButtonEnabled and button() expect.
    m_buttons.insert(0, ButtonInfo { QStringLiteral("slice_undo"), tr("ID_UNDO"), square, SIGNAL(sigUndo()), nullptr });
    m_buttons.insert(1, ButtonInfo { QStringLiteral("slice_redo"), tr("ID_REDO"), square, SIGNAL(sigRedo()), nullptr });
    m_buttons.insert(2, ButtonInfo { QStringLiteral("slice_cut"), tr("ID_SPLIT"), square, SIGNAL(sigCut()), nullptr });
    m_buttons.insert(3, ButtonInfo { QStringLiteral("slice_del"), tr("ID_DEL"), square, SIGNAL(sigDel()), nullptr });
    // Export is the only wide button (100 by 24 scaled), and it is the only one that also shows
    // text.
    m_buttons.insert(4,
        ButtonInfo { QStringLiteral("slice_export"), tr("ID_EXPORT_VIDEO"), QSize(floorScaled(100), floorScaled(24)),
            SIGNAL(sigExport()), nullptr });

    // The row order is undo, redo, separator, split, delete, separator, slider, stretch, export.
    // The stretch pushes export to the right edge.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeButton(m_buttons[0]));
    layout->addSpacing(floorScaled(20));
    layout->addWidget(makeButton(m_buttons[1]));
    layout->addSpacing(floorScaled(32));
    layout->addWidget(makeSeparator());
    layout->addSpacing(floorScaled(32));
    layout->addWidget(makeButton(m_buttons[2]));
    layout->addSpacing(floorScaled(20));
    layout->addWidget(makeButton(m_buttons[3]));
    layout->addSpacing(floorScaled(32));
    layout->addWidget(makeSeparator());
    layout->addSpacing(floorScaled(32));
    m_slider = new Slider(m_scale, this);
    layout->addWidget(m_slider);
    layout->addStretch();
    // makeButton applies the generic sheet first; styleExportButton must run after it because
    // setStyleSheet replaces the whole sheet.
    QPushButton *exportButton = makeButton(m_buttons[4]);
    styleExportButton(exportButton);
    layout->addWidget(exportButton);
    layout->addSpacing(floorScaled(34));

    // Levels are numbered from 1 to the table size, and onValueChanged passes those numbers
    // straight to levelInfo.
    m_slider->setRange(1, m_model.levelTable().size());
    connect(m_slider, &Slider::sigValueChanged, this, &KsZebEditPanelWidget::onValueChanged);
}

KsZebEditPanelWidget::~KsZebEditPanelWidget() = default;

int KsZebEditPanelWidget::floorScaled(double n) const
{
    // Uses floor, not rounding: 24 at scale 1.5 gives 36, and 9 at 1.25 gives 11.
    return int(std::floor(n * m_scale));
}

QPushButton *KsZebEditPanelWidget::makeButton(ButtonInfo &info)
{
    auto *button = new QPushButton(this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(info.name);
    button->setToolTip(info.toolTip);
    button->setFixedSize(info.size);
    button->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(info.name));
    // This is a string-based signal-to-signal connection. clicked(bool) may drive a signal with no
    // arguments, and a misspelt target only shows up as a runtime warning.
    connect(button, SIGNAL(clicked(bool)), this, info.target.constData());
    // info refers to the map entry itself, so the stored pointer is what setButtonEnabled and
    // button() find later.
    info.button = button;
    return button;
}

QWidget *KsZebEditPanelWidget::makeSeparator()
{
    auto *separator = new QWidget(this);
    separator->setStyleSheet(QStringLiteral("background-color: #484848;"));
    separator->setFixedSize(floorScaled(2), floorScaled(26));
    return separator;
}

void KsZebEditPanelWidget::styleExportButton(QPushButton *button)
{
    // The values are the normal, hover, pressed and disabled colours, then a 16-pixel font and
    // 2-pixel padding, both scaled.
    button->setStyleSheet(KsWidgetHelpers::fillTemplate(QString::fromLatin1(kExportStyle),
        { QStringLiteral("#bbbbbb"), QStringLiteral("#eeeeee"), QStringLiteral("#d9d9d9"), QStringLiteral("#484848"),
            QString::number(floorScaled(16)), QString::number(floorScaled(2)) }));
    button->setText(tr("ID_EXPORT_VIDEO"));
}

void KsZebEditPanelWidget::setButtonEnabled(const int &id, const bool &enabled)
{
    const auto it = m_buttons.constFind(id);
    // An unknown id, or an entry whose button was never built, only logs a warning.
    if (it == m_buttons.constEnd() || !it->button) {
        qWarning() << "KsZebEditPanelWidget::setButtonEnabled"
                   << "no button" << id;
        return;
    }
    it->button->setEnabled(enabled);
}

void KsZebEditPanelWidget::setAllButtonsEnabled(const bool &enabled)
{
    // qAsConst keeps the QMap from detaching. The loop dereferences every entry's button, and the
    // constructor has set all five.
    for (const ButtonInfo &info : qAsConst(m_buttons))
        info.button->setEnabled(enabled);
}

void KsZebEditPanelWidget::resetZoom()
{
    m_slider->resetZoom();
}

void KsZebEditPanelWidget::onValueChanged(const int &old, const int &n)
{
    // The level is stored before the emit, so slots that read the shared model already see the new
    // level.
    m_model.sharedData()->currentLevel = n;
    // The signal carries factors, not level numbers: moving from level 2 to 3 sends
    // levelInfo(2).factor, then levelInfo(3).factor.
    emit sigValueChanged(m_model.levelInfo(old).factor, m_model.levelInfo(n).factor);
}
