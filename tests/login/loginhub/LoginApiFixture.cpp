/*
 * Prepares each login test: two fake cloud servers that check request signatures against one fixed
 * set of test keys, the same keys written as system-scope settings under a temporary folder, and
 * an application "workDir" property whose version.ini names those servers. SetUp must finish
 * before a test calls makeOperator, since the operator's transports read hosts and keys when they
 * are made. A test can call writeVersionIni again with other hosts, which moves "workDir" to a
 * fresh folder. TearDown stops both servers and clears the property. requestsTo picks a server's
 * recorded requests whose path matches exactly.
 */
#include "LoginApiFixture.h"

#include "FailOnConnectWarnings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

// Each value is written both to the settings and to the fake servers' keys, so a request signed
// from the settings verifies on the servers.
const char *const LoginApiFixture::kCommonKey = "testkey0pc12";
const char *const LoginApiFixture::kOylaKey = "testoylakey01234";
const char *const LoginApiFixture::kOylaSecret = "testoylasecret567";
const char *const LoginApiFixture::kOrgId = "0a1b2c3d4e5f6071";
const char *const LoginApiFixture::kOrgSecret = "00112233445566778899aabbccddeeff";

void LoginApiFixture::SetUp()
{
    tavoFailOnConnectWarnings();
    // A fatal assertion here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(m_workDir.isValid());
    ASSERT_TRUE(m_systemScope.isValid());
    // Must precede the QSettings objects below: setPath does not affect settings objects that
    // already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemScope.path());
    {
        QSettings keys(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys");
        keys.setValue("commonKey", kCommonKey);
        keys.setValue("oylaKey", kOylaKey);
        keys.setValue("oylaSecret", kOylaSecret);
        QSettings loginKeys(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "LoginKeys");
        loginKeys.setValue("orgAppId", kOrgId);
        loginKeys.setValue("orgAppSecret", kOrgSecret);
    }
    fakecloud::Keys keys;
    // The servers look up a signing secret by client id: the fixed "pcclient" id and the
    // organisation id each map to their own secret.
    keys.sessionKeys["pcclient"] = kCommonKey;
    keys.sessionKeys[kOrgId] = kOrgSecret;
    keys.oylaKey = kOylaKey;
    keys.oylaSecret = kOylaSecret;
    fakecloud::Options options;
    options.logRequests = false;
    options.workerThreads = 8;
    options.keepAliveTimeoutSec = 1;
    // Both servers get the same keys and options, so either one verifies anything signed with the
    // test keys.
    m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    m_org = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    ASSERT_TRUE(m_cloud->start());
    ASSERT_TRUE(m_org->start());
    // The code under test reads the folder from this property, while writeVersionIni writes into
    // m_workDir directly.
    qApp->setProperty("workDir", m_workDir.path());
    writeVersionIni();
}

void LoginApiFixture::TearDown()
{
    m_cloud->stop();
    m_org->stop();
    // Clearing the property keeps a later test from seeing this test's folder, which the
    // QTemporaryDir members remove.
    qApp->setProperty("workDir", QVariant());
}

void LoginApiFixture::writeVersionIni(const QString &cloudHost, const QString &orgHost)
{
    // cloudOylaHost below is always the account server's URL, even when cloudHost is overridden.
    const QString cloud = cloudHost.isEmpty() ? cloudUrl() : cloudHost;
    const QString org = orgHost.isEmpty() ? QString::fromStdString(m_org->baseUrl()) : orgHost;
    // A rewrite of the same size in the same second would go unseen by the settings cache: a
    // changed host goes into a folder of its own.
    QString dir = m_workDir.path();
    if (!cloudHost.isEmpty() || !orgHost.isEmpty()) {
        m_otherDirs.push_back(std::make_unique<QTemporaryDir>());
        dir = m_otherDirs.back()->path();
        qApp->setProperty("workDir", dir);
    }
    QFile file(dir + "/version.ini");
    // Truncate keeps a shorter rewrite from leaving the tail of the old file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%2\norgLoginHost=%3\n")
                   .arg(cloud, cloudUrl(), org)
                   .toUtf8());
}

std::unique_ptr<KsCloudOperator> LoginApiFixture::makeOperator()
{
    return std::make_unique<KsCloudOperator>();
}

std::vector<fakecloud::RecordedRequest> LoginApiFixture::requestsTo(
    fakecloud::FakeCloudServer &server, const std::string &path)
{
    std::vector<fakecloud::RecordedRequest> found;
    for (const auto &request : server.requests()) {
        if (request.path == path)
            found.push_back(request);
    }
    return found;
}
