/*
 * Connects or disconnects a page through KsLoginPageLinks::wire with the same tables, and logs
 * each slot call with its arguments, in order, as a name and argument list. count scans the whole
 * log for one name; lastArgs walks it from the newest entry, so repeated calls give the latest
 * arguments.
 */
#include "FakeDialog.h"

FakeDialog::FakeDialog(QObject *parent)
    : QObject(parent)
{ }

void FakeDialog::connectPage(QObject *page, KsLoginPageLinks::Page kind)
{
    KsLoginPageLinks::wire(this, page, kind, true);
}

void FakeDialog::disconnectPage(QObject *page, KsLoginPageLinks::Page kind)
{
    KsLoginPageLinks::wire(this, page, kind, false);
}

int FakeDialog::count(const QString &name) const
{
    int n = 0;
    for (const Call &call : m_calls)
        n += call.name == name ? 1 : 0;
    return n;
}

QVariantList FakeDialog::lastArgs(const QString &name) const
{
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it)
        if (it->name == name)
            return it->args;
    return {};
}

void FakeDialog::sltLoginProcess(QString account, QString password, int type, bool remember)
{
    record(QStringLiteral("sltLoginProcess"), { account, password, type, remember });
}

void FakeDialog::sltQuckLoginProcess(QString account, QString token, bool remember, bool autoLogin)
{
    record(QStringLiteral("sltQuckLoginProcess"), { account, token, remember, autoLogin });
}

void FakeDialog::slotGoToNoGeneralTips(QString message, QString type)
{
    record(QStringLiteral("slotGoToNoGeneralTips"), { message, type });
}

void FakeDialog::sltGetNetworkStatusbythread(QString host)
{
    record(QStringLiteral("sltGetNetworkStatusbythread"), { host });
}

void FakeDialog::sltQueryOrganizationLogin(
    QString username, QString password, QString ulogintype, int usertype, int rememberMe)
{
    record(QStringLiteral("sltQueryOrganizationLogin"), { username, password, ulogintype, usertype, rememberMe });
}

void FakeDialog::record(const QString &name, const QVariantList &args)
{
    m_calls.push_back({ name, args });
}
