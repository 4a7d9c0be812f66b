#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

// The settings map of the login window and of the logged-in-elsewhere window, built from the
// host's settings JSON: the contract between the store, the login dialog and its pages.
class KsLoginWindowSettings
{
public:
    // language: the application's "language"; appName: the application's name, used when the
    // settings' "appname" is empty.
    static QMap<QString, QVariant> loginWindow(
        const QJsonObject &settings, const QString &language, const QString &appName);
    static QMap<QString, QVariant> tickOffWindow(const QJsonObject &settings, const QString &language);

private:
    static void addStyle(QMap<QString, QVariant> &map, const QJsonObject &settings, const QString &language);
    static void addLeftPage(QMap<QString, QVariant> &map, const QJsonObject &settings, const QString &language);
    static void addFlags(QMap<QString, QVariant> &map, const QJsonObject &settings);
    static void addOptional(QMap<QString, QVariant> &map, const QJsonObject &settings);
};
