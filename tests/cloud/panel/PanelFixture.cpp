/*
 * Sets up each panel test in temporary home, runtime, work and system-settings folders with
 * overridden environment variables. It starts a fake cloud server whose base URL goes into
 * version.ini next to the copied plug-ins, and scripts connectivity and the estimate tick.
 * TearDown undoes the process-wide parts. Helpers create the panel, reach the test store through
 * the network centre, log in, answer modal tip dialogs by button text, query recorded requests and
 * build test files and images. initPanel must run before store, storeCalls or logIn, since they
 * all go through m_panel.
 */
#include "PanelFixture.h"

#include "FailOnConnectWarnings.h"
#include "FileHash.h"
#include "IKsNetWorkManager.h"
#include "KsCloudKeys.h"
#include "KsNetMonitor.h"
#include "KsNetcore.h"
#include "KsTimer.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

// Read by the connectivity source installed in SetUp. SetUp resets it to this same value, so a
// change made in one test does not carry into the next.
std::atomic<int> PanelFixture::s_connectivity { 0x40 };

void PanelFixture::SetUp()
{
    tavoFailOnConnectWarnings();
    // System-scope settings are redirected to a temporary folder, so tests neither read nor write
    // the machine's own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemScope.path());
    // Each override is kept in a member, so it stays in place for the whole test.
    m_envHome = std::make_unique<ScopedEnv>("HOME", QFile::encodeName(m_home.path()));
    m_envRuntime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_envData = std::make_unique<ScopedEnv>("XDG_DATA_HOME", QFile::encodeName(m_home.path() + "/data"));
    m_envConfig = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + "/config"));
    m_envCache = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", QFile::encodeName(m_home.path() + "/cache"));

    fakecloud::Keys keys;
    // The "pcclient" session key is the panel's common key. The app key and name must match the
    // appKey and appName written to version.ini below.
    keys.sessionKeys = { { "pcclient", KsCloudKeys::commonKey().toStdString() } };
    keys.appKeys = { { "TavoZeb", "testAppKey" } };
    fakecloud::Options options;
    options.logRequests = false;
    m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    ASSERT_TRUE(m_cloud->start());
    // Any method on the batch user-action path gets a success reply, so reports the panel sends
    // during a test are answered.
    m_cloud->setReply("*", "/api/useraction/batch", 200, R"({"success":true})");

    QFile ini(m_work.path() + "/version.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    const QByteArray host = QByteArray::fromStdString(m_cloud->baseUrl());
    // Every cloud host points at the fake server. logincodeUrl is the base URL plus "login", which
    // the login test reads back from the application property.
    ini.write("[versionInformation]\ncloudHost=" + host + "\ncloudRest=" + host + "\ncloudOylaHost=" + host
        + "\nlogincodeUrl=" + host + "login\n" + "appKey=testAppKey\nappName=TavoZeb\nversion=1.0.0\nuploadSize=1\n");
    ini.close();
    ASSERT_TRUE(QFile::copy(CLOUDBASE_PLUGIN, m_work.path() + "/libcloudbase.so"));
    ASSERT_TRUE(QFile::copy(TESTSTORE_PLUGIN, m_work.path() + "/libuserledger.so"));
    qApp->setProperty("workDir", m_work.path());
    // These properties are cleared so that values from an earlier test cannot hide whether init
    // sets them again.
    for (const char *property : { "cloudHost", "cloudOylaHost", "logincodeUrl" })
        qApp->setProperty(property, QVariant());

    s_connectivity = 0x40;
    KsNetMonitor::setConnectivitySource([] { return s_connectivity.load(); });
    KsTimer::setIntervalMs(20);
}

void PanelFixture::TearDown()
{
    // Reset first, so nothing the panel still runs can query the cleared connectivity source or
    // the stopped server.
    m_panel.reset(); // takes the network centre and the monitor's thread with it
    KsNetMonitor::setConnectivitySource({});
    qApp->setProperty("workDir", QVariant());
    if (m_cloud)
        m_cloud->stop();
}

