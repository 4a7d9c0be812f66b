/*
 * Implements the scan-code login page's interface by recording the name of each call and keeping
 * the settings given to initWidget. checkNetworkStatus is the one member that acts outward: it
 * records the text and passes it on through siggetNetworkStatusbythread. Each slot records just
 * its own name, not its arguments.
 */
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
    // The argument goes into the record: text "x" is stored as "checkNetworkStatus(x)".
    record(QStringLiteral("checkNetworkStatus(%1)").arg(text));
    emit siggetNetworkStatusbythread(text);
}

void KsCodeLoginPage::sltCodeLoginResult(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltCodeLoginResult"));
}

void KsCodeLoginPage::sltSendLoginCode(QString text1, QString text2, QString text3)
{
    Q_UNUSED(text1)
    Q_UNUSED(text2)
    Q_UNUSED(text3)
    record(QStringLiteral("sltSendLoginCode"));
}

void KsCodeLoginPage::sltCodeLoginCenterProcess(int value, QJsonObject object)
{
    Q_UNUSED(value)
    Q_UNUSED(object)
    record(QStringLiteral("sltCodeLoginCenterProcess"));
}

void KsCodeLoginPage::sltHttpNetError(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltHttpNetError"));
}

void KsCodeLoginPage::sltNetworkStatus(bool flag, QString text)
{
    Q_UNUSED(flag)
    Q_UNUSED(text)
    record(QStringLiteral("sltNetworkStatus"));
}
