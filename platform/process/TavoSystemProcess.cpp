/*
 * Carries out TavoProcess on the real machine through Qt: detached starts with QProcess, URLs with
 * QDesktopServices, the file manager over D-Bus, and process lookup by reading /proc.
 */
#include "TavoSystemProcess.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

bool TavoSystemProcess::startDetached(const QString &program, const QStringList &args, const QString &workingDir)
{
    const bool ok = QProcess::startDetached(program, args, workingDir);
    if (!ok)
        qWarning() << "TavoSystemProcess::startDetached"
                   << "cannot start" << program;
    return ok;
}

bool TavoSystemProcess::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool TavoSystemProcess::showInFileManager(const QString &filePath)
{
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // The file-manager service is used only when the session bus has it registered; otherwise, or
    // when the call fails, the folder is opened instead.
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URIs and a startup id, left empty here.
        call << QStringList { QUrl::fromLocalFile(absolute).toString() } << QString();
        // Blocks at most 5000 ms for the reply; an error reply or a time-out falls through to
        // xdg-open.
        if (bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // Opens the containing folder, so the file itself is not selected.
    return startDetached(QStringLiteral("xdg-open"), { QFileInfo(absolute).absolutePath() }, QString());
}

QList<qint64> TavoSystemProcess::findProcesses(const QString &name)
{
    return findProcessesIn(QStringLiteral("/proc"), name);
}

QList<qint64> TavoSystemProcess::findProcessesIn(const QString &procRoot, const QString &name)
{
    QList<qint64> ids;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile comm(procRoot + QLatin1Char('/') + entry + QStringLiteral("/comm"));
        // comm ends with a newline, removed by trimmed(); an entry that cannot be read, as for a
        // process that just exited, is skipped. No owner is checked, so processes of every user
        // can match.
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            ids.append(pid);
    }
    return ids;
}
