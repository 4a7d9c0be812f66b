#pragma once

#include "IKsLoginhub.h"
#include "LoginApiFixture.h"
#include "RecordingLoginStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// The login plug-in as its host meets it: loaded with QPluginLoader from a "workDir" that holds
// "version.ini" (naming the fake clouds) and links to libloginhub.so and, in the test program
// built with the face stub, to the stub libfacehub.so. HOME is a temporary folder.
// The plug-in object is one per process and reads its hosts and face plug-in once, so each
// test runs in a process of its own (ctest runs them so).
class LoginhubPluginFixture : public LoginApiFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static bool faceStubInstalled();
    IKsLoginhub *hub() const { return m_hub; }
    QObject *hubObject() const { return m_hubObject; }
    // The stub face plug-in's object (null in the program without it).
    QObject *faceStub() const;

    // Opens the login window with the host page "Host" and the store; returns the new dialog.
    QWidget *openWindow(const QMap<QString, QVariant> &settings);
    static QMap<QString, QVariant> baseSettings(double scale = 1.0);
    static QWidget *findChildOfClass(QObject *parent, const char *className);
    // The pages of the dialog's page stack, in order.
    static QList<QWidget *> stackPages(QWidget *dialog);
    // Class name of each page that is not hidden ("Host" for the host page).
    static QStringList shownPages(QWidget *dialog);
    // The plug-in's own operator, once a silent login made it.
    QObject *findOperator() const;
    // The account login page's fields by accessible name ("account", "password") and its labels
    // by object name ("errorLabel"), found in the dialog.
    static QLineEdit *accountPageEdit(QWidget *dialog, const char *name);
    static QLabel *accountPageLabel(QWidget *dialog, const char *objectName);
    static QStringList stubCalls(QObject *object);
    bool waitForCall(const RecordingLoginStore &store, const QString &call, int count = 1);

    // The test store (tests/support/teststore) as receiver: its calls as "name", or
    // "name(true|false)" for a first argument that is a flag, or "name(first argument)".
    QStringList storeCalls() const;
    int storeCount(const QString &call) const { return storeCalls().count(call); }
    bool waitForStoreCall(const QString &call, int count = 1) const;
    void clearStoreCalls();
    void setRememberedUsers(const QJsonArray &users);

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QObject *m_hubObject = nullptr;
    IKsLoginhub *m_hub = nullptr;
    QObject *m_store = nullptr;
    // Owned by the dialog once laid out; the fixture deletes it only while it has no parent.
    QPointer<QWidget> m_hostPage;
    QPointer<QWidget> m_dialog;
};

// A JSON object written as text.
inline QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
