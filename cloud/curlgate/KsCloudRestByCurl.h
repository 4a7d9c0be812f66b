#pragma once

#include "KsCloudSign.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class QByteArray;

// The type-1 curl client: signs with "appname" and the application key, both from
// "version.ini" (as the statistics client reads them), and sends to "cloudRest" or the
// caller's host. The third argument of its signals is the libcurl result code as text.
class KsCloudRestByCurl : public QObject
{
    Q_OBJECT
public:
    explicit KsCloudRestByCurl(QObject *parent);

    QString httpGet(const QStringMap &params, const QString &api);
    QString httpGet(const QStringMap &params, const QString &api, const QString &host);
    QString httpPost(const QStringMap &params, const QString &api);
    QString httpPost(const QStringMap &params, const QString &api, const QString &host);

    void curlGet(const QString &url, const QString &api);
    void curlPost(const QString &url, const QString &api, const QByteArray &body);

    QString host() const { return m_host; }

signals:
    void sglHttpRequestFinish(QString api, QJsonObject answer, QString code);
    void sglHttpRequestError(QString api, int code, QString codeText);
    void sglHttpAuthenticateError();
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void sglHttpConnectErrorWithInfo(QStringMap params, QString api);
    void sglHttpAuthenticateErrorWithInfo(QStringMap params, QString, int, QString);
    void sglhttptimeoutWithInfo(QStringMap params, QString api);

private:
    QString getFrom(const QString &base, const QStringMap &params, const QString &api);
    QString postTo(const QString &base, const QStringMap &params, const QString &api);
    void report(const QString &api, int code, long status, const QString &answerText);

    QString m_host;
    QString m_appName;
    QString m_appKey;
};
