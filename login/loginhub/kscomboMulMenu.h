#pragma once

#include <QJsonArray>
#include <QVariantMap>
#include <QWidget>

class QListWidget;

// Three region lists side by side (province, city, area); shows what its owner feeds it and
// reports the row picked with the mouse.
class kscomboMulMenu : public QWidget
{
    Q_OBJECT
public:
    kscomboMulMenu(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);
    void setCityInfo(QJsonArray regions);

    QListWidget *provinceList() const { return m_provinces; }
    QListWidget *cityList() const { return m_cities; }
    QListWidget *areaList() const { return m_areas; }

signals:
    void sigPeaItemSelect(QString areaType, QString area_name, QString area_id);

public slots:
    void slotItemSelect(QString s_name, QString school_id);

private:
    QListWidget *makeList();
    void clearHighlights(QListWidget *list);

    double m_scale;
    QWidget *m_parent;
    QVariantMap m_settings;
    QString m_listSheet;
    QString m_scrollSheet;
    QListWidget *m_provinces = nullptr;
    QListWidget *m_cities = nullptr;
    QListWidget *m_areas = nullptr;
};
