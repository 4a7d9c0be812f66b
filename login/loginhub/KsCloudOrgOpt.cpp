#include "KsCloudOrgOpt.h"

#include "KsLoginKeys.h"
#include "KsLoginTimings.h"
#include "KsVersionIni.h"

#include <QTimer>

KsCloudOrgOpt::KsCloudOrgOpt(QObject *parent)
    : KsSignedTransport(getHostFromVersionIni(QStringLiteral("orgloginhost")), parent)
    , m_cn(isCnHost(host()))
    , m_requestTimer(new QTimer(this))
{
    m_requestTimer->setSingleShot(true);
    // A coarse timer may fire early and overtake the time-out of the reply it stands behind.
    m_requestTimer->setTimerType(Qt::PreciseTimer);
    connect(m_requestTimer, &QTimer::timeout, this, &KsCloudOrgOpt::handlehttptimeOut);
}

bool KsCloudOrgOpt::isCnHost(const QString &host)
{
    return host.endsWith(QLatin1String(".cn/")) || host.endsWith(QLatin1String(".cn"));
}

QString KsCloudOrgOpt::identity() const
{
    return KsLoginKeys::orgAppId(m_cn);
}

QString KsCloudOrgOpt::signingKey() const
{
    return KsLoginKeys::orgAppSecret(m_cn);
}

void KsCloudOrgOpt::beforeInaccessibleReset()
{
    m_requestTimer->stop();
}

void KsCloudOrgOpt::requestStarted(QReplyTimeout *timeout)
{
    // The reply's own time-out is armed first, so it ends an unanswered request before the
    // shared timer could report one.
    Q_UNUSED(timeout)
    m_requestTimer->start(KsLoginTimings::requestTimeoutMs());
}

void KsCloudOrgOpt::replyFinishing()
{
    m_requestTimer->stop();
}

void KsCloudOrgOpt::handlehttptimeOut()
{
    m_requestTimer->stop();
    emit sglhttptimeout();
}
