#pragma once

#include <QObject>
#include <QString>

// The wide-area connectivity monitor as its users see it. No virtual destructor: the monitor is
// a Qt child of the network manager and dies with it.
class IKsSpanlinkManager
{
public:
    virtual QObject *getObject() = 0;
    // Stores the check mode ("qtcpsocket": a TCP check every cycle) and (re)starts the cycle.
    virtual void startNetWorkMonitor(QString mode) = 0;
    virtual void stopNetWorkMonitor() = 0;
    // A TCP connection test to the probe host on the caller's thread, bounded by milliseconds.
    virtual bool checkNetWorkByTcp(int milliseconds) = 0;
    // One check ("openUrl": open a public site, else ping); answered by sglResultNetWorkCheck(result, label).
    virtual void checkNetWork(QString label, QString way) = 0;
};

#define IKsSpanlinkManager_iid "com.zum.tessel.IKsSpanlinkManager/1.0"
Q_DECLARE_INTERFACE(IKsSpanlinkManager, IKsSpanlinkManager_iid)
