/*
 * A common cloud client for asynchronous requests. It sends a JSON content type, sets the error
 * text for failed requests, takes its host from the cloudHost entry of version.ini and signs with
 * the pcclient id and the common key. Its slots pass the facade's values to the base's HTTP
 * methods, using the base's default host when the given host is empty; the interface type is
 * ignored. requestEnded deletes the client once no request is pending.
 */
#include "KsCloudCommmonAsynInterface.h"

#include "KsCloudKeys.h"
#include "KsVersionIni.h"

namespace {

KsCloudRestClient::Options asynOptions()
{
    KsCloudRestClient::Options options;
    options.jsonContentType = true;
    options.requestErrorText = "ID_HTTP_RESLUT_FORMAT_ERROR";
    return options;
}

} // namespace

KsCloudCommmonAsynInterface::KsCloudCommmonAsynInterface(KsNetworkManagerHolder *holder)
    : KsCloudRestClient(getHostFromVersionIni(QStringLiteral("cloudHost")), asynOptions(), holder, nullptr)
    , m_clientId(QStringLiteral("pcclient"))
    , m_clientKey(KsCloudKeys::commonKey())
{ }

QStringMap KsCloudCommmonAsynInterface::getSignParams(const QStringMap &params) const
{
    return signWithSessionKey(params, m_clientId, m_clientKey);
}

void KsCloudCommmonAsynInterface::slotExecAnsyHttpGet(QStringMap params, QString api, QString host, InterfaceType)
{
    // For example, an empty host calls httpGet(params, api), which sends to the client's own host.
    host.isEmpty() ? httpGet(params, api) : httpGet(params, api, host);
}

void KsCloudCommmonAsynInterface::slotExecAnsyHttpPost(QStringMap params, QString api, QString host, InterfaceType)
{
    host.isEmpty() ? httpPost(params, api) : httpPost(params, api, host);
}

void KsCloudCommmonAsynInterface::slotExecAnsyHttpPut(
    QStringMap params, QString api, QString key, QString host, InterfaceType)
{
    host.isEmpty() ? httpPut(params, api, key) : httpPut(params, api, key, host);
}

void KsCloudCommmonAsynInterface::slotExecAnsyHttpDel(QStringMap params, QString api, QString host, InterfaceType)
{
    host.isEmpty() ? httpDelete(params, api) : httpDelete(params, api, host);
}

void KsCloudCommmonAsynInterface::requestEnded()
{
    // deleteLater lets the current event return before the client is destroyed.
    if (pendingCount() == 0)
        deleteLater();
}
