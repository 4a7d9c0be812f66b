#pragma once

#include "IKsSoftWareUpdate.h"

#include <QJsonObject>
#include <QObject>

class KsCtrlObject;

// Takes version-check requests from the update pages and turns the request layer's errors into
// two simple signals. Each check ends in exactly one of signalError, sigVersionCheckResult,
// sigHttpAuthenticateError or sigHttpError.
class KsSoftWareUpdate : public QObject, public IKsSoftWareUpdate
{
    Q_OBJECT
    Q_INTERFACES(IKsSoftWareUpdate)
public:
    explicit KsSoftWareUpdate(QObject *parent = nullptr);

    QObject *getObject() override;
    // Time-out of the version requests started afterwards (30000 ms).
    void setRequestTimeoutMs(int timeoutMs);

signals:
    void signalError(ErrorInfo);
    void sigVersionCheckResult(QJsonObject jsonObj);
    void sigHttpAuthenticateError();
    void sigHttpError();

public slots:
    void sltHttpRequestFinish(QString, QJsonObject, QString);
    void sltHttpAuthenticateError();
    void sltHttpRequestError(QString, int, QString);
    void sltHttpConnectError();
    void slthttptimeout();
    void sltCheckSoftwareVersion(QJsonObject info) override;

private:
    KsCtrlObject *m_ctrl;
};

Q_DECLARE_METATYPE(ErrorInfo)
