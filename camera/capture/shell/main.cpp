// KamvistaShell: the launcher of the camera-sharing service. Starts TavoUSBShared from its own
// folder, detached, and ends; the service keeps to one instance by itself.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    const QString service = folder + QStringLiteral("/TavoUSBShared");
    if (!QFileInfo(service).isExecutable()) {
        QTextStream(stderr) << "KamvistaShell: " << service << " is not there\n";
        return 1;
    }
    if (!QProcess::startDetached(service, QStringList(), folder)) {
        QTextStream(stderr) << "KamvistaShell: " << service << " cannot be started\n";
        return 1;
    }
    return 0;
}
