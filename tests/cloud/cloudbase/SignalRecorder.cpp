/*
 * Records every answer signal from the source object as a named Event, with its arguments in a
 * QVariantList, appended in arrival order. names() and count() read that list, and waitFor runs a
 * real event loop until enough events exist. The connections use string-based SIGNAL and SLOT, so
 * the recorder needs only a QObject, not the facade's type. A signature that does not match is
 * reported only at run time, by connect.
 */
#include "SignalRecorder.h"

#include <QEventLoop>
#include <QTimer>

SignalRecorder::SignalRecorder(QObject *source)
{
    // Each plain signal records under a short name, and each WithInfo signal records under the
    // same name followed by "Info".
    connect(source, SIGNAL(sglHttpRequestFinish(QString, QJsonObject, QString)), this,
        SLOT(onFinish(QString, QJsonObject, QString)));
    connect(source, SIGNAL(sglHttpRequestError(QString, int, QString)), this, SLOT(onError(QString, int, QString)));
    connect(source, SIGNAL(sglHttpAuthenticateError()), this, SLOT(onAuth()));
    connect(source, SIGNAL(sglHttpConnectError()), this, SLOT(onConnect()));
    connect(source, SIGNAL(sglhttptimeout()), this, SLOT(onTimeout()));
    connect(source, SIGNAL(sglHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)), this,
        SLOT(onFinishInfo(QStringMap, QString, QJsonObject, QString)));
    connect(source, SIGNAL(sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString)), this,
        SLOT(onErrorInfo(QStringMap, QString, int, QString)));
    connect(source, SIGNAL(sglHttpConnectErrorWithInfo(QStringMap, QString)), this,
        SLOT(onConnectInfo(QStringMap, QString)));
    connect(source, SIGNAL(sglHttpAuthenticateErrorWithInfo(QStringMap, QString, int, QString)), this,
        SLOT(onAuthInfo(QStringMap, QString, int, QString)));
    connect(
        source, SIGNAL(sglhttptimeoutWithInfo(QStringMap, QString)), this, SLOT(onTimeoutInfo(QStringMap, QString)));
}

QStringList SignalRecorder::names() const
{
    QStringList list;
    for (const Event &event : events)
        list << event.name;
    return list;
}

int SignalRecorder::count(const QString &name) const
{
    // Rebuilds the full name list on every call, so the cost grows with the number of events.
    return names().count(name);
}

bool SignalRecorder::waitFor(int n, int limitMs)
{
    // A real event loop, not QTest::qWaitFor, which sleeps between rounds: an upload's body is
    // fed from this thread, and the sleeps would throttle it.
    if (events.size() >= n)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The single-shot limit bounds the wait to limitMs.
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    QTimer check;
    // Checks the count every 5 ms and quits the loop once it reaches n.
    connect(&check, &QTimer::timeout, &loop, [&] {
        if (events.size() >= n)
            loop.quit();
    });
    check.start(5);
    loop.exec();
    // Returns false if the limit passed before n events arrived.
    return events.size() >= n;
}

void SignalRecorder::add(const char *name, QVariantList args)
{
    events.push_back({ QString::fromLatin1(name), std::move(args) });
}

void SignalRecorder::onFinish(QString api, QJsonObject data, QString url)
{
    add("finish", { api, data, url });
}

void SignalRecorder::onError(QString api, int code, QString text)
{
    add("error", { api, code, text });
}

void SignalRecorder::onAuth()
{
    add("auth", {});
}

void SignalRecorder::onConnect()
{
    add("connect", {});
}

void SignalRecorder::onTimeout()
{
    add("timeout", {});
}

void SignalRecorder::onFinishInfo(QStringMap params, QString api, QJsonObject data, QString url)
{
    // The parameter map is wrapped with QVariant::fromValue, and tests read it back with
    // value<QStringMap>().
    add("finishInfo", { QVariant::fromValue(params), api, data, url });
}

void SignalRecorder::onErrorInfo(QStringMap params, QString api, int code, QString message)
{
    add("errorInfo", { QVariant::fromValue(params), api, code, message });
}

void SignalRecorder::onConnectInfo(QStringMap params, QString api)
{
    add("connectInfo", { QVariant::fromValue(params), api });
}

void SignalRecorder::onAuthInfo(QStringMap params, QString api, int code, QString message)
{
    add("authInfo", { QVariant::fromValue(params), api, code, message });
}

void SignalRecorder::onTimeoutInfo(QStringMap params, QString api)
{
    add("timeoutInfo", { QVariant::fromValue(params), api });
}
