/*
 * Implements the transition marker for a clip's end. setTransition picks a mode from kKinds: a
 * known type gets its icon, and anything else becomes a 24-pixel add button. placeInSlice sizes a
 * transition box from the model's pixel mapping and anchors it near the slice's bottom-right.
 * updateBorder and setSelected choose among three border sheets. Clicks open a menu of kinds, with
 * an extra settings item on right-click. A chosen kind emits sigToAddEffect at the clip end, and
 * settings opens the duration dialog, whose result goes out as sigToChangeEffect.
 */
#include "KsZebEffectWidget.h"

#include "KsWidgetHelpers.h"
#include "KsZebEffectSettingDlg.h"
#include "KsZebTimelineResources.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <cmath>

namespace {

// kBorderSelected marks a selected box, and kBorderLong marks an unselected box wider than 64
// scaled pixels.
const char kBorderNone[] = "QWidget#borderWidget{border:none}";
const char kBorderSelected[] = "QWidget#borderWidget{border:2px solid #fffe54; background-color: #0EC93E}";
const char kBorderLong[] = "QWidget#borderWidget{border:2px solid #57FF85; background-color: #0EC93E}";
// The placeholder shows only until setTransition sets a real icon or the add-button sheet.
const char kIconPlaceholder[] = "QWidget#effectWidget{background-color:red}";
// The add button is semi-transparent until hovered.
const char kAddButtonStyle[]
    = "QWidget#effectWidget{ border-image: url(:/img/images/track/slice_scene_switch_effect_semitransparent.png); }"
      "QWidget#effectWidget:hover{ border-image: url(:/img/images/track/slice_scene_switch_effect.png); }";
// menuStyleSheet fills these in order. %1 and %2 are the vertical and horizontal padding (%2 is
// also the radius), %3 the font size, %4 and %5 the width and height. %6 to %9 size the items, and
// %10 and %11 size the check mark.
const char kMenuStyle[]
    = "QMenu{     padding:          %1px %2px %1px %2px;     background-color: #434343;     border:           0px "
      "solid gray;     border-radius:    %2px;     font-size:        %3px;     color:            #ffffff;     width:  "
      "          %4px;     height:           %5px;}QMenu::item{     color:            #e4e4e4;     width:            "
      "%7px;     height:           %8px;     padding:          %9px %6px %9px %6px;}QMenu::item:checked {     color:  "
      "          #7de9ff;     width:            %7px;     height:           %8px;}QMenu::indicator:checked{margin-left:"
      "%7px;width:%10px;height:%11px;background-color: transparent;border-image:url(:/img/images/main_widget/"
      "ID_ITEM_CHECK.png);}";

// Menu id -> transition type, and the icon each kind shows.
struct Kind
{
    // Matches the data that showMenu stores in each action.
    int menuId;
    IKsCompEffect::EffType_t type;
    // Non-zero for every kind, so a non-zero m_mode means a real transition is shown.
    int mode;
    const char *icon;
};
// Menu ids 1 to 3 match the first three m_names keys. Id 4 is the settings entry and has no kind.
const Kind kKinds[] = {
    { 1, IKsCompEffect::EffType_LeftToRight, 1,
        "QWidget#effectWidget{ border-image: url(:/img/images/track/effect_from_left.png); }" },
    { 2, IKsCompEffect::EffType_RightToLeft, 2,
        "QWidget#effectWidget{ border-image: url(:/img/images/track/effect_from_right.png); }" },
    { 3, IKsCompEffect::EffType_Alpha, 3,
        "QWidget#effectWidget{ border-image: url(:/img/images/track/effect_cross.png); }" },
};

// Returns null for a type not in the table, and setTransition treats that like having no
// transition.
const Kind *kindOfType(int type)
{
    for (const Kind &k : kKinds) {
        if (int(k.type) == type)
            return &k;
    }
    return nullptr;
}

const Kind *kindOfMenuId(int id)
{
    for (const Kind &k : kKinds) {
        if (k.menuId == id)
            return &k;
    }
    return nullptr;
}

} // namespace

