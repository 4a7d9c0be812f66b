#pragma once

#include <QString>
#include <QWidget>

class QListWidget;

// A cascading province, city and area picker whose rows are the login pages' region rows: a
// selected row is marked, the other rows of its list are cleared first.
class ksMulMenu : public QWidget
{
    Q_OBJECT
public:
    enum Level { Province, City, Area };

    explicit ksMulMenu(QWidget *parent = nullptr);

    // Adds a row named "provinceItem", "cityItem" or "areaItem" and listens to it.
    void addRow(Level level, const QString &areaName, const QString &areaId);
    QListWidget *list(Level level) const;

public slots:
    void slotItemSelect(QString s_name, QString school_id);

private:
    static void resetList(QListWidget *list);

    QListWidget *m_provinces = nullptr; // children
    QListWidget *m_cities = nullptr;
    QListWidget *m_areas = nullptr;
};
