#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class IKsCloudbase;

// Drives the outside e-book service through the network centre's HTTP manager: an authorize
// code answer leads to the access-token request, an upload-address answer to the upload of the
// sample archive.
class ebookApiCtrl : public QObject
{
    Q_OBJECT
public:
    // Listens to the HTTP manager's answers when one is given.
    explicit ebookApiCtrl(IKsCloudbase *http, QObject *parent = nullptr);

    void getAccessToken(QString ticket, QString user_id, QString client_id, QString code);

public slots:
    void slotHttpRequestFinish(QString mark, QJsonObject jsonObj, QString requestUrl);
    void slotHttpAuthenticateError();
    void slotHttpRequestError(QString mark, int code, QString requestUrl);
    void slotHttpConnectError();
    void slothttptimeout();

private:
    void takeAuthorizeCode(const QJsonObject &answer);
    void uploadArchive(const QJsonObject &answer);

    IKsCloudbase *m_http = nullptr; // not owned
};
