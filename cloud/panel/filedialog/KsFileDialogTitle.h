#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The file dialog's title strip: two texts, the close button, and dragging of the dialog.
class KsFileDialogTitle : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogTitle(QWidget *parent, double scale);

    void setTitle(const QString &text);
    void setSubTitle(const QString &text);
    QString lastText() const { return m_lastText; }
    QWidget *dragTarget() const { return m_dragTarget; }
    QPushButton *closeButton() const { return m_closeButton; }

signals:
    void sgl_Close();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void dragTo(const QPoint &point);

    QLabel *m_titleLabel = nullptr;
    QLabel *m_subTitleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    // Taken at construction: the layouts reparent the strip afterwards.
    QWidget *m_dragTarget = nullptr;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressY = 0;
    QString m_lastText;
    double m_scale;
};
