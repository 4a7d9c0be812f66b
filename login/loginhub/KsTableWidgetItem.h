#pragma once

#include <QTableWidgetItem>
#include <QVariantMap>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// One drive in the table of the page that makes login USB disks: the disk's picture, its name,
// a selection mark and, when the drive carries a key, the button that removes it.
class KsTableWidgetItem : public QWidget, public QTableWidgetItem
{
    Q_OBJECT
public:
    explicit KsTableWidgetItem(double scale, QWidget *parent = nullptr);

    // settings: the page's map with the drive's "showName", "name" (root) and "usertoken".
    void initWidget(const QVariantMap &settings);
    void showSelectMark();
    void hideSelectMark();

signals:
    void sigShowMakePanOkWidget(QString messageOne, QString messageTwo);
    // The key could not be removed; text says so.
    void sigOperationFailed(QString text);

public slots:
    void slotClickedOperatorBtn(bool checked);

private:
    void buildPanel();
    QWidget *makeNameLabel(QWidget *parent) const;
    void makeRemoveButton(QWidget *parent);

    double m_scale;
    QWidget *m_parent;
    QVariantMap m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QWidget *m_selectMark = nullptr;
    QPushButton *m_removeButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};
