#pragma once

#include <QJsonObject>
#include <QVariantMap>
#include <QWidget>

// One bar of the answer-statistics chart: the number of students above, the bar, the option's
// label below; all bars of a chart stand on one base line.
class KsChartItemWidget : public QWidget
{
    Q_OBJECT
public:
    KsChartItemWidget(const QVariantMap &params, QWidget *parent = nullptr);

    void setData(QJsonObject data);

private:
    QWidget *makeBarRow(QWidget *box) const;

    QVariantMap m_params;
    QString m_color, m_hoverColor, m_pressColor, m_disableColor;
    double m_scale = 1;
    double m_chartScale = 1;
    int m_width = 0;
    int m_height = 0;
    QJsonObject m_data;
    QString m_select;
    int m_stuNum = 0;
    int m_chartItemHeight = 100;
};
