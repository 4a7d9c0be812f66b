#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

// The real mode of the fake service: one download at a time on a worker thread (libcurl,
// certificates checked, $TAVO_CA_FILE as the trusted authorities when set), then the digest
// check, the package run and the "V<version>" group in the machine-wide settings.
class FakeUpdarroInstaller : public QObject
{
    Q_OBJECT
public:
    explicit FakeUpdarroInstaller(const QJsonObject &script, QObject *parent = nullptr);
    ~FakeUpdarroInstaller() override;

    void start(const QJsonObject &property);
    void stop(const QString &appName);

signals:
    // An event for the line: progress, download finished, install finished.
    void event(QJsonObject event);

private:
    void run(QJsonObject property, QString target);
    void finishDownload(const QJsonObject &property, const QString &target, bool downloaded);
    void install(const QJsonObject &property, const QString &target);
    void joinWorker();
    void postEvent(const QJsonObject &event);

    QJsonObject m_script;
    QTemporaryDir m_dir;
    std::thread m_worker;
    std::atomic<bool> m_stop { false };
    QString m_current;
    int m_count = 0;
};
