#pragma once

#include <QList>
#include <QWidget>

class KsEffectItemWidget;
class QLabel;

// The transitions page of the materials panel: the three transitions the editor offers.
class KsEffectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsEffectWidget(QWidget *parent = nullptr);

    void clearSelection();

signals:
    void addEffect(int type);
    void previewEffect(int type);

private:
    void onItemPreview(KsEffectItemWidget *item, int type);

    QList<KsEffectItemWidget *> m_items;
    QList<QLabel *> m_labels;
};
