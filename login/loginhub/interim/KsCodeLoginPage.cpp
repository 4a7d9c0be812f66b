#include "KsCodeLoginPage.h"

KsCodeLoginPage::KsCodeLoginPage(double scale, QWidget *parent)
    : KsInterimPage(scale, parent)
{
    setObjectName(QStringLiteral("KsCodeLoginPage"));
}

void KsCodeLoginPage::initWidget(const QMap<QString, QVariant> &settings)
{
    record(QStringLiteral("initWidget"));
    m_settings = settings;
}

void KsCodeLoginPage::checkNetworkStatus(const QString &text)
{
    record(QStringLiteral("checkNetworkStatus(%1)").arg(text));
    emit siggetNetworkStatusbythread(text);
}

void KsCodeLoginPage::sltCodeLoginResult(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltCodeLoginResult"));
}

void KsCodeLoginPage::sltSendLoginCode(QString a0, QString a1, QString a2)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    Q_UNUSED(a2)
    record(QStringLiteral("sltSendLoginCode"));
}

void KsCodeLoginPage::sltCodeLoginCenterProcess(int a0, QJsonObject a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltCodeLoginCenterProcess"));
}

void KsCodeLoginPage::sltHttpNetError(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltHttpNetError"));
}

void KsCodeLoginPage::sltNetworkStatus(bool a0, QString a1)
{
    Q_UNUSED(a0)
    Q_UNUSED(a1)
    record(QStringLiteral("sltNetworkStatus"));
}
