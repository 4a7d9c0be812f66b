#pragma once

#include <QListWidget>
#include <QScopedPointer>

class KsCustomComboBoxViewPrivate;

// The combo box's pop-up list: fixed size, no frame, no shadow, no focus.
class KsCustomComboBoxView : public QListWidget
{
    Q_OBJECT

public:
    KsCustomComboBoxView(const QSize &size, const double &scale, QWidget *parent = nullptr);
    ~KsCustomComboBoxView() override;

    double scaleFactor() const;

private:
    QScopedPointer<KsCustomComboBoxViewPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsCustomComboBoxView)
};
