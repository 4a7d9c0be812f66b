/*
 * Supplies the shared setup for update window tests: temporary system settings and environment, a
 * fake cloud server with a TLS front trusted through a test authority, and a scripted fake service
 * reached through an in-process link. start() installs a link factory, builds the network manager
 * and the page, and records every stack page change in m_pages. The wait helpers then poll that
 * record, or the requests the fake received. TearDown clears the static state the page reads (link
 * factory, wait bounds and application properties), so the next test starts from the defaults.
 */
#include "UpdateWindowFixture.h"

#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "KsCloudKeys.h"
#include "KsNetWorkManager.h"
#include "ScopedEnv.h"
#include "UpdaterResources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

const char *const kWindowPhpKey = "0a1b2c3d4e5f";

// Listens on a free local port and returns its number. The server closes when it leaves scope, so
// connections to that port are refused, which is how setOnline(false) makes the probe fail.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// The default SSL configuration is process-wide, so the test authority is appended only once,
// however many tests run.
void trustTestAuthority()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(config.caCertificates() + QSslCertificate::fromPath(TAVO_TEST_CERT_DIR "/ca.pem"));
    QSslConfiguration::setDefaultConfiguration(config);
}

} // namespace

// Texts the fake service emits reach the page through sigRecvInfo, as if read from a real service.
InProcessServiceLink::InProcessServiceLink(FakeUpdarro *fake)
    : m_fake(fake)
{
    connect(fake, &FakeUpdarro::sendText, this, &UpdateServiceLink::sigRecvInfo);
}

// Each text is recorded in sent, emitted on sigRecvInfo and passed to the fake; the result is
// always 0.
int InProcessServiceLink::sentInfo(const QString &text)
{
    sent.append(text);
    emit sigRecvInfo(text);
    m_fake->receiveText(text);
    return 0;
}

UpdateWindowFixture::UpdateWindowFixture() = default;
UpdateWindowFixture::~UpdateWindowFixture() = default;

// System settings and environment variables point into the temporary directory before anything
// reads them. The cloud server starts before the TLS front that shares its router.
void UpdateWindowFixture::SetUp()
{
    tavoFailOnConnectWarnings();
    initUpdaterResources();
    trustTestAuthority();
    ASSERT_TRUE(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.path() + "/sys");
    m_programData = std::make_unique<ScopedEnv>("TAVO_PROGRAMDATA", QFile::encodeName(m_dir.path() + "/root"));
    m_caFile = std::make_unique<ScopedEnv>("TAVO_CA_FILE", QByteArray(TAVO_TEST_CERT_DIR "/ca.pem"));
    // The same key is written where the updater reads its cloud key and is given to the fake cloud
    // as the phpclient session key, so both sides agree.
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys")
        .setValue("phpClientKey", kWindowPhpKey);

    fakecloud::Keys keys;
    keys.sessionKeys["phpclient"] = kWindowPhpKey;
    fakecloud::Options options;
    options.logRequests = false;
    m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    ASSERT_TRUE(m_cloud->start());
    m_tls = std::make_unique<fakecloud::FakeCloudTls>(
        m_cloud->router(), nullptr, TAVO_TEST_CERT_DIR "/server.pem", TAVO_TEST_CERT_DIR "/server.key");
    ASSERT_TRUE(m_tls->start());
    // /probe skips authentication so setOnline(true) can point the reachability check at it.
    fakecloud::Route open;
    open.checkAuth = false;
    m_cloud->setRoute("*", "/probe", open);

    // Defaults are 20 s bounds; tests that need a timeout shorten them after SetUp.
    KsUpdateMainPage::WaitBounds bounds;
    bounds.directCheckMs = 20000;
    bounds.serviceCheckMs = 20000;
    bounds.transferMs = 20000;
    KsUpdateMainPage::setWaitBounds(bounds);
    setProperties(true);
    setOnline(true);
}

