/*
 * One column of the chart: a rounded grey box holding a count label, a bar row and the option
 * label, stacked by a vertical layout. The constructor reads colours and both scale factors and
 * fixes the size at 60 × 200 scaled. setData must follow it, since it reads the bar height that
 * makeBarRow uses and builds all the children.
 */
#include "KsChartItemWidget.h"

#include "KsChartParams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

KsChartItemWidget::KsChartItemWidget(const QVariantMap &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
    , m_color(KsChartParams::text(params, "color"))
    , m_hoverColor(KsChartParams::text(params, "hoverColor"))
    , m_pressColor(KsChartParams::text(params, "pressColor"))
    , m_disableColor(KsChartParams::text(params, "disableColor"))
    , m_scale(KsChartParams::scaleFactor(params))
    , m_chartScale(KsChartParams::chartScale(params))
{
    m_width = KsChartParams::pixels(m_scale * 60 * m_chartScale);
    m_height = KsChartParams::pixels(m_scale * 200 * m_chartScale);
    setFixedSize(m_width, m_height);
}

QWidget *KsChartItemWidget::makeBarRow(QWidget *box) const
{
    const double s = m_scale, c = m_chartScale;
    const QString barStyle = QStringLiteral("QWidget{background-color:%1;border:1px solid %2;border-radius:0px;}");
    auto *row = new QWidget(box);
    // The row's height leaves out the chart scale while the bar's includes it: height 150 at scale
    // 1 and chart scale 0.8 gives a 150 row holding a 120 bar.
    row->setFixedSize(m_width, KsChartParams::pixels(m_chartItemHeight * s));
    row->setStyleSheet(barStyle.arg("transparent", "transparent"));
    auto *bar = new QWidget(row);
    bar->setObjectName("chartBar");
    bar->setFixedSize(KsChartParams::pixels(s * 20 * c), KsChartParams::pixels(m_chartItemHeight * s * c));
    bar->setStyleSheet(barStyle.arg(m_color, m_color));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // A 20 wide bar between two 20 spacings adds up to the item's 60 width.
    layout->addSpacing(KsChartParams::pixels(s * 20 * c));
    layout->addWidget(bar);
    layout->addSpacing(KsChartParams::pixels(s * 20 * c));
    return row;
}

void KsChartItemWidget::setData(QJsonObject data)
{
    m_data = data;
    m_select = data.value("select").toString();
    m_stuNum = data.value("stuNum").toInt();
    // Falls back to 100 when the key is missing or not a number.
    m_chartItemHeight = data.value("chartItemHeight").toInt(100);
    const double s = m_scale, c = m_chartScale;

    auto *box = new QWidget(this);
    box->setGeometry(0, 0, m_width, m_height);
    box->setStyleSheet("QWidget{background-color:#F5F6F7;border-radius:10px;}");

    // The count is followed by a translatable suffix through tr().
    auto *count = new QLabel(QString::number(m_stuNum) + tr("人"), box);
    count->setObjectName("chartCount");
    count->setFixedHeight(KsChartParams::pixels(s * 20 * c));
    count->setAlignment(Qt::AlignCenter);
    count->setStyleSheet(KsChartParams::labelStyle(KsChartParams::pixels(s * 12 * c)));

    QWidget *row = makeBarRow(box);

    auto *option = new QLabel(m_select, box);
    option->setObjectName("chartOption");
    option->setFixedHeight(KsChartParams::pixels(s * 20 * c));
    option->setAlignment(Qt::AlignCenter);
    option->setStyleSheet(KsChartParams::labelStyle(KsChartParams::pixels(s * 18 * c)));

    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    // The stretch goes first, so the content sits at the box's bottom and bars of different
    // heights share one baseline. At both scales 1 the parts total 20 + 5 + 150 + 5 + 20 = 200,
    // filling the box exactly.
    layout->addStretch();
    layout->addWidget(count);
    layout->addSpacing(KsChartParams::pixels(s * 5));
    layout->addWidget(row);
    layout->addSpacing(KsChartParams::pixels(s * 5));
    layout->addWidget(option);
}
