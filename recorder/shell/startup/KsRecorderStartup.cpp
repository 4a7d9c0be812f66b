/*
 * Prepares the application object after the single-instance check. When another instance already
 * runs, main only forwards its JSON message to it. Otherwise configure() reads the log switch from
 * version.ini and publishes dynamic properties on the application: guide visibility, board mode,
 * data folder, a persistent identifier and the scale factor. It then installs the translation and
 * sets the font. The translator is a member, so translations last only as long as this object.
 */
#include "KsRecorderStartup.h"

#include "KsFileLog.h"
#include "KsInstanceMessage.h"
#include "KsRunScreen.h"
#include "QtSingleApplication.h"
#include "TavoPaths.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QUuid>

const char *const KsRecorderStartup::kApplicationId = "TavoZeb";

void KsRecorderStartup::setMessagePattern()
{
    qSetMessagePattern(QString::fromLatin1(KsFileLog::kMessagePattern));
}

bool KsRecorderStartup::forwardToRunningInstance(QtSingleApplication &app, const QJsonObject &message)
{
    // Only a process that is not the instance sends anything; false tells main to go on as the
    // instance itself.
    if (!app.isRunning())
        return false;
    qDebug() << "app send msg.";
    // A failed or unanswered send is only logged and true still comes back, so this process ends
    // either way.
    if (!app.sendMessage(KsInstanceMessage::encode(message), 5000))
        qWarning() << "KsRecorderStartup::forwardToRunningInstance"
                   << "the running instance did not answer";
    return true;
}

bool KsRecorderStartup::applyLogSettings(const QString &versionIniPath)
{
    QSettings version(versionIniPath, QSettings::IniFormat);
    // Only the integer 1 switches the file log on: "1" gives true, while "2", "yes" or a missing
    // key (default 0) give false.
    const bool needLog = version.value("Log/NeedLog", 0).toInt() == 1;
    const QString path = version.value("Log/Path").toString();
    // An empty Path would put the files at the file-system root.
    if (!path.isEmpty())
        KsFileLog::setLogFolder(path);
    // The folder is set before the handler goes in, so no message reaches the handler ahead of the
    // folder choice.
    if (needLog)
        qInstallMessageHandler(fileMessageHandler);
    return needLog;
}

bool KsRecorderStartup::guideVisible(const QString &value)
{
    // Case matters: "true" and a missing key (read as "") give true, while "True" and "false" give
    // false.
    return value.isEmpty() || value == QLatin1String("true");
}

void KsRecorderStartup::publishSettingsProperties(QObject *app, const QString &settingsIniPath)
{
    QSettings settings(settingsIniPath, QSettings::IniFormat);
    // settings.ini is decoded as GBK, while config.ini below is read as UTF-8.
    settings.setIniCodec("GBK");
    settings.beginGroup("Setting");
    app->setProperty("ID_RECT_GUIDE_VISIBLE", guideVisible(settings.value("RectGuideVisible", "").toString()));
    app->setProperty("ID_EDIT_GUIDE_VISIBLE", guideVisible(settings.value("EditGuideVisible", "").toString()));
    settings.endGroup();
    app->setProperty("ID_USER_LOGIN", false);
}

QString KsRecorderStartup::readOrCreateUuid(const QString &dataPath)
{
    QSettings config(dataPath + "/Data/config.ini", QSettings::IniFormat);
    config.setIniCodec("UTF-8");
    const QVariant stored = config.value("Config/UUID");
    // Any stored value, even an empty one, is returned unchanged; only a missing key creates a new
    // identifier.
    if (stored.isValid())
        return stored.toString();
    // toString() gives the 38-character braced form with four hyphens; removing the braces and
    // hyphens leaves 32 hex digits.
    const QString uuid = QUuid::createUuid().toString().remove(QRegularExpression("[{}-]"));
    config.setValue("Config/UUID", uuid);
    // sync() writes at once so that status() can report a failure; the new identifier is returned
    // anyway.
    config.sync();
    if (config.status() != QSettings::NoError)
        qWarning() << "KsRecorderStartup::readOrCreateUuid"
                   << "cannot write" << config.fileName();
    return uuid;
}

double KsRecorderStartup::scaleFactorForWidth(int width)
{
    // Worked widths: 3840 gives 2.0, 1920 gives 1.0, and both 1024 and the 0 passed when there is
    // no screen give 0.8.
    if (width >= 3840)
        return 2.0;
    if (width >= 1025)
        return 1.0;
    return 0.8;
}

bool KsRecorderStartup::installTranslation(QCoreApplication &app)
{
    const bool loaded = m_translator.load(":/TavoZeb_zh_CN.qm");
    if (loaded)
        QCoreApplication::installTranslator(&m_translator);
    else
        qWarning() << "KsRecorderStartup::installTranslation"
                   << "no :/TavoZeb_zh_CN.qm; keys stay visible";
    // tr() runs after installation so the name comes out translated; without the file it stays
    // ID_TAVO_ZEB.
    app.setApplicationName(QObject::tr("ID_TAVO_ZEB"));
    return loaded;
}

void KsRecorderStartup::configure(QApplication &app)
{
    applyLogSettings(TavoPaths::programDir() + "/version.ini");

    publishSettingsProperties(&app, TavoPaths::settingsFile());
    app.setProperty("ID_IS_RUNSCREEN", KsRunScreen::isRunScreen());

    const QString dataPath = TavoPaths::recorderDataDir();
    app.setProperty("data_path", dataPath);
    app.setProperty("app_uuid", readOrCreateUuid(dataPath));

    installTranslation(app);

    // Starting from the current application font keeps its size and style; only the family
    // changes.
    QFont font = QApplication::font();
    font.setFamily("Microsoft YaHei");
    QApplication::setFont(font);

    const QScreen *screen = QGuiApplication::primaryScreen();
    app.setProperty("scalefactor", scaleFactorForWidth(screen ? screen->geometry().width() : 0));
}
