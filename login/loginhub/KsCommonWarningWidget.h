#pragma once

#include <QTimer>
#include <QVariantMap>
#include <QWidget>

class QLabel;

// The dark toast the login dialog shows over itself: a tick and a message after a registration
// or a password reset, a plain message otherwise. It closes itself three seconds after it was
// made and reports its type.
class KsCommonWarningWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsCommonWarningWidget(double scale, QWidget *parent = nullptr);

    // Builds at the toast's current size, so fix the size first; a message that needs more
    // room makes the toast larger (fixed again), never smaller.
    void initWidget(const QVariantMap &settings);
    QString getStyleValue(const QString &key);

    // Countdown of every toast made from now on (tests shorten it); 3000 ms by default.
    static void setCountdownMs(int milliseconds);

signals:
    void sglWarningClose(QString type);

public slots:
    void handletimer();

private:
    QWidget *buildSuccessPanel(const QString &message);
    QWidget *buildTextPanel(const QString &message);
    static int wrappedHeight(QLabel *label, int width);

    double m_scale;
    QVariantMap m_settings;
    QTimer m_timer;
};
