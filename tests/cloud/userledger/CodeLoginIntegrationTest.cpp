// A scan-code login end to end: the store (through the network centre) draws the QR picture, the
// real login dialog shows it on page 1 and polls the fake cloud with its code, a scripted phone
// scans and confirms, and the token login ends as the store's current user.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeCodeLogin.h"
#include "FakeDemoAccount.h"
#include "IKsUserledger.h"
#include "IntegrationKeys.h"
#include "KsNetWorkManager.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These match the values the fake cloud is given in SetUp, so the client and the server agree on
// them.
const char *const kOylaKey = "testoylakey01234";
const char *const kOylaSecret = "testoylasecret567";

// Builds a 64 x 64 solid green PNG in memory; the avatar route serves it, and the confirm view's
// pixel check looks for that green.
QByteArray greenPng()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Decodes the QR picture with the external zbarimg tool and returns the raw text; a timeout fails
// the test, but the output is still returned.
QString readCode(const QString &path)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { QStringLiteral("--raw"), QStringLiteral("-q"), path });
    EXPECT_TRUE(zbar.waitForFinished(10000));
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class CodeLoginIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        // TAVO_PROGRAMDATA points into the temporary home, so the plug-ins keep their data out of
        // the machine's folders.
        qputenv("TAVO_PROGRAMDATA", m_home.filePath(QStringLiteral("data")).toUtf8());
        // The poll interval must be short enough for three polls to fit in the five-second waits
        // below, and for a 400 ms pause without polls to show that polling has stopped.
        qputenv("TAVO_LOGINHUB_POLL_MS", "100");
        // System-scope QSettings are redirected under the temporary home, so the test neither
        // reads nor changes the machine's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_home.filePath(QStringLiteral("etc")));
        {
            // This block closes before the plug-ins load, so both QSettings objects are destroyed
            // and write their values out first.
            QSettings probe(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
            probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
            probe.setValue(QStringLiteral("probePort"), 9);
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(kCommonKey));
            keys.setValue(QStringLiteral("oylaKey"), QString::fromLatin1(kOylaKey));
            keys.setValue(QStringLiteral("oylaSecret"), QString::fromLatin1(kOylaSecret));
        }
        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = kCommonKey;
        keys.oylaKey = kOylaKey;
        keys.oylaSecret = kOylaSecret;
        fakecloud::Options options;
        options.logRequests = false;
        // The server takes the keys and options at construction, so they must be filled in before
        // this line.
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        // Installs the code-login routes; m_codeLogin records every poll and lets the test script
        // the phone's scan and confirm steps.
        m_codeLogin.install(m_cloud->router());
        fakecloud::DemoAccount account;
        account.username = "13800000000";
        account.password = "Passw0rd";
        fakecloud::installDemoAccount(m_cloud->router(), account);
        // This unauthenticated route serves the green picture at the avatar address passed to scan
        // below.
        fakecloud::Route avatar;
        avatar.checkAuth = false;
        avatar.reply.contentType = "image/png";
        avatar.reply.body = greenPng().toStdString();
        m_cloud->setRoute("GET", "/avatar/li.png", avatar);
        ASSERT_TRUE(m_cloud->start());

        // The avatar address is built by appending "avatar/li.png" directly to this URL, which
        // therefore ends with a slash.
        m_url = QString::fromStdString(m_cloud->baseUrl());
        const QString workDir = m_home.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        QFile ini(workDir + QStringLiteral("/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // All three hosts in version.ini point at the fake server.
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\norgLoginHost=%1\n")
                      .arg(m_url)
                      .toUtf8());
        ini.close();
        // Copies, not links: a plug-in's object lives as long as its library, one per file, so
        // each test gets a store (with its folders) of its own, as each start of a program does.
        for (const char *plugin : { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN }) {
            const QString target = QString::fromUtf8(plugin);
            ASSERT_TRUE(QFile::copy(target, workDir + QLatin1Char('/') + QFileInfo(target).fileName()));
        }
        // These properties are read by the plug-ins and cleared one by one in TearDown.
        QCoreApplication::instance()->setProperty("workDir", workDir);
        QCoreApplication::instance()->setProperty("cloudHost", m_url);
        QCoreApplication::instance()->setProperty("cloudOylaHost", m_url);
        QCoreApplication::instance()->setProperty("logincodeUrl", QStringLiteral("api/login/code?client=pc"));
    }

    void TearDown() override
    {
        // Windows are first collected into QPointers, so a window already deleted along with
        // another one becomes null, and deleting it is a no-op instead of a double delete.
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        m_cloud->stop();
        for (const char *name : { "workDir", "cloudHost", "cloudOylaHost", "logincodeUrl" })
            QCoreApplication::instance()->setProperty(name, QVariant());
        qunsetenv("TAVO_LOGINHUB_POLL_MS");
    }

    // Finds the dialog by class name with inherits and returns the first visible one, or null.
    static QWidget *visibleDialog()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("KsCommonLoginDialog") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // findChildren searches recursively, so the page is found at any depth inside the dialog.
    static QWidget *codePage(QWidget *dialog)
    {
        for (QWidget *child : dialog->findChildren<QWidget *>()) {
            if (child->inherits("KsCodeLoginPage"))
                return child;
        }
        return nullptr;
    }
    // Counts the recorded requests whose path matches exactly; for example, 1 proves the token
    // login was sent only once.
    std::size_t requestsTo(const char *path) const
    {
        std::size_t n = 0;
        for (const auto &request : m_cloud->requests())
            n += request.path == path;
        return n;
    }

    QTemporaryDir m_home;
    fakecloud::FakeCodeLogin m_codeLogin; // outlives the server, which calls it
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    QString m_url;
};

} // namespace

