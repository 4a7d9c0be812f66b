#pragma once

#include <QDialog>
#include <QPoint>

class QMouseEvent;

// The notice shown when the local update service must be replaced while another updater runs.
class KsOtherSoftUpdatingWidget : public QDialog
{
    Q_OBJECT
public:
    explicit KsOtherSoftUpdatingWidget(double scale, QWidget *parent = nullptr);

signals:
    void sigClose();

public slots:
    void slotClickedCloseBtn();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void initUI();
    int px(double designPixels) const { return int(designPixels * m_scale); }

    double m_scale;
    bool m_dragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
};
