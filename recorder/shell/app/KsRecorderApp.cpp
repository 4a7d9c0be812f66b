#include "KsRecorderApp.h"

#include "IKsClound.h"
#include "ITavoZebEdit.h"
#include "KsAVPlayWidget.h"
#include "KsFileListWidget.h"
#include "KsInstanceMessage.h"
#include "KsRecorderStartup.h"
#include "KsUpdaterLaunch.h"
#include "KsZebMainUIController.h"
#include "KsZebUploadWidget.h"
#include "QtSingleApplication.h"
#include "SystemSettingsPath.h"
#include "TavoTerminationSignals.h"

#include <QDebug>
#include <QJsonObject>
#include <QVariant>

#include <limits>
#include <optional>

namespace {

KsZebMainUIController *controllerOf(const QCoreApplication &app)
{
    return app.property("MainCtrl").value<KsZebMainUIController *>();
}

void handleInstanceMessage(const QtSingleApplication &app, const QString &text)
{
    KsInstanceMessage::handle(text, [&app]() -> std::optional<KsInstanceMessage::Target> {
        KsZebMainUIController *controller = controllerOf(app);
        if (!controller)
            return std::nullopt;
        KsInstanceMessage::Target target;
        target.restoreWindows = [controller]() { controller->onRestoreWindow(); };
        target.openFile = [controller](const QString &path) { controller->openFile(path); };
        return target;
    });
}

} // namespace

int ksRecorderMain(int argc, char **argv)
{
    KsRecorderStartup::setMessagePattern();
    // Before anything reads a machine-wide setting (the cloud keys among them).
    applySystemSettingsPath();
    QtSingleApplication app(KsRecorderStartup::kApplicationId, argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // No polling of the network bearers. Qt starts its poll timer with this value as the
    // interval and refuses a negative one with a warning at every start; the longest interval
    // a timer takes never fires within a session.
    qputenv("QT_BEARER_POLL_TIMEOUT", QByteArray::number(std::numeric_limits<int>::max()));

    const QJsonObject message = KsInstanceMessage::build(app.arguments());
    QObject::connect(&app, &QtSingleApplication::messageReceived, &app,
        [&app](const QString &text) { handleInstanceMessage(app, text); });
    if (KsRecorderStartup::forwardToRunningInstance(app, message))
        return 0;

    // From here a log-out or `kill` ends the program through its event loop, so a running
    // recording is finished first.
    TavoTerminationSignals terminationSignals;

    KsRecorderStartup startup;
    startup.configure(app);

    // The media list's player window and share dialog come from their own folders.
    KsFileListWidget::setPlayerFactory(&KsAVPlayWidget::createForFileList);
    KsFileListWidget::setUploadDialogFactory(&KsZebUploadWidget::createForFileList);

    qRegisterMetaType<KsZebMainUIController *>();
    const double scale = app.property("scalefactor").toDouble();
    KsZebMainUIController controller(scale, nullptr);
    app.setProperty("MainCtrl", QVariant::fromValue(&controller));
    app.setProperty("canOpenKSWK", true);
    QObject::connect(&terminationSignals, &TavoTerminationSignals::sigTerminationRequested, &controller,
        &KsZebMainUIController::onTerminationRequested);
    qDebug() << "argc argv:" << argc << app.arguments();

    const QString project = KsInstanceMessage::projectFileOf(message);
    if (!project.isEmpty())
        controller.openFile(project);
    controller.placeMainWidget(project.isEmpty());
    controller.tellInterruptedRecordings();

    startUpdater(false);
    IKsClound::getInstance()->addUserActionByQueue(QStringLiteral("app_launch"), QJsonObject());

    const int code = app.exec();
    qDebug() << "app exit code:" << code;
    if (ITavoZebEdit *editor = ITavoZebEdit::getInstance())
        editor->unInit();
    // The controller must not be found by a late message while it goes away.
    app.setProperty("MainCtrl", QVariant());
    return code;
}
