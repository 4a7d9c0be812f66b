#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class QListWidget;

// Fills a profile form's school list. An answer may hold ten thousand schools: each list item
// carries its school's name and id, and the row widget is made only when the item scrolls into
// view, so a long answer costs items, not widgets. Rows report through this object.
class KsMoreInfoSchoolList : public QObject
{
    Q_OBJECT
public:
    KsMoreInfoSchoolList(double scale, QListWidget *list, QWidget *rowParent);

    // Appends one item per school; settings are handed to each row with its "s_name" and
    // "school_id", and keep the last school's values afterwards, as the forms expect.
    void fill(const QVariantList &schools, QVariantMap &settings);

signals:
    void sigItemSelect(QString s_name, QString school_id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeVisibleRows();

    double m_scale;
    QListWidget *m_list;
    QWidget *m_rowParent;
    QWidget *m_viewport;
    QVariantMap m_settings;
};