TEST_F(CodeLoginIntegration, ScannedAndConfirmedCodeLogsInThroughTheStore)
{
    KsNetWorkManager manager;
    // The store is the userledger plug-in loaded by the manager, here from the copies in the work
    // folder.
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    QObject *object = store->getObject();
    // The plug-in's texts, loaded with it, for the kept screenshots.
    QTranslator texts;
    ASSERT_TRUE(texts.load(QStringLiteral(":/loginhub/loginhub_zh_CN.qm")));
    QCoreApplication::installTranslator(&texts);
    // The spies use string signatures because the store is reached only as a plain QObject.
    QSignalSpy codes(object, SIGNAL(sglSendLoginCode(QString, QString, QString)));
    QSignalSpy infos(object, SIGNAL(sglLoginStateChangedWithInfo(QJsonObject)));

    // "Ostrelle" is one of the names that LoginCodeTest maps to action type "4", which is what the
    // check below expects.
    store->showLoginWindow(QJsonObject { { QStringLiteral("scalefactor"), 1.0 },
                               { QStringLiteral("appname"), QStringLiteral("Ostrelle") } },
        {}, nullptr);
    QPointer<QWidget> dialog = visibleDialog();
    ASSERT_NE(dialog, nullptr);
    QWidget *page = codePage(dialog);
    ASSERT_NE(page, nullptr);
    // Page 1 is the code-login page; showing it is what makes the dialog ask the store for a code
    // and start polling.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "showPage", Q_ARG(int, 1)));

    // The store's picture reaches the page, and the dialog polls with its code.
    ASSERT_TRUE(QTest::qWaitFor([&] { return codes.count() >= 1; }, 5000));
    // The signal's arguments are, in order, the code, the action type and the picture's file
    // address.
    const QString code = codes.last().at(0).toString();
    EXPECT_EQ(codes.last().at(1).toString(), QStringLiteral("4"));
    const QString picture = codes.last().at(2).toString().remove(QStringLiteral("file:///"));
    EXPECT_TRUE(readCode(picture).contains(QStringLiteral("?code=") + code + QStringLiteral("&actionType=4&target=")));
    auto *qrLabel = page->findChild<QLabel *>(QStringLiteral("qrPictureLabel"));
    ASSERT_NE(qrLabel, nullptr);
    // The pixmap is set after the signal arrives, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !qrLabel->pixmap(Qt::ReturnByValue).isNull(); }, 2000));
    // At least three polls, each carrying the same code, show that the dialog repeats its poll
    // with one code rather than asking for a new one each time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_codeLogin.polledCodes().size() >= 3; }, 5000));
    for (const std::string &polled : m_codeLogin.polledCodes())
        EXPECT_EQ(QString::fromStdString(polled), code);
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("screenshot_codelogin_qr.png")));

    // A phone scans: the confirmation view with the scanner's name and avatar.
    m_codeLogin.scan("Li Lei", (m_url + QStringLiteral("avatar/li.png")).toStdString());
    auto *avatar = page->findChild<QLabel *>(QStringLiteral("avatarLabel"));
    auto *name = page->findChild<QLabel *>(QStringLiteral("nameLabel"));
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(name, nullptr);
    // A pixel inside the avatar must be the served green, which shows the picture was downloaded
    // from the route and is not a placeholder.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return avatar->pixmap(Qt::ReturnByValue).toImage().pixel(40, 40) == qRgb(0, 255, 0); }, 5000));
    EXPECT_EQ(name->text(), QStringLiteral("Li Lei"));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("confirmView"))->isVisible());
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("screenshot_codelogin_confirm.png")));

    // The phone confirms: the token login and the store's current user.
    m_codeLogin.confirm("10001", "demo-token-10001");
    ASSERT_TRUE(QTest::qWaitFor([&] { return infos.count() >= 1; }, 5000));
    EXPECT_EQ(
        infos.last().at(0).toJsonObject().value(QStringLiteral("LoginType")).toString(), QStringLiteral("CodeLogin"));
    // Exactly one token-login request: confirming must not send the login twice.
    EXPECT_EQ(requestsTo("/api/userstep/loginbytoken"), 1u);
    EXPECT_TRUE(store->isLogin());
    // The dialog may be deleted or only hidden; the QPointer turns null on deletion, so either
    // outcome passes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, 2000));
    QCoreApplication::removeTranslator(&texts);
}

