// USB-disk key login as the program meets it: the store (libuserledger.so) reached through the
// network centre opens the real login dialog of libloginhub.so; sticks are a fake sysfs and mount
// table over real folders, the fake cloud answers the key login. What is checked is what reaches
// the cloud and the store, not when: the login's wait is shortened.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeUsbSticks.h"
#include "IKsUserledger.h"
#include "IntegrationKeys.h"
#include "KsNetWorkManager.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The login's wait: short, but long enough that a test can leave the page before it ends.
constexpr int kDelayMs = 400;

// The key file as the drive carries it: a version 4.0 data stream of the key text, then 42.
bool writeKey(const QString &root, const QString &text)
{
    QFile file(root + QStringLiteral(".~ULOGkEY.CRT"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_0);
    out << text << qint32(42);
    return out.status() == QDataStream::Ok;
}

QWidget *childOfClass(QWidget *parent, const char *className)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (child->inherits(className))
            return child;
    }
    return nullptr;
}

class UpanLoginIntegration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_texts.load(QStringLiteral(":/upan_integration_zh_CN.qm")));
        QCoreApplication::installTranslator(&m_texts);
        qputenv("TAVO_PROGRAMDATA", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("TAVO_LOGINHUB_UPAN_DELAY_MS", QByteArray::number(kDelayMs));
        qputenv("TAVO_LOGINHUB_TOAST_MS", QByteArray::number(kDelayMs));
        m_sticks = std::make_unique<FakeUsbSticks>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_home.filePath(QStringLiteral("etc")));
        {
            QSettings probe(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("Netcore"));
            probe.setValue(QStringLiteral("probeHost"), QStringLiteral("127.0.0.1"));
            probe.setValue(QStringLiteral("probePort"), 9); // closed: the discard port
            QSettings keys(
                QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Pendra"), QStringLiteral("CloudKeys"));
            keys.setValue(QStringLiteral("commonKey"), QString::fromLatin1(kCommonKey));
        }
        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = kCommonKey;
        fakecloud::Options options;
        options.logRequests = false;
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        m_cloud->setReply("POST", "/api/userstep/LoginByUpanToken", 200,
            R"({"success":true,"message":"ok","data":{"uid":"10001","token":"t-10001","username":"demo","realname":"Demo"}})");
        ASSERT_TRUE(m_cloud->start());

        const QString workDir = m_home.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        QFile ini(workDir + QStringLiteral("/version.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\norgLoginHost=%1\n")
                      .arg(QString::fromStdString(m_cloud->baseUrl()))
                      .toUtf8());
        ini.close();
        // Copies, not links: a plug-in's object lives as long as its library, one per file, so
        // each test gets a store (with its folders) of its own, as each start of a program does.
        for (const char *plugin : { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN }) {
            const QString target = QString::fromUtf8(plugin);
            ASSERT_TRUE(QFile::copy(target, workDir + QLatin1Char('/') + QFileInfo(target).fileName()));
        }
        QCoreApplication::instance()->setProperty("workDir", workDir);

        m_manager = std::make_unique<KsNetWorkManager>();
        m_store = m_manager->getLoginManager();
        ASSERT_NE(m_store, nullptr);
        m_states
            = std::make_unique<QSignalSpy>(m_store->getObject(), SIGNAL(sglLoginStateChangedWithInfo(QJsonObject)));
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows << widget;
        for (const QPointer<QWidget> &widget : windows)
            delete widget.data();
        m_states.reset();
        m_manager.reset();
        m_cloud->stop();
        QCoreApplication::instance()->setProperty("workDir", QVariant());
        m_sticks.reset();
        qunsetenv("TAVO_LOGINHUB_UPAN_DELAY_MS");
        qunsetenv("TAVO_LOGINHUB_TOAST_MS");
        QCoreApplication::removeTranslator(&m_texts);
    }

    QWidget *openDialog()
    {
        m_store->showLoginWindow(
            QJsonObject { { QStringLiteral("scalefactor"), 1.0 }, { QStringLiteral("showUpanAutoLogin"), true } }, {},
            nullptr);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("KsCommonLoginDialog") && widget->isVisible())
                return widget;
        }
        ADD_FAILURE() << "no login dialog";
        return nullptr;
    }

    // The user's way to the key login page: the title strip's USB-disk tab.
    static void showKeyLoginPage(QWidget *dialog)
    {
        QPushButton *tab = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->objectName().startsWith(QLatin1String("tabButton_"))
                && button->text().contains(QString::fromUtf8("U盘")))
                tab = button;
        }
        ASSERT_NE(tab, nullptr);
        tab->click();
        QWidget *page = childOfClass(dialog, "KsUpanAutoLogin");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
    }

    // From there to the making page by the page's own link.
    static void showMakingPage(QWidget *dialog)
    {
        ASSERT_NO_FATAL_FAILURE(showKeyLoginPage(dialog));
        auto *link = childOfClass(dialog, "KsUpanAutoLogin")->findChild<QPushButton *>(QStringLiteral("makeLink"));
        ASSERT_NE(link, nullptr);
        link->click();
        QWidget *page = childOfClass(dialog, "KsMakeUpanForLogin");
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
    }

    // The page's mount watcher looks again, as a mount change makes it do.
    static void mountChanged(QWidget *dialog)
    {
        QWidget *page = childOfClass(dialog, "KsUpanAutoLogin");
        ASSERT_NE(page, nullptr);
        QObject *watcher = nullptr;
        for (QObject *child : page->children()) {
            if (child->inherits("MountWatcher"))
                watcher = child;
        }
        ASSERT_NE(watcher, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(watcher, "recheck"));
    }

    std::vector<fakecloud::RecordedRequest> keyLogins() const
    {
        std::vector<fakecloud::RecordedRequest> found;
        for (const auto &request : m_cloud->requests()) {
            if (request.path == "/api/userstep/LoginByUpanToken")
                found.push_back(request);
        }
        return found;
    }

    // The store's reports of a login, as "state type".
    QStringList storeLogins() const
    {
        QStringList out;
        for (const QList<QVariant> &args : *m_states) {
            const QJsonObject info = args.at(0).toJsonObject();
            if (info.value("LoginState").toString() == QString::number(int(LoggedIn)))
                out << info.value("LoginType").toString();
        }
        return out;
    }

    // Waits well past the login's wait: whatever was to be sent has been sent by then.
    static void pastTheWait() { QTest::qWait(kDelayMs * 3); }

    // The dialog as a picture, with the plug-in's Chinese texts (kept beside the test).
    static void saveShot(QWidget *dialog, const QString &name)
    {
        dialog->repaint();
        EXPECT_TRUE(dialog->grab().save(name + QStringLiteral(".png"))) << name.toStdString();
    }

    QTemporaryDir m_home;
    QTranslator m_texts; // the plug-in's and the host's, so the pictures show what a user sees
    std::unique_ptr<FakeUsbSticks> m_sticks;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::unique_ptr<KsNetWorkManager> m_manager;
    IKsUserledger *m_store = nullptr;
    std::unique_ptr<QSignalSpy> m_states;
};

} // namespace

