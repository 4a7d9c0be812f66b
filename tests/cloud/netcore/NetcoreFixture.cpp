/*
 * Implements the netcore fixture. SetUp points machine-wide QSettings at a temporary folder, and
 * TearDown clears the values written there. The helpers write settings and executable ping scripts
 * into the test folder, read text files back, find a free local port and wait for signals.
 */
#include "NetcoreFixture.h"

#include "FailOnConnectWarnings.h"

#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTest>

void NetcoreFixture::SetUp()
{
    tavoFailOnConnectWarnings();
    ASSERT_TRUE(m_systemScope.isValid());
    ASSERT_TRUE(m_dir.isValid());
    // Must run before any system-scope QSettings is opened, or that object would still use the
    // real machine path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemScope.path());
}

void NetcoreFixture::TearDown()
{
    // The next test must not read this one's settings through QSettings' cache.
    QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Netcore").clear();
}

void NetcoreFixture::setSetting(const QString &key, const QVariant &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Netcore");
    settings.setValue(key, value);
    // sync puts the value on disk for code under test that opens its own QSettings.
    settings.sync();
}

QString NetcoreFixture::writeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script writes its arguments and process id to files next to itself, named after it, and
    // then runs body.
    const QByteArray base = QFile::encodeName(m_dir.filePath(name));
    file.write("#!/bin/sh\necho \"$@\" > '" + base + ".args'\necho $$ > '" + base + ".pid'\n" + body + "\n");
    file.close();
    // Adds owner execute permission so that the script can be started directly by its path.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

void NetcoreFixture::usePingScript(const QString &name, const QByteArray &body)
{
    setSetting("pingProgram", writeScript(name, body));
    setSetting("probeHost", "127.0.0.1");
}

QString NetcoreFixture::readText(const QString &fileName) const
{
    QFile file(m_dir.filePath(fileName));
    // A file that cannot be opened reads as an empty string, and trimmed drops the newline that
    // echo adds.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

quint16 NetcoreFixture::closedPort()
{
    QTcpServer server;
    // Listening on the default port 0 lets the system choose a free port, which is released again.
    // Returns 0 if listening fails.
    if (!server.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

bool NetcoreFixture::waitForCount(QSignalSpy &spy, int count, int limitMs)
{
    // Returns true as soon as count is reached and false once limitMs has passed.
    return QTest::qWaitFor([&] { return spy.count() >= count; }, limitMs);
}
