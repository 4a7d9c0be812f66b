#pragma once

#include <QObject>
#include <QString>

class IKsCloudbase;
class IKsSoftWareUpdate;
class IKsSpanlinkManager;

// The network centre core's root. Each getter creates its manager on the first call, as a Qt
// child of the network manager, and returns the same one afterwards. No virtual destructor.
class IKsNetWorkManager
{
public:
    virtual QObject *getObject() = 0;
    virtual IKsSoftWareUpdate *getSoftWareUpdate() = 0;
    virtual IKsSpanlinkManager *getSpanlinkManager() = 0;
    virtual IKsCloudbase *getCloudbase() = 0;
    // "en_US", "zh_CN" or "mn" (any letter case); anything else means zh_CN.
    virtual void setLanguage(QString language) = 0;
};

Q_DECLARE_INTERFACE(IKsNetWorkManager, "IKsNetWorkManager")