KsZebEffectWidget::KsZebEffectWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    initTimelineResources();
    // Registration lets the shared_ptr and EffType_t signal arguments be queued.
    registerTimelineMetaTypes();
    // The keys are menu ids; 4 matches m_settingsId.
    m_names.insert(1, tr("ID_EFFECT_LEFT"));
    m_names.insert(2, tr("ID_EFFECT_RIGHT"));
    m_names.insert(3, tr("ID_EFFECT_INOUT"));
    m_names.insert(4, tr("ID_EFFECT_SETTING"));

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_border = new QWidget(this);
    m_border->setObjectName(QStringLiteral("borderWidget"));
    setBorderStyle(kBorderNone);
    outer->addWidget(m_border);

    // The icon is centred inside the border widget by the stretches on either side.
    m_icon = new QWidget(m_border);
    m_icon->setObjectName(QStringLiteral("effectWidget"));
    setIconStyle(kIconPlaceholder);
    m_innerLayout = new QHBoxLayout(m_border);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout->setSpacing(0);
    m_innerLayout->addStretch();
    m_innerLayout->addWidget(m_icon);
    m_innerLayout->addStretch();
}

KsZebEffectWidget::~KsZebEffectWidget() = default;

void KsZebEffectWidget::setTimeLineData(const KsZebTimeLineData &model)
{
    m_model = model;
}

void KsZebEffectWidget::setTransition(std::shared_ptr<IKsCompEffect> transition, const int &clipEnd)
{
    m_transition = std::move(transition);
    m_clipEnd = clipEnd;
    // A null transition or an unlisted type leaves kind null, and m_mode becomes 0.
    const Kind *kind = m_transition ? kindOfType(int(m_transition->getEffType())) : nullptr;
    m_mode = kind ? kind->mode : 0;
    if (kind) {
        // For a known kind only the margins and the icon change. The size and the border wait for
        // placeInSlice.
        m_innerLayout->setContentsMargins(2, 2, 2, 2);
        setIconStyle(kind->icon);
        return;
    }
    // The add button is a fixed square whose icon fills it and has no border.
    const int side = scaled(24);
    setFixedSize(side, side);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);
    m_icon->setFixedSize(side, side);
    setBorderStyle(kBorderNone);
    setIconStyle(kAddButtonStyle);
}

void KsZebEffectWidget::placeInSlice(QSize sliceSize)
{
    // Does nothing for the add button.
    if (!m_transition || m_mode == 0)
        return;
    EffectTimes times;
    m_transition->getTimes(&times);
    // The model maps milliseconds; fed microseconds, a thousandth of the result is the pixel.
    const double p1 = m_model.mapToPixel(QPointF(double(times.proj_start), 0)).x();
    const double p2 = m_model.mapToPixel(QPointF(double(times.proj_start + times.duration), 0)).x();
    // Each term is truncated on its own: p1 3400 and p2 53900 give -3 - (-53), which is 50 pixels.
    m_width = int(p1 / -1000) - int(p2 / -1000);
    setFixedSize(m_width, scaled(36));
    updateBorder(m_selected);
    // The box is right-aligned in the slice and sits 24 scaled pixels above its bottom: in a 200
    // by 100 slice at scale 1, a 50-wide box goes to (150, 40).
    move(sliceSize.width() - m_width, int(sliceSize.height() - 36 * m_scale - 24 * m_scale));
}

void KsZebEffectWidget::updateBorder(bool selected)
{
    const double limit = 64 * m_scale;
    int c = m_width;
    if (selected) {
        // A selected box caps its icon at the limit, or shrinks the icon by 4 for the 2-pixel
        // border on each side: width 30 gives 26.
        c = c > limit ? int(limit) : c - 4;
        m_icon->setFixedSize(qMax(0, c), qMax(0, scaled(36) - 4));
        setBorderStyle(kBorderSelected);
    } else if (c <= limit) {
        m_icon->setFixedSize(qMax(0, c), scaled(36));
        setBorderStyle(kBorderNone);
    } else {
        m_icon->setFixedSize(int(limit), qMax(0, scaled(36) - 4));
        setBorderStyle(kBorderLong);
    }
}

void KsZebEffectWidget::setSelected(bool selected, bool fromCmd)
{
    // The add button never shows a selection.
    if (m_mode == 0) {
        setBorderStyle(kBorderNone);
        return;
    }
    m_selected = selected;
    // Only the border changes here; the icon keeps the size that updateBorder last gave it.
    if (selected)
        setBorderStyle(kBorderSelected);
    else
        setBorderStyle(m_width > 64 * m_scale ? kBorderLong : kBorderNone);
    if (!selected)
        return;
    EffectTimes times;
    m_transition->getTimes(&times);
    // Selection is reported as type 2, with the start divided by 1000. Nothing is emitted on
    // deselection.
    emit sigEffectSelected(m_transition, 2, int(times.proj_start / 1000), true, fromCmd);
}

