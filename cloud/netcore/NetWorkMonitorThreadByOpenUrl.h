#pragma once

#include <QString>
#include <QThread>

// True when one of the public sites gives any HTTP answer (no body is read). On a check thread
// it gives up early once that thread is asked to stop.
bool checkInternetByUrl();

// One open-URL check per run, answered with the label it was started with.
class NetWorkMonitorThreadByOpenUrl : public QThread
{
    Q_OBJECT
public:
    explicit NetWorkMonitorThreadByOpenUrl(QObject *parent = nullptr);

    // Written by the monitor only while the thread is not running.
    void setLabel(const QString &label) { m_label = label; }

signals:
    void resultReady(bool network, QString type);

protected:
    void run() override;

private:
    QString m_label;
};
