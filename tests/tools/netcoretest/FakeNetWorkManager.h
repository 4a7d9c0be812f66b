/*
 * Stands in for the network centre in tests: it hands back the transfer manager given at
 * construction, returns null for every other manager, counts how often the transfer manager is
 * asked for, and appends each language set, in call order.
 */
#pragma once

#include "IKsNetWorkManager.h"

#include <QObject>
#include <QStringList>

// A network manager that hands out the test's transfer manager and records the languages set.
class FakeNetWorkManager : public QObject, public IKsNetWorkManager
{
    Q_OBJECT
public:
    explicit FakeNetWorkManager(IKsTransferManager *transfer = nullptr)
        : m_transfer(transfer)
    { }
    QStringList languages;
    int transferRequests = 0;

    QObject *getObject() override { return this; }
    IKsSoftWareUpdate *getSoftWareUpdate() override { return nullptr; }
    IKsCloudbase *getHttpManager() override { return nullptr; }
    IKsTransferManager *getTransferManager() override
    {
        // Counted even when no transfer manager was given, so a test can tell a request that got
        // null from no request at all.
        ++transferRequests;
        return m_transfer;
    }
    IKsUserActionManager *getUserActionManager() override { return nullptr; }
    IKsUserledger *getLoginManager() override { return nullptr; }
    IKsSpanlinkManager *getSpanlinkManager() override { return nullptr; }
    IKsCloudDriveManager *getCloudDriveManager() override { return nullptr; }
    void reserved8() override { }
    void setLanguage(QString language) override { languages.append(language); }

private:
    IKsTransferManager *m_transfer;
};
