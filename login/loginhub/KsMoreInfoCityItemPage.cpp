/*
 * Builds one selectable row that shows a region name from the settings map, elided to fit, and
 * reports a mouse press on its body with the region's name and id. initWidget must run before the
 * highlight calls do anything, because they return early while the label is null. The highlight
 * state lives only in m_highlighted and changes only through the reset and toggle pairs. Both
 * pairs go through applyLabelBackground, so the font, colour and padding stay the same whatever
 * the background.
 */
#include "KsMoreInfoCityItemPage.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

// Scales a base size and drops the fraction toward zero; for example base 40 at scale 1.25 gives
// 50, and base 314 at scale 1.25 gives 392.5, which becomes 392.
int px(double base, double scale)
{
    return static_cast<int>(std::trunc(base * scale));
}

} // namespace

KsMoreInfoCityItemPage::KsMoreInfoCityItemPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

void KsMoreInfoCityItemPage::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    const QString name = m_settings.value(QStringLiteral("area_name")).toString();
    // The width is a third of 314 at this scale, cut by the int cast, and the height goes through
    // px; at scale 1.5 this gives 157 by 60.
    const QSize size(static_cast<int>(314 * m_scale / 3), px(40, m_scale));

    m_body = new QWidget(this);
    m_body->setFixedSize(size);
    m_body->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
    // The press handling in eventFilter runs only for events delivered to the body, which the
    // label fills.
    m_body->installEventFilter(this);

    m_label = new QLabel(m_body);
    m_label->setFixedSize(size);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setTextFormat(Qt::PlainText); // region names come from the server
    applyLabelBackground(QStringLiteral("transparent"));
    // Polishing first applies the style sheet's font size, so the metrics below measure the font
    // that will be drawn and not the default one.
    m_label->ensurePolished();
    const QFontMetrics metrics(m_label->font());
    const int limit = px(300, m_scale);
    // A name as wide as the limit or wider is cut to 300 scaled pixels with a trailing ellipsis; a
    // shorter name is shown whole.
    m_label->setText(metrics.horizontalAdvance(name) >= limit ? metrics.elidedText(name, Qt::ElideRight, limit) : name);

    auto *bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(m_label);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_body);
}

void KsMoreInfoCityItemPage::clearHighlight()
{
    resetSelectStyle();
}

void KsMoreInfoCityItemPage::toggleHighlight(const QString &colour)
{
    toggleSelectStyle(colour);
}

void KsMoreInfoCityItemPage::resetSelectStyle()
{
    if (!m_label)
        return;
    applyLabelBackground(QStringLiteral("transparent"));
    m_highlighted = false;
}

void KsMoreInfoCityItemPage::toggleSelectStyle(const QString &colour)
{
    if (!m_label)
        return;
    // Flips between the given colour and transparent, so on the call that turns the highlight off
    // the colour argument has no effect.
    applyLabelBackground(m_highlighted ? QStringLiteral("transparent") : colour);
    m_highlighted = !m_highlighted;
}

// Every mouse press that reaches this filter is consumed by returning true, but only a press on
// the body emits; the name and id are read from the settings at the time of the press.
bool KsMoreInfoCityItemPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    if (watched == m_body) {
        emit sigItemSelect(m_settings.value(QStringLiteral("area_name")).toString(),
            m_settings.value(QStringLiteral("area_id")).toString());
    }
    return true;
}

void KsMoreInfoCityItemPage::applyLabelBackground(const QString &background)
{
    // The font size keeps up to 15 significant digits, so scale 1.25 gives 17.5px and not a
    // rounded integer.
    m_label->setStyleSheet(
        QStringLiteral("QLabel{border:0px;background-color:%1;font-family:Microsoft YaHei;font-size: "
                       "%2px;color:#666666;padding-left:4px;}")
            .arg(background, QString::number(14 * m_scale, 'g', 15)));
}
