/*
 * Builds the updater's start-up state in its constructor. It decodes the JSON argument, reads the
 * version file and the install path from system-scope settings, creates the service control,
 * copies the settings onto the application as properties, installs a translation and creates the
 * network manager. The order matters: publishProperties reads m_autoUpdate and m_installPath, and
 * setLanguage uses the translator. Static helpers decide the update type from system and user
 * settings and the board check. Incoming messages become commands forwarded to the scenario
 * manager.
 */
#include "ApplicationConfig.h"

#include "BoardDecision.h"
#include "IKsScenarioApplication.h"
#include "IKsScenarioManager.h"
#include "KsBoardInfoLoader.h"
#include "KsNetWorkManager.h"
#include "KsScenarioSingleApp.h"
#include "TavoPaths.h"
#include "TouchMetrics.h"
#include "UpdateServiceControl.h"
#include "UpdaterCommand.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QScreen>
#include <QSettings>
#include <QTranslator>

ApplicationConfig::ApplicationConfig(KsScenarioSingleApp *app, const QString &argument, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_scenarioApplication(app->scenarioApplication())
{
    // Every setting comes from the "property" object inside the decoded argument; a missing key
    // falls back to false, empty or 0 below.
    const QJsonObject outer = UpdaterCommand::decodeArgument(argument);
    qDebug() << "ApplicationConfig" << QJsonDocument(outer).toJson(QJsonDocument::Compact);
    const QJsonObject property = outer.value("property").toObject();
    m_autoUpdate = property.value("autoupdate").toBool(false);

    // Decided before any window exists, because it depends only on the system settings and the
    // board check.
    const bool newUpdate = checkUpdateType(TavoPaths::programDir());
    qDebug() << "ApplicationConfig::ApplicationConfig"
             << "bNewUpdate:" << newUpdate << m_autoUpdate;

    // Backslashes become forward slashes so the path works with QFileInfo and QSettings on any
    // separator style.
    const QString versionFile = property.value("versionInfoFilePath").toString().replace('\\', '/');
    const QJsonObject versionInfo = readVersionInfo(versionFile);

    // The application name for this settings lookup is the product model from the version file, so
    // the install path found depends on that file having been read.
    QSettings install(
        QSettings::NativeFormat, QSettings::SystemScope, "Pendra", versionInfo.value("productmodel").toString());
    const QString installFolder = install.value("InstallPath").toString();
    // A trailing slash is added so that callers can append file names directly; an empty folder
    // stays empty instead of becoming "/".
    m_installPath = installFolder.isEmpty() ? QString() : installFolder + '/';
    m_service = std::make_unique<UpdateServiceControl>(
        TavoPaths::programDataRoot(), m_installPath, QCoreApplication::applicationFilePath());

    // Runs only after m_autoUpdate and m_installPath are set, because it publishes both.
    publishProperties(property, versionInfo, newUpdate);

    // Parented to the application so it outlives this object while installed. It must exist before
    // setLanguage, which calls load() on it.
    m_translator = new QTranslator(app);
    setLanguage(property.value("language").toString());
    m_networkManager = new KsNetWorkManager(this);
}

ApplicationConfig::~ApplicationConfig() = default;

// Worked values: 3840 gives 2.0, 1920 gives 1.0, and both 1024 and 0 give 0.8.
double ApplicationConfig::scaleFactorForWidth(int width)
{
    if (width >= 3840)
        return 2.0;
    if (width > 1024)
        return 1.0;
    return 0.8;
}

void ApplicationConfig::publishProperties(const QJsonObject &property, const QJsonObject &versionInfo, bool newUpdate)
{
    // These properties are what other parts read through qApp->property, for example "style" and
    // the colour keys in the update dialog.
    m_app->setProperty("newupdate", newUpdate);
    m_app->setProperty("autoupdate", m_autoUpdate);
    m_app->setProperty("installpath", m_installPath);
    m_app->setProperty("apppath", property.value("apppath").toString());
    m_app->setProperty("regeditversion", property.value("regeditversion").toString());
    m_app->setProperty("projectName", versionInfo.value("projectName").toString());
    m_app->setProperty("productmodel", versionInfo.value("productmodel").toString());
    m_app->setProperty("iconpath", versionInfo.value("icoPath").toString());
    m_app->setProperty("updatedDate", versionInfo.value("updatedDate").toString());
    m_app->setProperty("buildversion", versionInfo.value("buildversion").toString());
    m_app->setProperty("host", versionInfo.value("host").toString());
    m_app->setProperty("style", property.value("style").toString());
    // The six colour keys are copied under the same names, as strings.
    for (const char *key :
        { "defaultColor", "hoverColor", "disableColor", "btnDefaultColor", "btnHoverColor", "btnDisableColor" })
        m_app->setProperty(key, property.value(key).toString());
    // Two keys are renamed on the way: "backPicPath" is published as "backPicAddr", and above,
    // "icoPath" as "iconpath".
    m_app->setProperty("backPicAddr", property.value("backPicPath").toString());
    m_app->setProperty("colorType", property.value("colorType").toString());
    m_app->setProperty("language", property.value("language").toString());
    m_app->setProperty("showpos", property.value("showpos").toInt(0));

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the width counts as 0, which gives the smallest factor, 0.8.
    m_ScaleFactor = scaleFactorForWidth(screen ? int(screen->availableGeometry().width()) : 0);
    m_app->setProperty("scalefactor", m_ScaleFactor);
    qDebug() << "m_ScaleFactor:" << m_ScaleFactor;
}

bool ApplicationConfig::checkNewUpdateExit() const
{
    // True only for the new update type when the autoupdate flag is false.
    return m_app->property("newupdate").toBool() && !m_autoUpdate;
}

void ApplicationConfig::setLanguage(const QString &language)
{
    // Chinese is the fallback for any other or empty language. Matching ignores case, so "EN_us"
    // selects English.
    QString file = ":/translations/TavoSoftwareUpdate_zh_CN.qm";
    if (language.compare("en_US", Qt::CaseInsensitive) == 0)
        file = ":/translations/TavoSoftwareUpdate_en_US.qm";
    else if (language.compare("mn", Qt::CaseInsensitive) == 0)
        file = ":/translations/TavoSoftwareUpdate_mn.qm";
    // If the file fails to load, no translator is installed by this call.
    if (m_translator->load(file))
        QCoreApplication::installTranslator(m_translator);
}

bool ApplicationConfig::checkUpdateType(const QString &appDir)
{
    QSettings deskova(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Deskova");
    const QString startShellPath = deskova.value("StartShellPath").toString();
    qDebug() << "ApplicationConfig::checkUpdateType"
             << "check Deskova install:" << startShellPath;
    // Short-circuits in order: the board check, which loads the board-information library, runs
    // only when StartShellPath is set, and the user setting is read last. A true whitelist value
    // makes the result false.
    return !startShellPath.isEmpty() && checkRuninTavoScreen(appDir) && !isOnProtectionList();
}

bool ApplicationConfig::checkRuninTavoScreen(const QString &appDir)
{
    KsBoardInfoLoader loader(appDir);
    const bool board = loader.isInteractiveBoard() || loader.isInteractiveBoard();
    // Touch metrics are read only when no board was detected; a detected board passes
    // default-constructed metrics.
    const bool result = BoardDecision::decide(board, board ? TouchMetrics() : TouchMetrics::read());
    qDebug() << "ApplicationConfig::checkRuninTavoScreen" << result;
    return result;
}

bool ApplicationConfig::isOnProtectionList()
{
    QSettings user(QSettings::NativeFormat, QSettings::UserScope, "Tavoworks", "Movrex");
    // The key defaults to false when absent, so a machine without this user setting is not treated
    // as whitelisted.
    return user.value("Appconfig/systemProtectionWhitelist", false).toBool();
}

QJsonObject ApplicationConfig::readVersionInfo(const QString &path)
{
    // An empty path or a path that is not a regular file gives an empty object, so every published
    // version property becomes an empty string.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QJsonObject();
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.beginGroup("versionInformation");
    QJsonObject info;
    info.insert("projectName", ini.value("projectName").toString());
    info.insert("productmodel", ini.value("productmodel").toString());
    info.insert("icoPath", ini.value("icoPath").toString());
    // Two ini keys are renamed here: "version" becomes "buildversion" and "updateHost" becomes
    // "host", which are the names publishProperties reads.
    info.insert("buildversion", ini.value("version").toString());
    info.insert("updatedDate", ini.value("updatedDate").toString());
    info.insert("host", ini.value("updateHost").toString());
    return info;
}

void ApplicationConfig::sltMessageReceived(const QString &message)
{
    QJsonObject command = UpdaterCommand::parseCommand(message, true);
    // The scenario is overwritten whatever the message carried, and the command is kept in
    // m_command before it is dispatched.
    command.insert("scenario", "ID_SCENARIO_UNKNOW");
    m_command = command;
    // With no scenario manager the command is only stored, not dispatched.
    if (IKsScenarioManager *manager = m_scenarioApplication->getScenarioManager())
        manager->dispatchParam(command);
}

void ApplicationConfig::sltStartServer() { }
