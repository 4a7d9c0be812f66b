#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>
#include <vector>

class KsQuestionStatistic;

// Opens the big answer-statistics window where the small one was scrolled to.
class KsChartTest : public QObject
{
    Q_OBJECT
public:
    // params: at least "scalefactor" and "color".
    explicit KsChartTest(const QVariantMap &params, QObject *parent = nullptr);
    ~KsChartTest() override;

    // The windows opened so far, oldest first (closing one does not delete it).
    const std::vector<std::unique_ptr<KsQuestionStatistic>> &windows() const { return m_windows; }

public slots:
    void sltGotoQuestionStatisticBigWindow(QString pos);

private:
    QVariantMap m_params;
    std::vector<std::unique_ptr<KsQuestionStatistic>> m_windows;
};
