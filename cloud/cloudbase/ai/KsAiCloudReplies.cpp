#include "KsAiCloudReplies.h"

// No log name: the AI client writes no debug records. It has no configured host.
KsAiCloudReplies::KsAiCloudReplies(QObject *parent)
    : KsCloudRestClient(QString(), Options(), nullptr, parent)
{ }

QStringMap KsAiCloudReplies::getSignParams(const QStringMap &params) const
{
    return params;
}
