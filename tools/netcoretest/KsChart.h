#pragma once

#include <QJsonObject>
#include <QVariantMap>
#include <QWidget>

class KsScrollArea;

// The answer-statistics bar chart: the five sample options side by side.
class KsChart : public QWidget
{
    Q_OBJECT
public:
    KsChart(const QVariantMap &params, QWidget *parent = nullptr);

    // Kept; the items show the sample options whatever the data.
    void setData(QJsonObject data);
    void initChartItems(QWidget *content);

private:
    QVariantMap m_params;
    QString m_color, m_hoverColor, m_pressColor, m_disableColor;
    double m_scale = 1;
    int m_width = 0;
    int m_height = 0;
    QJsonObject m_data;
    KsScrollArea *m_scrollArea = nullptr; // a child
};