void UpdateWindowFixture::TearDown()
{
    m_page.reset();
    // A page that closed ended the updater with a queued QCoreApplication::exit. With no loop of
    // the application running, Qt keeps that exit for every later event loop of the process (a
    // dialog's exec() in the next test would return at once); an application loop of our own
    // takes it and clears it on its return.
    {
        QObject scope;
        // The timer is parented to scope, so the exit runs inside this exec() call, and destroying
        // scope drops it if it has not fired.
        QTimer::singleShot(0, &scope, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    m_manager.reset();
    m_fake.reset();
    // These settings are static on KsUpdateMainPage and outlive the page, so they are reset
    // explicitly.
    KsUpdateMainPage::setServiceLinkFactory(nullptr);
    KsUpdateMainPage::setWaitBounds(KsUpdateMainPage::WaitBounds());
    m_tls.reset();
    m_cloud.reset();
    // Every listed property is set back to an invalid QVariant, including ones only individual
    // tests set.
    for (const char *key : { "newupdate", "autoupdate", "projectName", "productmodel", "buildversion", "regeditversion",
             "updatedDate", "host", "style", "colorType", "defaultColor", "btnDefaultColor", "btnHoverColor",
             "backPicAddr", "language", "showpos", "scalefactor", "iconpath" })
        qApp->setProperty(key, QVariant());
}

// Defaults describe a build version of 2.0.9 and registry version V2.0.9, with the TLS front as
// host; the silent tests pass autoUpdate false.
void UpdateWindowFixture::setProperties(bool autoUpdate, double scale)
{
    qApp->setProperty("newupdate", false);
    qApp->setProperty("autoupdate", autoUpdate);
    qApp->setProperty("projectName", "Tavo Zeb");
    qApp->setProperty("productmodel", "TavoZeb");
    qApp->setProperty("buildversion", "2.0.9");
    qApp->setProperty("regeditversion", "V2.0.9");
    qApp->setProperty("updatedDate", "2026-12-01");
    qApp->setProperty("host", tlsUrl(""));
    qApp->setProperty("style", "1");
    qApp->setProperty("language", "zh_CN");
    qApp->setProperty("showpos", 0);
    qApp->setProperty("scalefactor", scale);
}

void UpdateWindowFixture::setOnline(bool online)
{
    // Online points the site list at the open /probe route on the plain server; offline points it
    // at a port nothing listens on.
    const QString site = online ? plainUrl("probe") : QString("http://127.0.0.1:%1/").arg(closedPort());
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Netcore")
        .setValue("openUrlSites", QStringList { site });
}

void UpdateWindowFixture::setVersionReply(const QJsonObject &reply, int status)
{
    m_cloud->setReply("GET", "/api/firewares/upwarenew", status, QJsonDocument(reply).toJson().toStdString());
}

QString UpdateWindowFixture::tlsUrl(const QString &path) const
{
    // Returns an empty string until the TLS front exists.
    return m_tls ? QString("https://127.0.0.1:%1/").arg(m_tls->port()) + path : QString();
}

QString UpdateWindowFixture::plainUrl(const QString &path) const
{
    return QString::fromStdString(m_cloud->baseUrl()) + path;
}

// Serves body at path without authentication and returns its lowercase hex SHA-256, the form a
// reply's sha256 field can carry.
QString UpdateWindowFixture::servePackage(const QString &path, const QByteArray &body)
{
    fakecloud::Route route;
    route.checkAuth = false;
    route.reply.body = body.toStdString();
    route.reply.contentType = "application/octet-stream";
    m_cloud->setRoute("GET", path.toStdString(), route);
    return QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
}

void UpdateWindowFixture::start(const QJsonObject &script)
{
    // Each call replaces the fake with one built from script. m_link is a raw pointer to the link
    // the factory made; the unique_ptr goes to whoever calls the factory.
    m_fake = std::make_unique<FakeUpdarro>(script);
    KsUpdateMainPage::setServiceLinkFactory([this] {
        auto link = std::make_unique<InProcessServiceLink>(m_fake.get());
        m_link = link.get();
        return link;
    });
    m_manager = std::make_unique<KsNetWorkManager>();
    m_page = std::make_unique<KsUpdateMainPage>(qApp->property("scalefactor").toDouble());
    m_page->setNetWorkManager(m_manager.get());
    // Built ahead of setParam (which then keeps it) so that the first page is recorded too.
    m_page->initStyle();
    m_page->initUI();
    auto *stack = m_page->findChild<QStackedWidget *>("pageStack");
    ASSERT_NE(stack, nullptr);
    // Besides recording the index, each change notes whether the page was visible, which the
    // silent-run tests check through m_everVisible.
    QObject::connect(stack, &QStackedWidget::currentChanged, [this](int index) {
        m_pages.push_back(index);
        m_everVisible = m_everVisible || m_page->isVisible();
    });
    m_page->setParam(QJsonObject());
    // Checked once more after setParam, in case the page became visible without a page change.
    m_everVisible = m_everVisible || m_page->isVisible();
}

bool UpdateWindowFixture::waitForPages(const std::vector<int> &pages, int limitMs)
{
    // The whole sequence must match exactly. An extra or repeated page keeps it false until the
    // limit.
    return QTest::qWaitFor([&] { return m_pages == pages; }, limitMs);
}

bool UpdateWindowFixture::waitForPage(int page, int limitMs)
{
    // Only the last recorded page is compared, so earlier pages in between do not matter.
    return QTest::qWaitFor([&] { return !m_pages.empty() && m_pages.back() == page; }, limitMs);
}

int UpdateWindowFixture::currentPage() const
{
    return m_page->findChild<QStackedWidget *>("pageStack")->currentIndex();
}

// Collects, in arrival order, the property objects of the requests with that eventid; before any
// start() there is no fake and the list is empty.
QList<QJsonObject> UpdateWindowFixture::requests(const QString &eventId) const
{
    QList<QJsonObject> found;
    if (!m_fake)
        return found;
    for (const QJsonObject &request : m_fake->received())
        if (request.value("eventid").toString() == eventId)
            found.append(request.value("property").toObject());
    return found;
}

bool UpdateWindowFixture::waitForRequests(const QString &eventId, int count, int limitMs)
{
    // At least count, so further requests arriving later do not make the wait fail.
    return QTest::qWaitFor([&] { return requests(eventId).size() >= count; }, limitMs);
}

void UpdateWindowFixture::click(const QString &objectName)
{
    // Among buttons with that name, the last one visible within the page wins; if none is visible,
    // the first found is clicked.
    QAbstractButton *found = nullptr;
    for (QAbstractButton *button : m_page->findChildren<QAbstractButton *>(objectName))
        if (button->isVisibleTo(m_page.get()) || !found)
            found = button;
    ASSERT_NE(found, nullptr) << objectName.toStdString();
    found->click();
}

// A script entry for the fake: the event to send and the delay in milliseconds.
QJsonObject UpdateWindowFixture::answer(const QJsonObject &event, int delayMs)
{
    return QJsonObject { { "delayMs", delayMs }, { "send", event } };
}

QJsonArray UpdateWindowFixture::downloadGoesThrough()
{
    const QJsonObject msg { { "customField_1", "$appname" } };
    // One successful transfer: progress 50, then a finished download with result true, then
    // install result 0.
    return QJsonArray {
        answer({ { "eventid", "ID_Server_Progress" }, { "msg", msg }, { "progess", 50 }, { "tpye", "download" } }),
        answer({ { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", true } }),
        answer({ { "eventid", "ID_Install_Finish" }, { "appname", "$appname" }, { "result", 0 } }),
    };
}

// Uses the same field names as the main package in a version reply.
QJsonObject UpdateWindowFixture::reference(const QString &url, const QString &name, const QString &version)
{
    return QJsonObject { { "firewareurl", url }, { "firewarename", name }, { "version", version } };
}
