#pragma once

#include "IKsUserledger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// The store plug-in as the network centre loads it (libuserledger.so from the build), in a
// temporary "netcoreDir", with a temporary "workDir" holding the fake login plug-in and the
// real spanlink plug-in. The spanlink probe points at a closed local port unless a test
// points it elsewhere: no check ever leaves the machine.
class UserledgerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Loads the store (a new object each time the earlier one was deleted). withLoginhub false:
    // no login plug-in in "workDir".
    void loadStore(bool withLoginhub = true);
    void setProbePort(quint16 port);

    QStringList fakeCalls() const;
    QVariantMap fakeSettings() const;
    // Opens the (fake) login window unless it was opened: the dialog's signals are then wired.
    void openWindowOnce();
    // Sends the login dialog's result and waits until the store has reported a state.
    void dialogResult(const QString &type, const QJsonObject &param);
    void invokeFake(
        const char *method, QGenericArgument a = QGenericArgument(), QGenericArgument b = QGenericArgument());
    // Asks for the remembered users as the dialog does and waits for the answer.
    void queryUsers();
    void deleteUser(const QJsonObject &request);

    // The rows of the database file, read by the sqlite3 program, newest first.
    QJsonArray dbRows() const;
    QString dbPath() const;

    static QJsonObject accountLogin(const QString &uid, const QString &userName, const QString &password,
        const QString &remPassword, const QString &loginType = QStringLiteral("AccountLogin"));

    QTemporaryDir m_home;
    QString m_netcoreDir;
    QString m_workDir;
    QObject *m_storeObject = nullptr;
    IKsUserledger *m_store = nullptr;
    QObject *m_fake = nullptr;
    std::unique_ptr<QSignalSpy> m_states;
    std::unique_ptr<QSignalSpy> m_stateInfos;
    std::unique_ptr<QSignalSpy> m_allUsers;
    std::unique_ptr<QSignalSpy> m_firstUser;
    std::unique_ptr<QSignalSpy> m_noUsers;
};
