/*
 * Declares the type-0 client. Its signals other than sigHttpOver carry the names and argument
 * types that KsCurlgateManager::relay connects by name, so renaming one stops its relay.
 */
#pragma once

#include "KsCloudSign.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

// A forward declaration is enough, since curlPost takes the body by reference.
class QByteArray;

// The type-0 curl client: signs with "sessionkey" = "phpclient" and the PHP-inside key, sends
// to "cloudHost" of "version.ini" (scheme kept as configured) or to the caller's host.
class KsCurlgate : public QObject
{
    Q_OBJECT
public:
    explicit KsCurlgate(QObject *parent);

    // Returns the URL as sent, signed query included.
    QString httpGet(const QStringMap &params, const QString &api);
    QString httpGet(const QStringMap &params, const QString &api, const QString &host);
    // Returns base plus api only; the signed parameters travel in the body.
    QString httpPost(const QStringMap &params, const QString &api);
    QString httpPost(const QStringMap &params, const QString &api, const QString &host);

    // These are public, so a prebuilt URL or body can be sent without signing; the signals then
    // carry the given url and api.
    void curlGet(const QString &url, const QString &api);
    void curlPost(const QString &url, const QString &api, const QByteArray &body);

    QString host() const { return m_host; }

signals:
    void sglHttpRequestFinish(QString api, QJsonObject answer, QString url);
    void sglHttpRequestError(QString api, int code, QString url);
    void sglHttpAuthenticateError();
    void sglHttpConnectError();
    void sglhttptimeout();
    void sigHttpOver(QString mark);
    void sglHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void sglHttpConnectErrorWithInfo(QStringMap params, QString api);
    void sglHttpAuthenticateErrorWithInfo(QStringMap params, QString, int, QString);
    void sglhttptimeoutWithInfo(QStringMap params, QString api);

private:
    QStringMap signParams(const QStringMap &params) const;

    QString m_host;
};
