#pragma once

#include <QTimer>
#include <QVariantMap>
#include <QWidget>

// The success message of the USB-disk pages: a translucent, frameless, application-modal box
// with a tick and two lines, which closes itself a few seconds after it was made (counted
// from construction, not from showing) and then reports its "type".
class KsMakeUpanLoginOk : public QWidget
{
    Q_OBJECT
public:
    explicit KsMakeUpanLoginOk(double scale, QWidget *parent = nullptr);

    // settings: "message_one", "message_two", "type".
    void initWidget(const QVariantMap &settings);

signals:
    void sglWarningClose(QString type);

public slots:
    void handletimer();

private:
    double m_scale;
    QWidget *m_parent;
    QVariantMap m_settings;
    QTimer m_timer;
};
