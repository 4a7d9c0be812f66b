/*
 * Gives each test a temporary home with "netcore" and "work" folders, published as application
 * properties, the spanlink plug-in linked into "work", and a system-scope probe setting aimed at a
 * local port nothing listens on. loadStore comes next: it can link and load the fake login
 * plug-in, then loads the store plug-in and puts signal spies on it. The dialog helpers open the
 * fake window once through the store, invoke a fake method and wait for the spies to grow. dbRows
 * reads the store's database back with the sqlite3 program.
 */
#include "UserledgerFixture.h"

#include "FailOnConnectWarnings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

namespace {

// The machine-wide settings folder of the process: QSettings reads its path once.
QTemporaryDir &systemConfigDir()
{
    // A function-local static is made on the first call and removed only when the process ends, so
    // the folder outlives every test of the suite.
    static QTemporaryDir dir;
    return dir;
}

// Listening on port 0 lets the system pick a free port, which is then returned. The server closes
// as it goes out of scope, so nothing of this process listens there afterwards.
quint16 closedLocalPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

void UserledgerFixture::SetUpTestSuite()
{
    tavoFailOnConnectWarnings();
    // This runs once per suite, before any system-scope QSettings is made, so setProbePort writes
    // into the temporary folder rather than the machine's.
    qputenv("XDG_CONFIG_DIRS", systemConfigDir().path().toUtf8());
}

void UserledgerFixture::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    m_netcoreDir = m_home.filePath(QStringLiteral("netcore"));
    m_workDir = m_home.filePath(QStringLiteral("work"));
    QDir().mkpath(m_netcoreDir);
    QDir().mkpath(m_workDir);
    QCoreApplication::instance()->setProperty("netcoreDir", m_netcoreDir);
    QCoreApplication::instance()->setProperty("workDir", m_workDir);
    QCoreApplication::instance()->setProperty("language", QStringLiteral("zh_CN"));
    // The link name is fixed. It cannot already exist, because gtest makes a fresh fixture, and so
    // a fresh m_home, for each test.
    ASSERT_TRUE(QFile::link(QStringLiteral(TAVO_SPANLINK_PLUGIN), m_workDir + QStringLiteral("/libspanlink.so")));
    setProbePort(closedLocalPort());
}

void UserledgerFixture::TearDown()
{
    m_states.reset();
    m_stateInfos.reset();
    m_allUsers.reset();
    m_firstUser.reset();
    m_noUsers.reset();
    delete m_storeObject;
    if (m_fake)
        QMetaObject::invokeMethod(m_fake, "reset");
    QCoreApplication::instance()->setProperty("workDir", QVariant());
    QCoreApplication::instance()->setProperty("netcoreDir", QVariant());
}

void UserledgerFixture::setProbePort(quint16 port)
{
    QSettings settings(
        QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
    settings.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("probePort"), int(port));
    // Writing the file now means a failure shows in status here, and a separately made QSettings
    // reads the new values.
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

void UserledgerFixture::loadStore(bool withLoginhub)
{
    if (withLoginhub) {
        const QString fakePath = m_workDir + QStringLiteral("/libloginhub.so");
        // QFile::link fails if the name already exists, so loadStore(true) can succeed at most
        // once per test.
        ASSERT_TRUE(QFile::link(QStringLiteral(TAVO_FAKE_LOGINHUB), fakePath));
        // The loader is a temporary. Destroying a QPluginLoader does not unload its library, so
        // the instance stays valid.
        m_fake = QPluginLoader(fakePath).instance();
        ASSERT_NE(m_fake, nullptr);
        QMetaObject::invokeMethod(m_fake, "reset");
    }
    m_storeObject = QPluginLoader(QStringLiteral(TAVO_USERLEDGER_PLUGIN)).instance();
    ASSERT_NE(m_storeObject, nullptr);
    m_store = qobject_cast<IKsUserledger *>(m_storeObject);
    ASSERT_NE(m_store, nullptr);
    m_states = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglLoginStateChanged(LoginState)));
    m_stateInfos = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglLoginStateChangedWithInfo(QJsonObject)));
    m_allUsers = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglAllLoginUserData(QJsonArray)));
    m_firstUser = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglLoginUserData(QJsonObject)));
    m_noUsers = std::make_unique<QSignalSpy>(m_storeObject, SIGNAL(sglNullLoginUserData(QString)));
    ASSERT_TRUE(m_states->isValid());
}

