#pragma once

#include "FakeUpdarro.h"
#include "KsUpdateMainPage.h"
#include "UpdateServiceLink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class KsNetWorkManager;
class QByteArray;
class ScopedEnv;

namespace fakecloud {
class FakeCloudServer;
class FakeCloudTls;
} // namespace fakecloud

// The line between the window and the in-process fake service. As on the real line every peer
// gets each text, the window its own texts too.
class InProcessServiceLink : public UpdateServiceLink
{
public:
    explicit InProcessServiceLink(FakeUpdarro *fake);
    int sentInfo(const QString &text) override;
    // A raw text from the service side.
    void inject(const QString &text) { emit sigRecvInfo(text); }

    QStringList sent;

private:
    FakeUpdarro *m_fake;
};

// The real window and network centre, the fake cloud (plain and TLS), the fake service in
// process, machine-wide settings in a temporary folder; the window's pages are recorded.
class UpdateWindowFixture : public ::testing::Test
{
protected:
    UpdateWindowFixture();
    ~UpdateWindowFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Application properties of a run of "TavoZeb" at version 2.0.9.
    void setProperties(bool autoUpdate, double scale = 1.0);
    void setOnline(bool online);
    // The cloud's version answer (status 200) or another status.
    void setVersionReply(const QJsonObject &reply, int status = 200);
    QString tlsUrl(const QString &path) const;
    QString plainUrl(const QString &path) const;
    // Serves body on the TLS listener (no signature) and returns its digest.
    QString servePackage(const QString &path, const QByteArray &body);

    // Creates the fake with the script, the window, and runs setParam.
    void start(const QJsonObject &script = QJsonObject());
    bool waitForPages(const std::vector<int> &pages, int limitMs = 15000);
    bool waitForPage(int page, int limitMs = 15000);
    int currentPage() const;
    // The service's requests of one kind, "property" objects, in order.
    QList<QJsonObject> requests(const QString &eventId) const;
    bool waitForRequests(const QString &eventId, int count, int limitMs = 15000);
    void click(const QString &objectName);

    static QJsonObject answer(const QJsonObject &event, int delayMs = 0);
    // The script answers of a download that goes through: progress, download finished, installed.
    static QJsonArray downloadGoesThrough();
    static QJsonObject reference(const QString &url, const QString &name, const QString &version);

    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_programData;
    std::unique_ptr<ScopedEnv> m_caFile;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::unique_ptr<fakecloud::FakeCloudTls> m_tls;
    std::unique_ptr<FakeUpdarro> m_fake;
    std::unique_ptr<KsNetWorkManager> m_manager;
    std::unique_ptr<KsUpdateMainPage> m_page;
    InProcessServiceLink *m_link = nullptr;
    std::vector<int> m_pages;
    bool m_everVisible = false;
};