TEST_F(UpanLoginIntegration, KeyDriveOnTheShownPageLogsTheStoreInOnce)
{
    m_sticks->plug(QStringLiteral("PLAIN"));
    const QString keyed = m_sticks->plug(QStringLiteral("KEYED"));
    ASSERT_TRUE(writeKey(keyed, QStringLiteral("key-text-of-demo")));
    QWidget *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);

    ASSERT_NO_FATAL_FAILURE(showKeyLoginPage(dialog));
    QWidget *page = childOfClass(dialog, "KsUpanAutoLogin");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    saveShot(dialog, QStringLiteral("upan_integration_page6"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !storeLogins().isEmpty(); }, 10000));
    pastTheWait();
    const auto sent = keyLogins();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].authOk);
    EXPECT_EQ(sent[0].field("uPanToken"), "key-text-of-demo");
    EXPECT_EQ(storeLogins(), QStringList { "UpanLogin" });
    EXPECT_TRUE(m_store->isLogin());
    EXPECT_EQ(m_store->getUserInfoValue(QStringLiteral("uid")), QStringLiteral("10001"));
}

TEST_F(UpanLoginIntegration, LeavingThePageBeforeTheWaitEndsSendsNothing)
{
    ASSERT_TRUE(writeKey(m_sticks->plug(QStringLiteral("KEYED")), QStringLiteral("key-left-behind")));
    QWidget *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(showKeyLoginPage(dialog));
    // The key was found and its login is pending...
    QWidget *page = childOfClass(dialog, "KsUpanAutoLogin");
    auto *tip = page->findChild<QLabel *>(QStringLiteral("tipLabel"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QCoreApplication::translate("QObject", "ID_UPAN_AUTO_LOGIN_START_TIP"));
    // ...when the user goes on to the making page.
    page->findChild<QPushButton *>(QStringLiteral("makeLink"))->click();
    ASSERT_FALSE(page->isVisible());
    pastTheWait();
    EXPECT_TRUE(keyLogins().empty());
    EXPECT_TRUE(storeLogins().isEmpty());
}

TEST_F(UpanLoginIntegration, TwoArrivalsWithinTheWaitSendOneLogin)
{
    QWidget *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(showKeyLoginPage(dialog));
    const QString first = m_sticks->plug(QStringLiteral("FIRST"));
    ASSERT_TRUE(writeKey(first, QStringLiteral("key-one")));
    ASSERT_NO_FATAL_FAILURE(mountChanged(dialog));
    const QString second = m_sticks->plug(QStringLiteral("SECOND"));
    ASSERT_TRUE(writeKey(second, QStringLiteral("key-two")));
    ASSERT_NO_FATAL_FAILURE(mountChanged(dialog));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyLogins().empty(); }, 10000));
    pastTheWait();
    const auto sent = keyLogins();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].field("uPanToken") == "key-one" || sent[0].field("uPanToken") == "key-two")
        << sent[0].field("uPanToken");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storeLogins().isEmpty(); }, 10000));
    EXPECT_EQ(storeLogins(), QStringList { "UpanLogin" });
}

TEST_F(UpanLoginIntegration, DrivePluggedWhileTheMakingPageShowsReachesItsTableAndLogsNothingIn)
{
    for (const char *label : { "ONE", "TWO", "THREE" })
        m_sticks->plug(QString::fromLatin1(label));
    QWidget *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(showMakingPage(dialog));
    QWidget *page = childOfClass(dialog, "KsMakeUpanForLogin");
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("panTableWidget"));
    ASSERT_NE(table, nullptr);
    const auto cells = [table] {
        int n = 0;
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                n += table->cellWidget(row, column) ? 1 : 0;
        return n;
    };
    const int before = cells();

    // A stick that carries a key: the making page lists it, the hidden login page must not use it.
    ASSERT_TRUE(writeKey(m_sticks->plug(QStringLiteral("LONGNAME")), QStringLiteral("key-not-for-now")));
    ASSERT_NO_FATAL_FAILURE(mountChanged(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cells() == 4; }, 5000))
        << "cells before " << before << ", now " << cells();
    pastTheWait();
    EXPECT_TRUE(keyLogins().empty());
    EXPECT_TRUE(storeLogins().isEmpty());
    saveShot(dialog, QStringLiteral("upan_integration_page7_four_drives"));
}
