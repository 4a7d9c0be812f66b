/*
 * The slot parameter lists match the HTTP manager signals that ebookApiCtrl connects by signature,
 * so each slot can be connected to its signal one to one.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// Logs the HTTP manager's answers and errors.
class cloudbaseTest : public QObject
{
    Q_OBJECT
public:
    explicit cloudbaseTest(QObject *parent = nullptr);

public slots:
    void slotHttpRequestFinish(QString mark, QJsonObject jsonObj, QString requestUrl);
    void slotHttpAuthenticateError();
    void slotHttpRequestError(QString mark, int code, QString requestUrl);
    void slotHttpConnectError();
    void slothttptimeout();
};
