/*
 * Runs the service program under test inside a private temporary folder and gives tests ways to
 * feed it cameras and reach it. The constructor creates the runtime and log folders, writes an
 * empty camera set and points this process's XDG_RUNTIME_DIR at the runtime folder; the destructor
 * kills an instance still running and restores the old value. writeCameras and plug replace the
 * set file the child reads through TAVO_VIRTUAL_CAMERA_SET, environment builds the child's
 * variables, and start launches an instance and polls its socket until it accepts connections.
 * m_process holds the instance from the last start, so process and waitForExit need start to have
 * been called first.
 */
#include "ServiceRunner.h"

#include "UnixSocket.h"
#include "UsbSharedWire.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <unistd.h>

namespace {

// Guards against a hung start, not a measure of speed.
constexpr int kStartGuardMs = 20000;

} // namespace

ServiceRunner::ServiceRunner()
    : m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
{
    QDir().mkpath(runtimeDir());
    // Only the owner may read, write or enter the runtime folder.
    QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(logDir());
    // This process uses the same runtime folder, so proxies and raw calls made by a test reach the
    // instance's socket.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    // An instance started without plug sees an empty camera list.
    writeCameras("{\"cameras\":[]}");
}

ServiceRunner::~ServiceRunner()
{
    // m_process is null when start was never called.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Tests that leave it running end it; its cameras die with it.
        m_process->kill();
        // Waiting reaps the killed child before the environment is restored.
        m_process->waitForFinished(10000);
    }
    qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
}

QString ServiceRunner::programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/TavoUSBShared");
}

void ServiceRunner::writeCameras(const QByteArray &json)
{
    // The new content goes to a sibling ".next" file and is renamed over the set file, so a reader
    // sees either the old set or the complete new one, never a partly written file.
    const QString next = cameraFile() + QStringLiteral(".next");
    QFile f(next);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(json);
        f.close();
    }
    ::rename(QFile::encodeName(next).constData(), QFile::encodeName(cameraFile()).constData());
}

void ServiceRunner::plug(const QStringList &ids)
{
    QByteArray list;
    for (const QString &id : ids) {
        // Only ids beginning with "stalled" get "stalled":true; for example
        // plug({"a","stalled-s"}) gives an entry for "a" with false and one for "stalled-s" with
        // true.
        const QByteArray stalled = id.startsWith(QLatin1String("stalled")) ? "true" : "false";
        // The comma goes only before the second and later entries; each camera's name equals its
        // id and it has the single 1920x1080 YUY2 mode at 30/1.
        list += QByteArray(list.isEmpty() ? "" : ",") + "{\"id\":\"" + id.toUtf8() + "\",\"name\":\"" + id.toUtf8()
            + "\",\"stalled\":" + stalled
            + ",\"modes\":[{\"width\":1920,\"height\":1080,\"format\":\"YUY2\",\"rate\":\"30/1\"}]}";
    }
    // An empty id list writes {"cameras":[]}, the same set the constructor writes.
    writeCameras("{\"cameras\":[" + list + "]}");
}

QProcessEnvironment ServiceRunner::environment(int tickMs) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("TAVO_VIRTUAL_CAMERA_SET"), cameraFile());
    // A TAVO_VIRTUAL_CAMERA in the test's own environment is not passed on to the child.
    env.remove(QStringLiteral("TAVO_VIRTUAL_CAMERA"));
    env.insert(QStringLiteral("TAVO_USBSHARED_TICK_MS"), QString::number(tickMs));
    // The log configuration reads this variable as ${log_root_dir}, as
    // ACopyOfTheProgramLogsWithItsOwnConfiguration shows.
    env.insert(QStringLiteral("log_root_dir"), logDir());
    env.insert(QStringLiteral("TAVO_PROGRAMDATA"), m_dir.path() + QStringLiteral("/programdata"));
    // Debian's log4cxx deletes its rolling appender's policy through a base of another size
    // at exit; in sanitizer builds that library fault would end every run with a report.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    // An existing value is kept and extended with a colon: "detect_leaks=0" becomes
    // "detect_leaks=0:new_delete_type_mismatch=0"; with none set, the option stands alone.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
        asan + QLatin1String(asan.isEmpty() ? "" : ":") + QStringLiteral("new_delete_type_mismatch=0"));
    return env;
}

bool ServiceRunner::serving() const
{
    // A connection within 1000 ms means the instance is listening; the descriptor is closed at
    // once because the connection is only a probe.
    const int fd = UnixSocket::connectTo(UsbSharedWire::socketPath(), 1000);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool ServiceRunner::start(int tickMs)
{
    // Replaces the QProcess of any earlier start, so process() and waitForExit follow the newest
    // instance.
    m_process = startAnother(tickMs);
    if (!m_process->waitForStarted(kStartGuardMs))
        return false;
    // A second guard starts after the launch, so launching and reaching a serving state may each
    // take up to kStartGuardMs.
    QDeadlineTimer guard(kStartGuardMs);
    while (!serving()) {
        // A child that has already exited, such as one that failed with an exit code, ends the
        // wait at once instead of after the full guard.
        if (guard.hasExpired() || m_process->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(5);
    }
    return true;
}

std::unique_ptr<QProcess> ServiceRunner::startAnother(int tickMs)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment(tickMs));
    // Forwarded channels put the child's output into the test's own output; the caller owns the
    // returned process and must wait for it itself.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(programPath(), QStringList());
    return process;
}

int ServiceRunner::waitForExit(int timeoutMs)
{
    // Returns -1 when the instance is still running after timeoutMs, -2 when it did not exit
    // normally (for example when killed), otherwise its exit code.
    if (!m_process->waitForFinished(timeoutMs))
        return -1;
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -2;
}

std::unique_ptr<QProcess> ServiceRunner::startClient(const QString &hardwareId, QString *line, bool closeAgain)
{
    auto client = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the runtime folder is overridden, so the client reaches the same socket as the
    // instance.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    client->setProcessEnvironment(env);
    client->start(QCoreApplication::applicationDirPath() + QStringLiteral("/usbshared_test_client"),
        closeAgain ? QStringList { hardwareId, QStringLiteral("close") } : QStringList { hardwareId });
    // Only the first output line is read, with its line end trimmed; when the client does not
    // start or print within the guard, *line keeps its old value.
    if (client->waitForStarted(kStartGuardMs) && client->waitForReadyRead(kStartGuardMs))
        *line = QString::fromUtf8(client->readLine()).trimmed();
    return client;
}

QString ServiceRunner::logText() const
{
    QFile f(logDir() + QStringLiteral("/TavoUSBShared.log"));
    // An empty string when the log file does not exist yet or cannot be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
