#pragma once

#include "IKsCloudbase.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// Connects by name to the ten answer signals of a facade and keeps them in arrival order.
class SignalRecorder : public QObject
{
    Q_OBJECT
public:
    struct Event
    {
        QString name;
        QVariantList args;
    };

    explicit SignalRecorder(QObject *source);

    QVector<Event> events;
    QStringList names() const;
    int count(const QString &name) const;
    // Runs the event loop until n events arrived (or a generous limit passed).
    bool waitFor(int n, int limitMs = 10000);

public slots:
    void onFinish(QString api, QJsonObject data, QString url);
    void onError(QString api, int code, QString text);
    void onAuth();
    void onConnect();
    void onTimeout();
    void onFinishInfo(QStringMap params, QString api, QJsonObject data, QString url);
    void onErrorInfo(QStringMap params, QString api, int code, QString message);
    void onConnectInfo(QStringMap params, QString api);
    void onAuthInfo(QStringMap params, QString api, int code, QString message);
    void onTimeoutInfo(QStringMap params, QString api);

private:
    void add(const char *name, QVariantList args);
};
