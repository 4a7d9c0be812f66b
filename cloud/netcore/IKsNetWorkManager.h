#pragma once

#include <QObject>
#include <QString>

class IKsCloudbase;
class IKsSoftWareUpdate;
class IKsSpanlinkManager;

#if defined(KS_NETCORE_PANEL_FORM)

class IKsCloudDriveManager;
class IKsTransferManager;
class IKsUserActionManager;
class IKsUserledger;

// The network centre as the cloud panel reaches it (KsNetcore::getInst). The operations keep
// their slot numbers (comments); each getter gives the same manager every time. The HTTP and
// login managers are plug-ins, null while their file is absent. No virtual destructor.
class IKsNetWorkManager
{
public:
    virtual QObject *getObject() = 0; // 0
    virtual IKsSoftWareUpdate *getSoftWareUpdate() = 0; // 1
    virtual IKsCloudbase *getHttpManager() = 0; // 2
    virtual IKsTransferManager *getTransferManager() = 0; // 3
    virtual IKsUserActionManager *getUserActionManager() = 0; // 4
    virtual IKsUserledger *getLoginManager() = 0; // 5
    virtual IKsSpanlinkManager *getSpanlinkManager() = 0; // 6
    virtual IKsCloudDriveManager *getCloudDriveManager() = 0; // 7
    virtual void reserved8() = 0; // 8
    virtual void setLanguage(QString language) = 0; // 9
};

#else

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

#endif

Q_DECLARE_INTERFACE(IKsNetWorkManager, "IKsNetWorkManager")
