#pragma once

#include <QString>
#include <QTranslator>

class QApplication;
class QJsonObject;
class QtSingleApplication;
class QCoreApplication;
class QObject;

// The start-up steps between the single-instance check and the controller: log, application
// properties, translation, font and scale factor. One object lives in main until the end (it
// owns the installed translator).
class KsRecorderStartup
{
public:
    static const char *const kApplicationId; // "TavoZeb"

    // Messages not going to the file log get the recorder's pattern.
    static void setMessagePattern();

    // When another instance runs: logs "app send msg.", hands it message (5000 ms) and returns
    // true; main then returns 0 whether or not the message arrived.
    static bool forwardToRunningInstance(QtSingleApplication &app, const QJsonObject &message);

    // Reads version.ini, settings.ini and config.ini, publishes the application properties,
    // installs the translation, sets the font and "scalefactor".
    void configure(QApplication &app);

    // version.ini: Log/NeedLog 1 installs fileMessageHandler; Log/Path (when given) is the
    // log folder. True when the file log was installed.
    static bool applyLogSettings(const QString &versionIniPath);

    // "true" or an empty/missing value gives true; any other text false.
    static bool guideVisible(const QString &value);
    // "ID_RECT_GUIDE_VISIBLE", "ID_EDIT_GUIDE_VISIBLE" from settings.ini (GBK, group "Setting"),
    // "ID_USER_LOGIN" false.
    static void publishSettingsProperties(QObject *app, const QString &settingsIniPath);

    // "Config/UUID" of <dataPath>/Data/config.ini: kept whatever its text when present,
    // otherwise a new 32-digit identifier is written and used.
    static QString readOrCreateUuid(const QString &dataPath);

    // 0.8 up to 1024 pixels, 1.0 up to 3839, 2.0 from 3840.
    static double scaleFactorForWidth(int width);

    // Loads ":/TavoZeb_zh_CN.qm" into the translator and installs it; the application name
    // becomes the translation of "ID_TAVO_ZEB". False when the file is missing.
    bool installTranslation(QCoreApplication &app);

private:
    QTranslator m_translator;
};
