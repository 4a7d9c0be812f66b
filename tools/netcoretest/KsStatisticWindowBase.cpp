/*
 * Builds a statistics window in two steps: the constructor fixes its size from the scale factor,
 * and setData builds the title strip, the scrolling list of charts and the starting scroll
 * position. A subclass only decides where the title's close request goes. The scroll position is
 * retried from showEvent until the list can take it.
 */
#include "KsStatisticWindowBase.h"

#include "KsChart.h"
#include "KsChartParams.h"
#include "KsPageTitleRect.h"
#include "KsScrollArea.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Each row is a chart, a one-pixel separator and a label with the row's index.
constexpr int kChartRows = 20;
// Frameless and kept out of the window manager's hands.
const Qt::WindowFlags kWindowFlags(0x0C00);

} // namespace

KsStatisticWindowBase::KsStatisticWindowBase(const QVariantMap &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
    , m_color(KsChartParams::text(params, "color"))
    , m_hoverColor(KsChartParams::text(params, "hoverColor"))
    , m_pressColor(KsChartParams::text(params, "pressColor"))
    , m_disableColor(KsChartParams::text(params, "disableColor"))
    , m_scale(KsChartParams::scaleFactor(params))
    , m_chartScale(KsChartParams::chartScale(params))
{
    // At scale 1 the content is 1200 by 798; the window adds 2 to each for the frame's one-pixel
    // border, giving 1202 by 800.
    m_width = KsChartParams::pixels(m_scale * 1200);
    m_height = KsChartParams::pixels(m_scale * 798);
    setFixedSize(m_width + 2, m_height + 2);
    setWindowFlags(kWindowFlags);
    setAttribute(Qt::WA_TranslucentBackground);
}

void KsStatisticWindowBase::setData(QJsonObject data)
{
    m_data = data;
    const double s = m_scale;
    // These go into m_params before the title and charts are made, so both read them; titleSize at
    // scale 1.5 is "30".
    m_params.insert("fontBold", true);
    m_params.insert("closeBtnVisible", true);
    m_params.insert("closeBtnSize", 52);
    m_params.insert("titleName", QStringLiteral("答题统计"));
    m_params.insert("titleColor", "#ffffff");
    m_params.insert("backgroundColor", m_color);
    m_params.insert("titleSize", QString::number(s * 20));

    // The frame first, and every part made inside it: moving a styled tree of some 600 widgets
    // into a styled parent, or styling its ancestor afterwards, re-styles all of it again.
    auto *frame = new QFrame(this);
    frame->setGeometry(0, 0, m_width + 2, m_height + 2);
    frame->setStyleSheet("QFrame{background-color:#F5F6F7;border:1px solid rgba(0,0,0,0.2);border-top:0px;}");

    // The strip drags the window it is made with; the layout below moves it into the frame.
    m_title = new KsPageTitleRect(s, this);
    m_title->setObjectName("titleRect");
    // 52 pixels high at scale 1, the same 52 the list height below leaves for it.
    m_title->setFixedSize(m_width + 2, KsChartParams::pixels(s * 52));
    m_title->setStyleSheet(
        QStringLiteral("QWidget#titleRect{background-color:%1;border:1px solid rgba(0,0,0,0.2);border-radius:0px;}")
            .arg(m_color));
    m_title->initByParams(m_params);
    connectTitleClose(m_title);
    connect(m_title, &KsPageTitleRect::sigPosChanged, this, &KsStatisticWindowBase::slotPosChanged);

    m_scrollArea = new KsScrollArea(s, frame);
    // Scale 1 gives 1190 by 726: 726 plus the 52-pixel title and the 20-pixel spacing below fill
    // the 798 height.
    m_scrollArea->setFixedSize(KsChartParams::pixels(m_width - s * 10), KsChartParams::pixels(m_height - s * 72));
    m_scrollArea->setStyleSheet("border:0px;background-color:#ffffff");
    // The content is built without a parent; the scroll area takes it over.
    m_scrollArea->setWidget(makeContent());
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addWidget(m_scrollArea);
    layout->addSpacing(KsChartParams::pixels(s * 20));

    // Text read as an integer, scaled and truncated: "150" at chart scale 2 gives 300; missing or
    // non-numeric text gives 0.
    m_scrollTarget = KsChartParams::pixels(m_chartScale * data.value("scrollpos").toString().toInt());
    applyScroll();
}

QWidget *KsStatisticWindowBase::makeContent()
{
    auto *content = new QWidget;
    content->setStyleSheet("QWidget{background-color:#F5F6F7;border-radius:0px;}");
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(KsChartParams::pixels(m_scale * 5), 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kChartRows; ++i) {
        auto *chart = new KsChart(m_params, content);
        chart->setData(m_data);
        layout->addWidget(chart);
        auto *separator = new QWidget(content);
        separator->setFixedSize(m_width, 1);
        separator->setStyleSheet("QWidget{background-color:#E8E8E8;border-radius:0px;}");
        layout->addWidget(separator);
        // Shows the row's index, 0 to 19.
        auto *number = new QLabel(QString::number(i), content);
        number->setFixedWidth(100);
        number->setAlignment(Qt::AlignCenter);
        layout->addWidget(number);
    }
    return content;
}

void KsStatisticWindowBase::applyScroll()
{
    // A negative target means it was applied already or there is nothing to apply.
    if (!m_scrollArea || m_scrollTarget < 0)
        return;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    // setValue clamps to the bar's current range; the check below compares against that clamped
    // value.
    bar->setValue(m_scrollTarget);
    // Until the window is laid out the list has no range: try again when it is shown.
    if (bar->value() == m_scrollTarget)
        m_scrollTarget = -1;
}

void KsStatisticWindowBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show retries a target the list could not reach yet.
    applyScroll();
}

void KsStatisticWindowBase::qmlReady()
{
    // Shows the title strip if setData has built it.
    if (m_title)
        m_title->show();
}

void KsStatisticWindowBase::slotPosChanged(int x, int y)
{
    // Moves by an offset, not to a position: (5, -3) shifts the window 5 right and 3 up.
    move(pos() + QPoint(x, y));
}
