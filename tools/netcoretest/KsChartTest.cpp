/*
 * Opens a new top-level big answer-statistics window for each request, scrolled to the position
 * the small window reported, and owns every window it opens.
 */
#include "KsChartTest.h"

#include "KsQuestionStatistic.h"

KsChartTest::KsChartTest(const QVariantMap &params, QObject *parent)
    : QObject(parent)
    , m_params(params)
{ }

KsChartTest::~KsChartTest() = default;

void KsChartTest::sltGotoQuestionStatisticBigWindow(QString pos)
{
    // Stays in m_params for every later window too; the big window multiplies "scrollpos" by it,
    // so "150" scrolls to 300.
    m_params.insert("chartscale", 2);
    auto window = std::make_unique<KsQuestionStatistic>(m_params, nullptr);
    window->setData(QJsonObject { { "scrollpos", pos } });
    window->move(0, 0);
    window->showNormal();
    window->activateWindow();
    m_windows.push_back(std::move(window));
}
