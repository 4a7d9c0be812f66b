#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// One TavoUSBShared for a test: its own runtime folder (also this test process's, so proxies
// made afterwards find it), its own virtual camera set file and log folder.
class ServiceRunner
{
public:
    ServiceRunner();
    ~ServiceRunner();

    // Replaces the virtual camera set at once (written beside it, then renamed over it).
    void writeCameras(const QByteArray &json);
    // Cameras by id with one 1920x1080 YUY2 mode each ("stalled-" ids stall).
    void plug(const QStringList &ids);

    // Starts an instance and waits until it serves (or has ended); false when it does not serve.
    bool start(int tickMs = 300);
    // Another instance on the same folders; not waited for.
    std::unique_ptr<QProcess> startAnother(int tickMs = 300);
    QProcess &process() { return *m_process; }
    // The exit code once the instance has ended by itself, -1 when it is still running after
    // timeoutMs (a guard against hanging).
    int waitForExit(int timeoutMs);
    bool serving() const;

    // A client process that opens hardwareId and waits; its output line is read into *line.
    std::unique_ptr<QProcess> startClient(const QString &hardwareId, QString *line, bool closeAgain = false);

    QString logText() const;
    QString runtimeDir() const { return m_dir.path() + QStringLiteral("/run"); }
    QString cameraFile() const { return m_dir.path() + QStringLiteral("/cameras.json"); }
    QString logDir() const { return m_dir.path() + QStringLiteral("/log"); }
    static QString programPath();
    QProcessEnvironment environment(int tickMs) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRuntime;
    std::unique_ptr<QProcess> m_process;
};
