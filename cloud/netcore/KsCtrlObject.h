#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>

class KsUpwareThread;

// Builds the version request, owns its worker and picks the version answer out of the replies.
class KsCtrlObject : public QObject
{
    Q_OBJECT
public:
    explicit KsCtrlObject(QObject *parent = nullptr);
    ~KsCtrlObject() override;

    // request: "host", "productmodel", "buildversion". A check still running is waited for.
    void upwares(const QJsonObject &request);
    void handleVersions(const QJsonObject &jsonObj);
    // Time-out of the requests started afterwards (30000 ms).
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

signals:
    void sglHttpRequestFinish(QString, QJsonObject, QString);
    void sglHttpAuthenticateError();
    void sglHttpRequestError(QString, int, QString);
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglVersionCheckResult(QJsonObject jsonObj);

public slots:
    void sltRequestReturn(QString mark, QJsonObject jsonObj, QString requestUrl);

private:
    void createWorker();

    std::unique_ptr<KsUpwareThread> m_worker;
    int m_timeoutMs = 30000;
};