QStringList UserledgerFixture::fakeCalls() const
{
    return m_fake ? m_fake->property("calls").toStringList() : QStringList();
}

QVariantMap UserledgerFixture::fakeSettings() const
{
    return m_fake->property("lastSettings").toMap();
}

void UserledgerFixture::invokeFake(const char *method, QGenericArgument a, QGenericArgument b)
{
    ASSERT_NE(m_fake, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_fake, method, a, b));
}

void UserledgerFixture::openWindowOnce()
{
    // An opened window is recognised by "getLoginWindow" among the fake's recorded calls.
    if (!fakeCalls().contains(QStringLiteral("getLoginWindow")))
        m_store->showLoginWindow(QJsonObject(), {}, nullptr);
}

void UserledgerFixture::dialogResult(const QString &type, const QJsonObject &param)
{
    openWindowOnce();
    // Counting before the call means a state reported earlier cannot satisfy the wait. The type is
    // printed if two seconds pass.
    const int before = m_stateInfos->count();
    invokeFake("dialogResult", Q_ARG(QString, type), Q_ARG(QJsonObject, param));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return m_stateInfos->count() > before; }, 2000)) << qPrintable(type);
}

void UserledgerFixture::queryUsers()
{
    openWindowOnce();
    // The answer is either the user list or the no-users signal, so the two spies are summed. For
    // example, 1 + 0 before becomes 1 + 1 after.
    const int before = m_allUsers->count() + m_noUsers->count();
    invokeFake("dialogQueryUsers");
    EXPECT_TRUE(QTest::qWaitFor([&]() { return m_allUsers->count() + m_noUsers->count() > before; }, 2000));
}

void UserledgerFixture::deleteUser(const QJsonObject &request)
{
    openWindowOnce();
    const int before = m_allUsers->count() + m_noUsers->count();
    invokeFake("dialogDeleteUser", Q_ARG(QJsonObject, request));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return m_allUsers->count() + m_noUsers->count() > before; }, 2000));
}

QString UserledgerFixture::dbPath() const
{
    return m_netcoreDir + QStringLiteral("/userInfo/userLogin.db");
}

QJsonArray UserledgerFixture::dbRows() const
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
        { QStringLiteral("-json"), dbPath(),
            QStringLiteral("select uid,userName,realName,userAvatar,token,remPassword,loginTime from userLogin "
                           "order by loginTime desc, id desc") });
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().constData();
    const QByteArray out = sqlite.readAllStandardOutput();
    // For a table with no rows, sqlite3 -json prints nothing, which is not JSON, so that case
    // gives an empty array.
    return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
}

QJsonObject UserledgerFixture::accountLogin(const QString &uid, const QString &userName, const QString &password,
    const QString &remPassword, const QString &loginType)
{
    // The token fields are built from uid and the real name from userName. For example, uid "7"
    // and userName "ann" give token "tk-7", OylaToken "oyla-7" and realname "Real ann".
    return QJsonObject {
        { QStringLiteral("uid"), uid },
        { QStringLiteral("username"), userName },
        { QStringLiteral("realname"), QStringLiteral("Real ") + userName },
        { QStringLiteral("avatar"), QStringLiteral("http://127.0.0.1/a.png") },
        { QStringLiteral("token"), QStringLiteral("tk-") + uid },
        { QStringLiteral("imsign"), QStringLiteral("sig") },
        { QStringLiteral("tcSignature"), QStringLiteral("tcs") },
        { QStringLiteral("OylaToken"), QStringLiteral("oyla-") + uid },
        { QStringLiteral("password"), password },
        { QStringLiteral("remPassword"), remPassword },
        { QStringLiteral("loginType"), loginType },
    };
}
