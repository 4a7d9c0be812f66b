#pragma once

#include "FakeCloudServer.h"
#include "KsClound.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// One panel per test over the real network centre: a work folder with "version.ini" naming the
// fake cloud, the request plug-in and the test store; private home, XDG and runtime folders;
// scripted connectivity (online unless a test says otherwise) and a 20 ms estimate tick.
class PanelFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The panel after init (once per test).
    KsClound *initPanel();
    // The test store's object, through the network centre.
    QObject *store();
    QStringList storeCalls();
    // Logs the scripted user in through showLogin; true once the avatar arrived.
    bool logIn();

    // Answers the next tip dialog by pressing the button with that text (the key: no translator).
    void answerNextDialog(const QString &buttonText);
    // The texts of the tip dialogs answered so far.
    QStringList answeredTips() const { return m_tips; }

    QString url(const std::string &path) const;
    // The recorded requests to that path (and method, unless empty); waits for count of them.
    std::vector<fakecloud::RecordedRequest> requestsTo(const std::string &method, const std::string &path) const;
    bool waitForRequestsTo(const std::string &method, const std::string &path, std::size_t count = 1) const;
    QString writeFile(const QString &name, qint64 size);
    static bool waitFor(QSignalSpy &spy, int count, int limitMs = 15000);
    static QByteArray sha256Hex(const QString &path);
    static QByteArray pngBytes();

    static std::atomic<int> s_connectivity;

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QTemporaryDir m_work;
    QTemporaryDir m_systemScope;
    std::unique_ptr<ScopedEnv> m_envHome, m_envRuntime, m_envData, m_envConfig, m_envCache;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::unique_ptr<KsClound> m_panel;
    QStringList m_tips;
    // Parent of what waits on the panel for this test only; last, so it ends first.
    QObject m_testScope;
};
