/*
 * Builds one row of the school list. The row shows the name from "s_name", elided to fit, in the
 * form's colour when it is the translated no-school entry and in grey otherwise. A press on its
 * body emits the full name and the "school_id" from the settings map. The settings are copied in
 * initWidget, so the emitted values are the ones the row was built with.
 */
#include "KsMoreInfoSchoolItemPage.h"

#include "KsLoginWidgetStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

KsMoreInfoSchoolItemPage::KsMoreInfoSchoolItemPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

void KsMoreInfoSchoolItemPage::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    m_color = m_settings.value(QStringLiteral("color")).toString();
    const QString name = m_settings.value(QStringLiteral("s_name")).toString();

    m_body = new QWidget(this);
    // The body is 314 by 40 scaled pixels; the label is 310 wide and sits after a 4-pixel spacer.
    m_body->setFixedSize(px(314, m_scale), px(40, m_scale));
    m_body->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;border-radius:0px;}"));
    m_body->installEventFilter(this);

    m_label = new QLabel(m_body);
    m_label->setFixedWidth(px(310, m_scale));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setTextFormat(Qt::PlainText); // school names come from the server
    // Only the entry whose name equals the translated "ID_NO_SCHOOL" text takes the colour from
    // the settings; every other school is drawn in grey.
    const QString colour = name == QObject::tr("ID_NO_SCHOOL") ? m_color : QStringLiteral("#666666");
    m_label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border:0px;font-family:Microsoft "
                                          "YaHei;font-size: %1px;color:%2;}")
                               .arg(decimal(14, m_scale), colour));
    // Polishing applies the sheet's font size before the name is measured, so the elision uses the
    // font that will be drawn.
    m_label->ensurePolished();
    const QFontMetrics metrics(m_label->font());
    const int limit = px(300, m_scale);
    // Only the shown text is elided; sigItemSelect still sends the full "s_name" from the
    // settings.
    m_label->setText(metrics.horizontalAdvance(name) >= limit ? metrics.elidedText(name, Qt::ElideRight, limit) : name);

    auto *bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addSpacing(px(4, m_scale));
    bodyLayout->addWidget(m_label);
    bodyLayout->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
}

bool KsMoreInfoSchoolItemPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    if (watched == m_body) {
        emit sigItemSelect(m_settings.value(QStringLiteral("s_name")).toString(),
            m_settings.value(QStringLiteral("school_id")).toString());
    }
    // Every mouse press that reaches this filter is consumed, whether or not it was on the body.
    return true;
}
