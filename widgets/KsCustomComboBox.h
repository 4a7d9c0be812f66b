#pragma once

#include <QComboBox>
#include <QList>
#include <QMap>
#include <QPair>
#include <QScopedPointer>
#include <QVariant>

class KsCustomComboBoxPrivate;
class KsCustomComboBoxView;

// Items of a combo box as createCustomComboBox reads them (key 16): text and user data.
using KsComboItemList = QList<QPair<QString, QVariant>>;

// The suite's dark, non-editable drop-down list; it never takes focus and ignores the wheel.
class KsCustomComboBox : public QComboBox
{
    Q_OBJECT

public:
    KsCustomComboBox(const QSize &popupSize, const double &scale, QWidget *parent = nullptr);
    ~KsCustomComboBox() override;

    KsCustomComboBoxView *popupView() const;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QScopedPointer<KsCustomComboBoxPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsCustomComboBox)
};

// Builds a styled combo box from numbered properties (sizes, radii, colours, items); the
// parent under key 15 owns it.
QWidget *createCustomComboBox(const QMap<int, QVariant> &properties);
