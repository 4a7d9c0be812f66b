#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QThread>

typedef QMap<QString, QString> QStringMap;

// The version check's worker: each run sends one signed GET through a PHP-inside client of its
// own, runs its event loop until that request has its one outcome, then ends (and with it the
// run's client), so the next check can start it again.
class KsUpwareThread : public QThread
{
    Q_OBJECT
public:
    explicit KsUpwareThread(QObject *parent = nullptr);

    // The path of the version question; its answer is known by it.
    static constexpr const char *kVersionApi = "api/firewares/upwarenew";

    // Written only while the thread is not running.
    void setParams(const QStringMap &params, const QString &host);
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

signals:
    void sglHttpRequestFinish(QString, QJsonObject, QString);
    void sglHttpAuthenticateError();
    void sglHttpRequestError(QString, int, QString);
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglRequestReturn(QString mark, QJsonObject jsonObj, QString requestUrl);

protected:
    void run() override;

private:
    QStringMap m_params;
    QString m_host;
    int m_timeoutMs = 30000;
};
