#pragma once

#include "FakeCloudServer.h"
#include "KsCloudOperator.h"
#include "OperatorRecorder.h"
#include "QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Each test: a fake cloud for the account and sister-brand hosts (also used as the AI host) and
// one for the organisation host, both checking signatures with the test's keys; the same keys as
// machine-wide settings, moved to a temporary folder; a "workDir" whose "version.ini" names the
// servers. Operators are made after that, since the transports read their hosts once.
class LoginApiFixture : public ::testing::Test
{
protected:
    static const char *const kCommonKey;
    static const char *const kOylaKey;
    static const char *const kOylaSecret;
    static const char *const kOrgId;
    static const char *const kOrgSecret;

    void SetUp() override;
    void TearDown() override;

    // cloudHost, cloudOylaHost and orgLoginHost (empty: the servers').
    void writeVersionIni(const QString &cloudHost = QString(), const QString &orgHost = QString());
    std::unique_ptr<KsCloudOperator> makeOperator();
    QString cloudUrl() const { return QString::fromStdString(m_cloud->baseUrl()); }
    // The requests the server saw on path.
    static std::vector<fakecloud::RecordedRequest> requestsTo(
        fakecloud::FakeCloudServer &server, const std::string &path);

    QTemporaryDir m_workDir;
    QTemporaryDir m_systemScope;
    std::vector<std::unique_ptr<QTemporaryDir>> m_otherDirs;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::unique_ptr<fakecloud::FakeCloudServer> m_org;
};