TEST_F(CodeLoginIntegration, NetworkErrorViewAndTabSwitchStopsThePoll)
{
    KsNetWorkManager manager;
    IKsUserledger *store = manager.getLoginManager();
    ASSERT_NE(store, nullptr);
    store->showLoginWindow(QJsonObject { { QStringLiteral("scalefactor"), 1.0 } }, {}, nullptr);
    QPointer<QWidget> dialog = visibleDialog();
    ASSERT_NE(dialog, nullptr);
    QWidget *page = codePage(dialog);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "showPage", Q_ARG(int, 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_codeLogin.polledCodes().size() >= 2; }, 5000));

    // A failed request check while the page is shown: the dimmed picture under the overlay.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(page, "sltNetworkStatus", Q_ARG(bool, false), Q_ARG(QString, "sglHttpNetError")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("networkErrorOverlay"))->isVisible());
    EXPECT_TRUE(dialog->grab().save(QStringLiteral("screenshot_codelogin_network_error.png")));

    // Another tab: the poll stops.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "showPage", Q_ARG(int, 0)));
    // Both the page switch and the tab-click slot are invoked, as a click on the account tab does.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(dialog, "sltLoginSheet", Q_ARG(int, 0), Q_ARG(QString, "tab_ID_ACCOUNT_LOGIN_")));
    // A poll already out still reaches the cloud: once the dialog has no request out, every
    // poll it sent has.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->findChildren<QNetworkReply *>().isEmpty(); }, 5000));
    // Counted only after no reply is outstanding, so a late poll cannot raise the count; with a
    // 100 ms interval, the 400 ms wait would show several new polls if polling were still running.
    const std::size_t stopped = m_codeLogin.polledCodes().size();
    QTest::qWait(400);
    EXPECT_EQ(m_codeLogin.polledCodes().size(), stopped);
}
