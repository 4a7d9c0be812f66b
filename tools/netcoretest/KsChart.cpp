/*
 * Builds a fixed-size, horizontally scrolling row of bar columns for answer statistics. The
 * constructor reads colours and scale factors from the params map and fixes the widget's size.
 * setData stores the data, builds a content widget holding one item per entry of the fixed sample
 * table, and places it in a scroll area sized to the whole chart.
 */
#include "KsChart.h"

#include "KsChartItemWidget.h"
#include "KsChartParams.h"
#include "KsScrollArea.h"

#include <QHBoxLayout>
#include <QJsonArray>

namespace {

// Each entry becomes one item's data: its option label, student count and unscaled bar height.
struct SampleOption
{
    const char *select;
    int stuNum;
    int chartItemHeight;
};

const SampleOption kSampleOptions[] = {
    { "A", 5, 100 },
    { "B", 10, 150 },
    { "C", 10, 150 },
    { "D", 20, 100 },
    { "未作答", 20, 100 },
};

} // namespace

KsChart::KsChart(const QVariantMap &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
    , m_color(KsChartParams::text(params, "color"))
    , m_hoverColor(KsChartParams::text(params, "hoverColor"))
    , m_pressColor(KsChartParams::text(params, "pressColor"))
    , m_disableColor(KsChartParams::text(params, "disableColor"))
    , m_scale(KsChartParams::scaleFactor(params))
{
    const double c = KsChartParams::chartScale(params);
    // At scale 1 and chart scale 1 this is 300 × 238; scale 1.5 gives 450 × 357 before pixels()
    // rounds.
    m_width = KsChartParams::pixels(m_scale * 300 * c);
    m_height = KsChartParams::pixels(m_scale * 238 * c);
    setFixedSize(m_width, m_height);
}

void KsChart::setData(QJsonObject data)
{
    m_data = data;
    auto *content = new QWidget;
    content->setStyleSheet("QWidget{background-color:#F5F6F7;border-radius:0px;}");
    initChartItems(content);
    m_scrollArea = new KsScrollArea(m_scale, this);
    m_scrollArea->setGeometry(0, 0, m_width, m_height);
    // Styled before it holds the content: a style sheet set later re-styles every item again.
    m_scrollArea->setStyleSheet("border:0px;background-color:#ffffff");
    m_scrollArea->setWidget(content); // the area owns the content
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Five items of 60 scaled width fill the 300 wide chart, and each is 200 high against 238, so
    // only horizontal scrolling can ever be needed.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void KsChart::initChartItems(QWidget *content)
{
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // No margins or spacing, so the columns sit edge to edge.
    for (const SampleOption &option : kSampleOptions) {
        auto *item = new KsChartItemWidget(m_params, content);
        item->setData(QJsonObject { { "select", QString::fromUtf8(option.select) }, { "stuNum", option.stuNum },
            { "chartItemHeight", option.chartItemHeight } });
        layout->addWidget(item);
    }
}
