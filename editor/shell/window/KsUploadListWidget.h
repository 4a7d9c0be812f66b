#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class KsUploadListWidgetItem;
class QVBoxLayout;

// The popup under the navigation bar's upload button: one row per upload the editor started,
// keyed by the cloud panel's upload index. Cancel and retry leave as signals.
class KsUploadListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsUploadListWidget(QWidget *parent = nullptr);

    void addItem(const QString &index, const QString &fileName, int size);
    bool containsItem(const QString &index) const;
    int itemCount() const;
    void removeItem(const QString &index);
    void setItemError(const QString &index, int errType);
    void updateItem(const QString &index, int val);
    KsUploadListWidgetItem *item(const QString &index) const { return m_items.value(index); }

signals:
    void sgnlCancel(QString index);
    void sgnlRetry(QString index);

private:
    int scaled(int n) const;
    void buildChildren();

    double m_scale = 1.0;
    QMap<QString, KsUploadListWidgetItem *> m_items;
    QVBoxLayout *m_rows = nullptr;
};
