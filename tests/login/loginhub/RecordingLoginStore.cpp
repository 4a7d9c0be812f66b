/*
 * Stands in for the login plug-in's remembered-users store in tests. Each slot appends one text to
 * calls, its name alone or its name with one argument in parentheses, so a test can check which
 * slots the plug-in reached and how often through count. Only sltQueryLoginUser does more: it
 * answers from the users list the test fills in, through the store's own signals.
 */
#include "RecordingLoginStore.h"

// Only the login type is recorded; the parameter object is dropped, so two calls with the same
// type and different parameters record the same text.
void RecordingLoginStore::sltgoToCommonLogin(QString type, QJsonObject param)
{
    Q_UNUSED(param)
    calls << QStringLiteral("sltgoToCommonLogin(%1)").arg(type);
}

void RecordingLoginStore::sltLoginWindowState(bool shown)
{
    calls << QStringLiteral("sltLoginWindowState(%1)").arg(shown ? "true" : "false");
}

void RecordingLoginStore::sltQueryQuckLoginUser()
{
    calls << QStringLiteral("sltQueryQuckLoginUser");
}

void RecordingLoginStore::sltQueryLoginUser()
{
    calls << QStringLiteral("sltQueryLoginUser");
    // With no users set, only sglNullLoginUserData("Query") is emitted and neither user signal
    // follows.
    if (users.isEmpty()) {
        emit sglNullLoginUserData(QStringLiteral("Query"));
        return;
    }
    // The whole list goes out before its first record, so a receiver of both sees the full list
    // first.
    emit sglAllLoginUserData(users);
    emit sglLoginUserData(users.first().toObject());
}

void RecordingLoginStore::sltGetQuckLoginUserInfo()
{
    calls << QStringLiteral("sltGetQuckLoginUserInfo");
}

void RecordingLoginStore::sltDeleteLoginUser(QJsonObject record)
{
    // Only the userName field is recorded; a record without it gives "sltDeleteLoginUser()".
    calls << QStringLiteral("sltDeleteLoginUser(%1)").arg(record.value("userName").toString());
}

void RecordingLoginStore::sltGeneratorLoginCode()
{
    calls << QStringLiteral("sltGeneratorLoginCode");
}

void RecordingLoginStore::sltCheckQuckLoginInfo(QString userName)
{
    calls << QStringLiteral("sltCheckQuckLoginInfo(%1)").arg(userName);
}

void RecordingLoginStore::sltClickLoginTab(QJsonObject tab)
{
    Q_UNUSED(tab)
    calls << QStringLiteral("sltClickLoginTab");
}

void RecordingLoginStore::sltAfterModfiypassword(QJsonObject record)
{
    Q_UNUSED(record)
    calls << QStringLiteral("sltAfterModfiypassword");
}

void RecordingLoginStore::sltHttpNetError(QString mark)
{
    Q_UNUSED(mark)
    calls << QStringLiteral("sltHttpNetError");
}

void RecordingLoginStore::sltHttpAuthenticateError()
{
    calls << QStringLiteral("sltHttpAuthenticateError");
}

void RecordingLoginStore::sltHttpConnectError()
{
    calls << QStringLiteral("sltHttpConnectError");
}

void RecordingLoginStore::slthttptimeout()
{
    calls << QStringLiteral("slthttptimeout");
}

void RecordingLoginStore::sltAutoLoginInfoMain(QJsonObject reply)
{
    // A reply without a boolean "success" reads as false and records
    // "sltAutoLoginInfoMain(false)".
    calls << QStringLiteral("sltAutoLoginInfoMain(%1)").arg(reply.value("success").toBool() ? "true" : "false");
}

void RecordingLoginStore::sltLoginTokenReturn(bool success, QString data, QString message)
{
    Q_UNUSED(data)
    Q_UNUSED(message)
    calls << QStringLiteral("sltLoginTokenReturn(%1)").arg(success ? "true" : "false");
}

void RecordingLoginStore::sltKickOffline()
{
    calls << QStringLiteral("sltKickOffline");
}

void RecordingLoginStore::sltGoToLoginAgain()
{
    calls << QStringLiteral("sltGoToLoginAgain");
}
