/*
 * A recording double for connections made by name. Each slot appends its own name to calls,
 * followed by its arguments after a colon where it takes any, so a test compares the list with the
 * sequence it expects. The three signals carry the dialog's signatures for a test to connect and
 * emit.
 */
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>

// The login dialog's face-facing signals and slots, by the dialog's own names; each slot
// records its call.
class FaceDialogReceiver : public QObject
{
    Q_OBJECT

public:
    QStringList calls;

signals:
    void siggoToCommonLogin(QString, QJsonObject);
    void sglHttpNetError(bool, QString);
    void sglFaceRegResultReturn(int, int, QString);

public slots:
    void slotGoToLoginPage() { calls << QStringLiteral("slotGoToLoginPage"); }
    void sltGotoRegFacePage() { calls << QStringLiteral("sltGotoRegFacePage"); }
    void sltAutoFaceLoginProcess(QString token) { calls << QStringLiteral("sltAutoFaceLoginProcess:") + token; }
    void slotGoToNoGeneralTips(QString message, QString key)
    {
        calls << QStringLiteral("slotGoToNoGeneralTips:%1,%2").arg(message, key);
    }
    // The bool goes through the integer arg(), so it shows as 1 or 0, e.g. "sltCloseWindow:1".
    void sltCloseWindow(bool flag) { calls << QStringLiteral("sltCloseWindow:%1").arg(flag); }
    // Only the host is recorded; the first argument is dropped.
    void slotPollingFaceRegResulut(QString, QString host)
    {
        calls << QStringLiteral("slotPollingFaceRegResulut:") + host;
    }
    void sltGoToFaceLogin() { calls << QStringLiteral("sltGoToFaceLogin"); }
};
