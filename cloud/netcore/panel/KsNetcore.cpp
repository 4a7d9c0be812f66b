#include "KsNetcore.h"

#include "KsNetWorkManager.h"

#include <QPointer>

IKsNetWorkManager *KsNetcore::getInst(QObject *owner)
{
    // GUI thread only, as every caller of the network centre.
    static QPointer<KsNetWorkManager> instance;
    if (!instance)
        instance = new KsNetWorkManager(owner);
    return instance.data();
}
