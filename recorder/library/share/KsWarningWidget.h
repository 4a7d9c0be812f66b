#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// A small timed toast (icon and text) that closes and deletes itself after three seconds.
class KsWarningWidget : public QWidget
{
    Q_OBJECT

public:
    KsWarningWidget(QWidget *parent, double scale);

    QLabel *iconLabel() const { return m_iconLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    QTimer *timer() const { return m_timer; }

signals:
    void sglRegisterSuccessTimeOut();

public slots:
    void handletimer();

private:
    double m_scale = 1.0;
    QTimer *m_timer = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_textLabel = nullptr;
};
