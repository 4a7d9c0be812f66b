#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;

// One row of a profile form's school list: shows the school's name and reports a press with the
// full name and the id.
class KsMoreInfoSchoolItemPage : public QWidget
{
    Q_OBJECT
public:
    KsMoreInfoSchoolItemPage(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);

    QLabel *label() const { return m_label; }

signals:
    void sigItemSelect(QString s_name, QString school_id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double m_scale;
    QVariantMap m_settings;
    QString m_color;
    QWidget *m_body = nullptr;
    QLabel *m_label = nullptr;
};
