/*
 * Test helpers that drive a sound server through `pactl` child processes: modules loaded for an
 * object's lifetime, per-process unique endpoint names, polling with a deadline, and a private
 * `pulseaudio` process. `ScopedPulseServer` points `PULSE_SERVER` at its own socket, so every
 * later `pactl` call and module goes to that server until it is destroyed.
 */
#include "PulseTestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

QString pactl(const QStringList &arguments, bool *ok)
{
    QProcess p;
    p.start("pactl", arguments);
    // Success needs all three: finishing within 10 s, a normal exit and exit code 0; otherwise the
    // result is an empty string.
    const bool done = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return done ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

ScopedPulseModule::ScopedPulseModule(const QString &module, const QStringList &arguments)
    : m_module(module)
    , m_arguments(arguments)
{
    reload();
}

ScopedPulseModule::~ScopedPulseModule()
{
    unload();
}

void ScopedPulseModule::unload()
{
    // An index of -1 means nothing is loaded; the result of `unload-module` is not checked.
    if (m_index >= 0)
        pactl({ "unload-module", QString::number(m_index) });
    m_index = -1;
}

bool ScopedPulseModule::reload()
{
    unload();
    bool ok = false;
    // `load-module` prints the new module's index; a failed call yields an empty string, `toInt`
    // then fails and `m_index` stays -1.
    const int index = pactl(QStringList { "load-module", m_module } + m_arguments).toInt(&ok);
    m_index = ok ? index : -1;
    return ok;
}

QString uniqueEndpointName(const char *prefix)
{
    static std::atomic<int> counter { 0 };
    // The atomic counter keeps names distinct across threads; for example, the third call with
    // prefix "tavo_vol_a" in process 4242 gives "tavo_vol_a_4242_3".
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(++counter);
}

bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // `done` is tested before each 10 ms sleep, so a condition already true returns at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

ScopedPulseServer::ScopedPulseServer(const QString &sinkName)
    : m_dir(std::make_unique<QTemporaryDir>())
    , m_server(std::make_unique<QProcess>())
    , m_oldServer(qgetenv("PULSE_SERVER"))
    , m_hadServer(qEnvironmentVariableIsSet("PULSE_SERVER"))
{
    const QString runtime = m_dir->filePath("runtime");
    QDir().mkpath(runtime + "/pulse");
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = runtime + "/pulse/native";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("PULSE_RUNTIME_PATH", runtime + "/pulse");
    env.insert("PULSE_STATE_PATH", m_dir->filePath("state"));
    env.remove("PULSE_SERVER");
    m_server->setProcessEnvironment(env);
    m_server->start("pulseaudio",
        { "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
            "--load=module-null-sink sink_name=" + sinkName });
    // If the server never starts, `PULSE_SERVER` is left untouched and `running()` stays false.
    if (!m_server->waitForStarted(10000))
        return;
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    // The server may not accept connections yet, so `pactl info` is retried until it answers.
    m_running = waitUntil([&] {
        bool ok = false;
        pactl({ "info" }, &ok);
        return ok;
    });
}

ScopedPulseServer::~ScopedPulseServer()
{
    // Restores the earlier server setting, or removes it if there was none.
    if (m_hadServer)
        qputenv("PULSE_SERVER", m_oldServer);
    else
        qunsetenv("PULSE_SERVER");
    if (m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished(10000);
    }
}