KsClound *PanelFixture::initPanel()
{
    m_panel = std::make_unique<KsClound>();
    // The spy exists before init, so the first state signal cannot be missed.
    QSignalSpy firstState(m_panel.get(), &KsClound::sgnlNetStatusChanged);
    m_panel->init(nullptr);
    m_panel->netMonitor()->setRecheckMs(50);
    // The first state comes 200 ms after init: tests change the network only after it.
    EXPECT_TRUE(waitFor(firstState, 1));
    return m_panel.get();
}

QObject *PanelFixture::store()
{
    // store() is null when the network centre has no login manager.
    IKsUserledger *login = KsNetcore::getInst(m_panel.get())->getLoginManager();
    return login ? login->getObject() : nullptr;
}

QStringList PanelFixture::storeCalls()
{
    return store()->property("calls").toStringList();
}

bool PanelFixture::logIn()
{
    QSignalSpy result(m_panel.get(), &KsClound::sgnlUserLoginResult);
    // The spy is created before showLogin, so a result sent during the call is counted.
    m_panel->showLogin(nullptr);
    return waitFor(result, 1);
}

void PanelFixture::answerNextDialog(const QString &buttonText)
{
    auto *poll = new QTimer(&m_testScope); // a dialog that never came is not answered in the next test
    QObject::connect(poll, &QTimer::timeout, [this, poll, buttonText] {
        // This poll runs inside the event loop of the modal call the test makes next. That call
        // blocks, which is why the answer is set up beforehand and found by polling every 10 ms.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (button->text() == buttonText && button->isVisibleTo(modal)) {
                QString tip;
                // The tip recorded is the last non-empty label found in the dialog, read before
                // the click can close it.
                for (QLabel *label : modal->findChildren<QLabel *>())
                    if (!label->text().isEmpty())
                        tip = label->text();
                m_tips.append(tip);
                // The poll is stopped before the click, so one call answers exactly one dialog
                // even if the click's handling runs events.
                poll->stop();
                poll->deleteLater();
                button->click();
                return;
            }
        }
    });
    poll->start(10);
}

QString PanelFixture::url(const std::string &path) const
{
    return QString::fromStdString(m_cloud->baseUrl() + path);
}

std::vector<fakecloud::RecordedRequest> PanelFixture::requestsTo(
    const std::string &method, const std::string &path) const
{
    std::vector<fakecloud::RecordedRequest> out;
    // An empty method matches every method on that path. For example, requestsTo("",
    // "/api/pan/folders") counts both GET and POST.
    for (const auto &r : m_cloud->requests())
        if (r.path == path && (method.empty() || r.method == method))
            out.push_back(r);
    return out;
}

bool PanelFixture::waitForRequestsTo(const std::string &method, const std::string &path, std::size_t count) const
{
    // Waits up to 15 s, and more requests than count also satisfy it.
    return QTest::qWaitFor([&] { return requestsTo(method, path).size() >= count; }, 15000);
}

QString PanelFixture::writeFile(const QString &name, qint64 size)
{
    const QString path = m_home.path() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // A 64 KiB patterned chunk is written repeatedly, and the last write is cut to what is left.
    // For example, 70000 bytes are written as 65536 and then 4464. A file that cannot be opened
    // gives an empty path.
    QByteArray chunk(64 * 1024, '\0');
    for (int i = 0; i < chunk.size(); ++i)
        chunk[i] = char((i * 131 + name.size()) & 0xff);
    for (qint64 left = size; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    return path;
}

bool PanelFixture::waitFor(QSignalSpy &spy, int count, int limitMs)
{
    // Uses at least count, so extra signals still pass.
    return QTest::qWaitFor([&] { return spy.count() >= count; }, limitMs);
}

QByteArray PanelFixture::sha256Hex(const QString &path)
{
    return sha256HexOf(path);
}

QByteArray PanelFixture::pngBytes()
{
    // A 24×24 solid PNG encoded in memory, served as the avatar image in the login tests.
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}
