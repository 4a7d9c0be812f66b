#pragma once

#include "FakeCloudServer.h"
#include "IKsCloudbase.h"

#include <QPluginLoader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test: a fake cloud on 127.0.0.1 that checks signatures with the test's keys, the same keys
// as machine-wide settings for the client, a "workDir" whose "version.ini" names the server, and
// a fresh facade from the plug-in (deleted afterwards, so the next test gets a new one).
class CloudbaseFixture : public ::testing::Test
{
protected:
    static const char *const kCommonKey;
    static const char *const kPhpKey;
    static const char *const kOylaKey;
    static const char *const kOylaSecret;
    static const char *const kAppName;
    static const char *const kAppKey;

    void SetUp() override;
    void TearDown() override;

    QString pluginPath() const;
    // "version.ini" under the workDir; hosts: main at "/", statistics at "/rest/", sister brand at "/oyla/".
    void writeVersionIni(const QByteArray &extra = QByteArray());
    QString baseUrl() const { return QString::fromStdString(m_server->baseUrl()); }
    void reply(const char *method, const char *path, int status, const char *body);
    // Puts a link to the curl plug-in in the workDir and makes a new facade, which loads it.
    void reloadFacadeWithCurlgate();
    // Deletes the facade and makes a new one (with new clients).
    void reloadFacade();
    // Makes one request outside the facade and forgets it at the server: a process's first
    // request pays Qt's one-time network set-up (over half a second under the thread sanitizer),
    // which must not count against a short time-out that a case gives a client's first request.
    void warmUpNetwork();
    // The facade's network managers (its clients' current and retired ones).
    int managerCount() const;

    QTemporaryDir m_workDir;
    QTemporaryDir m_systemScope;
    std::unique_ptr<fakecloud::FakeCloudServer> m_server;
    std::unique_ptr<QPluginLoader> m_loader;
    IKsCloudbase *m_cloud = nullptr;
    QObject *m_object = nullptr;
};
