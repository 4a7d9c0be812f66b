#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

// Runs pactl with the arguments; the trimmed standard output. ok tells whether it succeeded.
QString pactl(const QStringList &arguments, bool *ok = nullptr);

// A server module loaded for one test (a private sink or source, so that tests running in
// parallel never disturb the shared defaults), unloaded at the end.
class ScopedPulseModule
{
public:
    ScopedPulseModule(const QString &module, const QStringList &arguments);
    ~ScopedPulseModule();
    ScopedPulseModule(const ScopedPulseModule &) = delete;
    ScopedPulseModule &operator=(const ScopedPulseModule &) = delete;

    bool loaded() const { return m_index >= 0; }
    void unload();
    bool reload();

private:
    QString m_module;
    QStringList m_arguments;
    int m_index = -1;
};

// A name unique to this process and call, for private endpoints.
QString uniqueEndpointName(const char *prefix);

// Polls until done() holds; false when it still does not after limit.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(10));

class QProcess;
class QTemporaryDir;

// A sound server of this test alone with one null sink and no source of its own, made the
// process's server while it lives. Tests run one per process, so nothing else sees it.
class ScopedPulseServer
{
public:
    explicit ScopedPulseServer(const QString &sinkName);
    ~ScopedPulseServer();
    ScopedPulseServer(const ScopedPulseServer &) = delete;
    ScopedPulseServer &operator=(const ScopedPulseServer &) = delete;

    bool running() const { return m_running; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    QByteArray m_oldServer;
    bool m_hadServer;
    bool m_running = false;
};
