#include "NetWorkMonitorThreadByPing.h"

#include "KsNetcoreSettings.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Four echo requests, each waiting at most 2 s for its reply: ping ends on its own.
const char *const kPingArguments[] = { "-c", "4", "-W", "2", "--" };
// The wait is cut into slices only so that a monitor going away can end the child early;
// waitForFinished returns as soon as the child ends, so this adds no latency.
const int kWaitSliceMs = 100;
// How long an ended child may take to be reaped.
const int kReapMs = 3000;

void endChild(QProcess &process)
{
    process.kill();
    if (!process.waitForFinished(kReapMs))
        qDebug() << "NetWorkMonitorThreadByPing::checkByPing"
                 << "child" << process.processId() << "not reaped";
}

} // namespace

NetWorkMonitorThreadByPing::NetWorkMonitorThreadByPing(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("netcore-ping"));
}

bool NetWorkMonitorThreadByPing::isOnlineOutput(const QString &output)
{
    if (!output.contains(QLatin1String("ttl="), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression received(QStringLiteral("(\\d+)\\s+(?:packets\\s+)?received"));
    const QRegularExpressionMatch match = received.match(output);
    return !match.hasMatch() || match.captured(1).toInt() > 0;
}

bool NetWorkMonitorThreadByPing::checkByPing()
{
    const QString host = KsNetcoreSettings::probeHost();
    if (!KsNetcoreSettings::isValidProbeHost(host)) {
        qDebug() << "NetWorkMonitorThreadByPing::checkByPing"
                 << "refused probe host" << host;
        return false;
    }
    QStringList arguments;
    for (const char *argument : kPingArguments)
        arguments << QLatin1String(argument);
    arguments << host;

    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(KsNetcoreSettings::pingProgram(), arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        qDebug() << "NetWorkMonitorThreadByPing::checkByPing" << process.errorString();
        return false;
    }
    QDeadlineTimer deadline(KsNetcoreSettings::pingWaitMs());
    QThread *self = QThread::currentThread();
    while (!process.waitForFinished(int(std::min<qint64>(kWaitSliceMs, deadline.remainingTime())))) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired() || self->isInterruptionRequested()) {
            qDebug() << "NetWorkMonitorThreadByPing::checkByPing"
                     << "no answer in time, ending the child";
            endChild(process);
            return false;
        }
    }
    return isOnlineOutput(QString::fromLocal8Bit(process.readAllStandardOutput()));
}

void NetWorkMonitorThreadByPing::run()
{
    const bool result = checkByPing();
    emit resultReady(result, m_label);
    emit networkstate(result);
}
