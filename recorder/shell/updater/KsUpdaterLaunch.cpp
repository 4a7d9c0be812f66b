/*
 * Launches the updater as a detached process with one argument, a Base64-encoded JSON command.
 * updaterCommandLine() wraps fixed event fields around updaterProperty(), which supplies the
 * paths, the installed version, the auto-update flag and the updater's colours.
 */
#include "KsUpdaterLaunch.h"

#include "TavoProcess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

QJsonObject updaterProperty(const QString &appDir, bool autoUpdate)
{
    QJsonObject property;
    property.insert("versionInfoFilePath", appDir + "/version.ini");
    property.insert("appname", "TavoZeb");
    property.insert("apppath", appDir);
    // The installed version comes from machine-wide native settings; it is empty when absent.
    property.insert("regeditversion", readInstalledVersion("Pendra", "TavoZeb"));
    property.insert("autoupdate", autoUpdate);
    // Style and colour type go in as strings, not numbers.
    property.insert("style", "3");
    property.insert("colorType", "2");
    property.insert("defaultColor", "#333333");
    // The updater's hover colour differs from its default one on purpose.
    property.insert("hoverColor", "#333300");
    property.insert("disableColor", "#333333");
    property.insert("btnDefaultColor", "#53E2FF");
    property.insert("btnHoverColor", "#53E2FF");
    property.insert("btnDisableColor", "#53E2FF");
    property.insert("backPicPath", appDir + "/resource/update_back_pic.png");
    return property;
}

} // namespace

QString readInstalledVersion(const QString &organization, const QString &application)
{
    QSettings installed(QSettings::NativeFormat, QSettings::SystemScope, organization, application);
    return installed.value("CurrentVersion").toString();
}

QString updaterCommandLine(bool autoUpdate)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    QJsonObject command;
    command.insert("scenario", "ID_SCENARIO_UNKNOW");
    command.insert("from", "ID_PC_DOORLANE");
    command.insert("eventid", "ID_DOORLANE_UPDATE_CMD");
    command.insert("property", updaterProperty(appDir, autoUpdate));
    // toJson() produces UTF-8 bytes.
    const QByteArray json = QJsonDocument(command).toJson(QJsonDocument::Indented);
    // Base64 output holds only letters, digits, '+', '/' and '=', so the argument needs no
    // quoting, and fromLatin1 is exact for those characters.
    return QString::fromLatin1(json.toBase64());
}

bool startUpdater(bool autoUpdate)
{
    const QString program = QCoreApplication::applicationDirPath() + "/TavoSoftwareUpdate";
    // The caller does not wait for the updater; a failed start is only logged and returned as
    // false.
    const bool started = TavoProcess::instance()->startDetached(program, { updaterCommandLine(autoUpdate) });
    if (!started)
        qWarning() << "startUpdater"
                   << "cannot start" << program;
    return started;
}
