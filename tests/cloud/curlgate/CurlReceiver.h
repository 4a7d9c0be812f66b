/*
 * Test double for the request facade. The constructor connects each signal this class declares to
 * the object itself, so emitting one appends a line to events. The two signals that carry an api
 * and a third value are formatted with their arguments, the answer object as compact JSON. The
 * seven others only add "other", so a test sees that such a signal came without checking its
 * arguments.
 */
#pragma once

#include "IKsCurlgateManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

// Stands for the request facade: declares the relayed signals and writes down, in order,
// each one that arrives ("finish api {json} third", "error api code third").
class CurlReceiver : public QObject
{
    Q_OBJECT
public:
    CurlReceiver()
    {
        // Each connection uses this object as context, so the lambdas run in its thread and the
        // connections end with it. An emission from the same thread appends at once.
        connect(
            this, &CurlReceiver::sglHttpRequestFinish, this, [this](QString api, QJsonObject answer, QString third) {
                events << QStringLiteral("finish %1 %2 %3")
                              .arg(api, QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)), third);
            });
        connect(this, &CurlReceiver::sglHttpRequestError, this, [this](QString api, int code, QString third) {
            // Chained arg calls let code be formatted as a number, because the multi-argument arg
            // overload takes only strings.
            events << QStringLiteral("error %1 %2 %3").arg(api).arg(code).arg(third);
        });
        // A lambda with no parameters fits every remaining signal, because Qt drops the signal
        // arguments a slot does not take.
        const auto other = [this] { events << QStringLiteral("other"); };
        connect(this, &CurlReceiver::sglHttpAuthenticateError, this, other);
        connect(this, &CurlReceiver::sglHttpConnectError, this, other);
        connect(this, &CurlReceiver::sglhttptimeout, this, other);
        connect(this, &CurlReceiver::sglHttpRequestErrorWithInfo, this, other);
        connect(this, &CurlReceiver::sglHttpConnectErrorWithInfo, this, other);
        connect(this, &CurlReceiver::sglHttpAuthenticateErrorWithInfo, this, other);
        connect(this, &CurlReceiver::sglhttptimeoutWithInfo, this, other);
    }

    // Public so that tests compare it directly; the shown code only ever appends to it.
    QStringList events;

signals:
    void sglHttpRequestFinish(QString api, QJsonObject data, QString url);
    void sglHttpRequestError(QString api, int code, QString text);
    void sglHttpAuthenticateError();
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void sglHttpConnectErrorWithInfo(QStringMap params, QString api);
    void sglHttpAuthenticateErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void sglhttptimeoutWithInfo(QStringMap params, QString api);
};
