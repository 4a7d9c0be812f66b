#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;

// One row of the region lists: a region's name, reported with its id when pressed. Its object
// name ("provinceItem", "cityItem", "areaItem") tells its level.
class KsMoreInfoCityItemPage : public QWidget
{
    Q_OBJECT
public:
    KsMoreInfoCityItemPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);

    void clearHighlight();
    void toggleHighlight(const QString &colour);
    // The same two operations under the names the test program uses.
    void resetSelectStyle();
    void toggleSelectStyle(const QString &colour);

    bool isHighlighted() const { return m_highlighted; }
    QLabel *label() const { return m_label; }

signals:
    void sigItemSelect(QString area_name, QString area_id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLabelBackground(const QString &background);

    double m_scale;
    QVariantMap m_settings;
    QWidget *m_body = nullptr;
    QLabel *m_label = nullptr;
    bool m_highlighted = false;
};
