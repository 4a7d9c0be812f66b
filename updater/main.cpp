/*
 * Starts the updater. It installs a crash dump writer, applies the system settings path and any
 * test wait bounds, then builds a single-instance application keyed by the application name taken
 * from the first argument. A second instance only forwards its argument to the running one and
 * exits. The first instance builds an ApplicationConfig, which can end the run early (new-update
 * exit, or no server). Otherwise it routes forwarded messages to the config, hands the parsed
 * command and the network manager to a KsScenarioManager, and enters the event loop.
 */
#include "ApplicationConfig.h"
#include "CrashDump.h"
#include "IKsScenarioManager.h"
#include "KsScenarioManager.h"
#include "KsScenarioSingleApp.h"
#include "KsToolTipHelp.h"
#include "KsUpdateMainPage.h"
#include "SystemSettingsPath.h"
#include "TavoPaths.h"
#include "UpdaterCommand.h"
#include "UpdaterLog.h"
#include "UpdaterResources.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

namespace {

// The dump lands beside the other programs' data; the folder is not made for it.
void installCrashDump()
{
    CrashDump::Options options;
    options.folder = TavoPaths::programDataRoot() + "/Pendra";
    options.fileNameRule = "%Y.%m.%d.%H.%M.%S.coreP.dmp";
    options.createFolder = false;
    CrashDump::install(options);
}

// $TAVO_UPDATER_WAIT_MS ("direct,check,transfer" milliseconds) shortens the update window's
// waits for the service, so that tests of the program need not sit out the real bounds.
void applyWaitBounds()
{
    // An unset variable gives an empty string, which splits into one part, so the count check
    // rejects it. "200,300,400" gives three parts; "200,300" keeps the defaults.
    const QStringList parts = QString::fromLocal8Bit(qgetenv("TAVO_UPDATER_WAIT_MS")).split(',');
    if (parts.size() != 3)
        return;
    KsUpdateMainPage::WaitBounds bounds;
    // Pointers in the order of the variable's parts let one loop parse all three fields.
    int *fields[] = { &bounds.directCheckMs, &bounds.serviceCheckMs, &bounds.transferMs };
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = parts[i].trimmed().toInt(&ok);
        // Any unparsable or non-positive part abandons all three, so the bounds are applied
        // together or not at all. With "200,x,400", the 200 already stored in the local copy is
        // thrown away.
        if (!ok || value <= 0)
            return;
        *fields[i] = value;
    }
    KsUpdateMainPage::setWaitBounds(bounds);
}

// The user clicked for an update: say why nothing follows, until the tip has faded.
void showServiceMissingTip(QCoreApplication &app)
{
    KsToolTipHelp *tip = KsToolTipHelp::instance();
    tip->showTip(QObject::tr("ID_UPDATE_SERVICE_MISSING"));
    // The timer lives on this function's stack, so polling stops when the function returns after
    // exec().
    QTimer poll;
    // Every 100 ms checks the tip. Once it is hidden, the event loop quits and main goes on to
    // return 0.
    QObject::connect(&poll, &QTimer::timeout, &app, [tip] {
        if (!tip->isVisible())
            QCoreApplication::quit();
    });
    poll.start(100);
    // Runs the event loop only to keep the tip on screen, and returns when quit() is called.
    app.exec();
    qDebug() << "main: the user was told that the update service is missing";
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt requires this attribute to be set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    installCrashDump();
    applySystemSettingsPath();
    applyWaitBounds();

    KsScenarioSingleApp app("TavoSoftwareUpdate", argc, argv);
    initUpdaterResources();
    // Messages go to the updater log only when needLog() returns exactly 1.
    if (UpdaterLog::needLog() == 1)
        qInstallMessageHandler(UpdaterLog::messageHandler);

    const QString argument = UpdaterCommand::firstArgument(app.arguments());
    // The instance id includes the application name from the argument, so the isRunning() check
    // below is made per application name, not for the updater as a whole.
    app.setInstanceId(UpdaterCommand::appNameFromArgument(argument) + "Update");
    if (app.isRunning()) {
        // The second instance hands its argument to the running one, passing 5000 as the send
        // bound, and exits with 0.
        app.sendMessage(argument, 5000);
        return 0;
    }

    ApplicationConfig config(&app, argument);
    if (config.checkNewUpdateExit()) {
        qDebug() << "newupdate type & default update: app exit";
        return 0;
    }
    // A failed server start always ends with 0. Only a missing service is reported, and only a run
    // started by the user gets the tip.
    if (!config.initServer()) {
        if (!config.serviceMissing()) {
            qDebug() << "main updateServer app exit";
            return 0;
        }
        qWarning() << "main: the local update service is not installed and cannot be installed"
                   << "(no installer beside the updater, or its installation failed): no update check";
        if (config.startedByUser())
            showServiceMissingTip(app);
        return 0;
    }

    // Connected before exec so that arguments forwarded by later instances reach the config.
    QObject::connect(&app, &KsScenarioSingleApp::messageReceived, &config, &ApplicationConfig::sltMessageReceived);
    config.setCommand(UpdaterCommand::parseArguments(app.arguments()));
    KsScenarioManager manager;
    // The manager is registered with the app and given the config's network manager and command
    // before the event loop starts.
    app.setScenarioManager(&manager);
    manager.setApplication(config.getNetWorkManager());
    manager.setParam(config.command());
    qDebug() << "main ScenarioApp.exec()";
    return app.exec();
}
