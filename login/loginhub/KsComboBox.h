#pragma once

#include <QComboBox>

class QLabel;

// A drop-down with a grey placeholder label that reports left presses by its placeholder.
class KsComboBox : public QComboBox
{
    Q_OBJECT
public:
    KsComboBox(double scale, const QString &placeholder, QWidget *parent = nullptr);

    void setPlaceholderVisible(bool visible);

signals:
    void sigMouseClick(QString placeholder);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_placeholder;
    double m_scale;
    QString m_arrowImage;
    QLabel *m_placeholderLabel;
};
