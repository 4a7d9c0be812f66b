#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QPushButton;
class QTimer;

// One transition of the list: its picture, an add button while the mouse is over it, a click
// that previews after the double-click time and a drag that carries the transition type.
class KsEffectItemWidget : public QWidget
{
    Q_OBJECT
public:
    KsEffectItemWidget(const QString &picture, int effectType, QWidget *parent = nullptr);

    int effectType() const { return m_effectType; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void add(int index);
    void preview(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onClickTimeout();
    void onAddClicked();

private:
    void placeAddButton();
    void startDrag();

    QString m_picture;
    int m_effectType;
    QPushButton *m_add = nullptr;
    QTimer *m_clickTimer = nullptr;
    bool m_pressed = false;
    bool m_doubleClicked = false;
    QPoint m_pressPos;
    bool m_selected = false;
};
