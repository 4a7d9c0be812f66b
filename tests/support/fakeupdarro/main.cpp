// The fake update service as a program: the scripted fake on the update service's IPC port.
// The script is named by $TAVO_FAKE_UPDARRO_SCRIPT; every request received is appended as one
// compact JSON line to $TAVO_FAKE_UPDARRO_LOG when set. $TAVO_FAKE_UPDARRO_START_DELAY_MS
// keeps it off the port that long after its start, as a service slow to start on a busy
// machine. Ends on SIGTERM, SIGINT or SIGHUP.
#include "FakeUpdarro.h"
#include "KsIPC.h"
#include "SystemSettingsPath.h"
#include "TavoTerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

int main(int argc, char *argv[])
{
    applySystemSettingsPath();
    QCoreApplication app(argc, argv);
    TavoTerminationSignals termination;
    QObject::connect(
        &termination, &TavoTerminationSignals::sigTerminationRequested, &app, [] { QCoreApplication::exit(0); });

    QThread::msleep(qEnvironmentVariableIntValue("TAVO_FAKE_UPDARRO_START_DELAY_MS"));
    FakeUpdarro fake(FakeUpdarro::scriptFromEnvironment());
    // Its own answers need not come back to it.
    KsIPC ipc(23336, true);
    QObject::connect(&ipc, &KsIPC::sigRecvInfo, &fake, &FakeUpdarro::receiveText);
    QObject::connect(&fake, &FakeUpdarro::sendText, &ipc, [&ipc](const QString &text) { ipc.sentInfo(text); });

    const QString logPath = qEnvironmentVariable("TAVO_FAKE_UPDARRO_LOG");
    QObject::connect(&fake, &FakeUpdarro::requestReceived, &app, [logPath](const QJsonObject &request) {
        QFile log(logPath);
        if (logPath.isEmpty() || !log.open(QIODevice::Append))
            return;
        log.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    });
    return app.exec();
}
