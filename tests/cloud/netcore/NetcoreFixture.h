#pragma once

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test: machine-wide settings moved to a temporary folder (the netcore and cloud-key files),
// and a folder for the ping scripts it writes.
class NetcoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes one value of the machine-wide "Pendra/Netcore" settings.
    void setSetting(const QString &key, const QVariant &value);
    // An executable script in the test folder that records its arguments in "<name>.args", its
    // process id in "<name>.pid", and then runs body; returns its path.
    QString writeScript(const QString &name, const QByteArray &body);
    // Makes the named script the ping program, probing 127.0.0.1.
    void usePingScript(const QString &name, const QByteArray &body);
    QString readText(const QString &fileName) const;
    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();
    // Runs the event loop until spy has count signals (or limitMs passes).
    static bool waitForCount(QSignalSpy &spy, int count, int limitMs = 10000);

    QTemporaryDir m_systemScope;
    QTemporaryDir m_dir;
};

// How long a test waits to see that nothing (more) happens.
const int kQuietMs = 300;