// A style sheet set again, even an equal one, re-polishes the widget and reloads its pictures:
// with hundreds of markers every rebuild, zoom and scroll would pay for it. The sheets are
// constants, so their addresses tell them apart.
void KsZebEffectWidget::setBorderStyle(const char *style)
{
    // Pass only this file's constants: the same text at another address would be set again.
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    m_border->setStyleSheet(QLatin1String(style));
}

void KsZebEffectWidget::setIconStyle(const char *style)
{
    if (style == m_iconStyle)
        return;
    m_iconStyle = style;
    m_icon->setStyleSheet(QLatin1String(style));
}

void KsZebEffectWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Left-click on a transition selects it, left-click on the add button opens the kind menu, and
    // right-click on a transition adds the settings item. Anything else goes to the base handler.
    if (event->button() == Qt::LeftButton && m_transition) {
        setSelected(true, false);
    } else if (event->button() == Qt::LeftButton) {
        showMenu(event->globalPos(), false);
    } else if (event->button() == Qt::RightButton && m_transition) {
        showMenu(event->globalPos(), true);
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}

void KsZebEffectWidget::showMenu(const QPoint &globalPos, bool withSettings)
{
    // Each menu lives only while it is open; earlier ones must not pile up under the marker.
    QPointer<QMenu> menu = new QMenu(this);
    // The menu's last id is 4 with the settings item, otherwise 3.
    const int last = withSettings ? m_settingsId : 3;
    const int currentType = m_transition ? int(m_transition->getEffType()) : 0;
    for (int id = 1; id <= last; ++id) {
        auto *action = new QAction(m_names.value(id), menu);
        action->setData(id);
        // Check marks appear only for an existing transition, and only its current kind is
        // checked. The settings action is checkable but never checked.
        if (m_transition) {
            action->setCheckable(true);
            const Kind *kind = kindOfMenuId(id);
            action->setChecked(kind && int(kind->type) == currentType);
        }
        // The separator goes before the last action: before settings, or before id 3 in the add
        // menu.
        if (id == last)
            menu->addSeparator();
        menu->addAction(action);
    }
    connect(menu.data(), &QMenu::triggered, this, &KsZebEffectWidget::onMenuTriggered);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setStyleSheet(menuStyleSheet(withSettings));
    QPointer<KsZebEffectWidget> self(this);
    // exec runs a nested event loop, so onMenuTriggered, and anything it starts, runs before exec
    // returns.
    menu->exec(globalPos);
    // A rebuild started by the choice may have taken this marker (and the menu) with it.
    if (self && menu)
        delete menu.data();
}

QString KsZebEffectWidget::menuStyleSheet(bool withSettings) const
{
    // Sizes are floored after scaling, as in the edit panel.
    auto fl = [this](double n) { return QString::number(int(std::floor(n * m_scale))); };
    return KsWidgetHelpers::fillTemplate(QLatin1String(kMenuStyle),
        { fl(10), fl(4), fl(14), fl(120), fl(withSettings ? 120 : 98), fl(13), fl(94), fl(19), fl(2), fl(9), fl(7) });
}

void KsZebEffectWidget::onMenuTriggered(QAction *action)
{
    const int id = action->data().toInt();
    // The modal dialog lives on the stack and starts from the current duration divided by 1000.
    if (id == m_settingsId) {
        if (!m_transition)
            return;
        EffectTimes times;
        m_transition->getTimes(&times);
        KsZebEffectSettingDlg dialog(int(times.duration / 1000), this);
        connect(&dialog, &KsZebEffectSettingDlg::sigEffectDurationChanged, this,
            &KsZebEffectWidget::onEffectDurationChanged);
        dialog.exec();
        return;
    }
    // A kind emits an add at the clip end even when it matches the current type.
    if (const Kind *kind = kindOfMenuId(id))
        emit sigToAddEffect(m_clipEnd, kind->type);
}

void KsZebEffectWidget::onEffectDurationChanged(const int &duration)
{
    if (!m_transition)
        return;
    // The dialog's value is multiplied by 1000 in 64 bits, so 3000 becomes 3000000 without int
    // overflow.
    emit sigToChangeEffect(m_clipEnd, int64_t(duration) * 1000, m_transition->getEffType());
}
