#pragma once

#include "IKsNetWorkManager.h"

#include <QObject>
#include <QString>
#include <QVariant>

class QTranslator;

// Root of the network centre core: hands out the software-version check, the connectivity
// monitor and the request facade (each made on first request, a Qt child of this), makes the
// network centre's data folder and installs its translations.
class KsNetWorkManager : public QObject, public IKsNetWorkManager
{
    Q_OBJECT
    Q_INTERFACES(IKsNetWorkManager)
public:
    explicit KsNetWorkManager(QObject *parent = nullptr);
#if defined(KS_NETCORE_PANEL_FORM)
    ~KsNetWorkManager() override;
#endif

    QObject *getObject() override;
    IKsSoftWareUpdate *getSoftWareUpdate() override;
    IKsSpanlinkManager *getSpanlinkManager() override;
    void setLanguage(QString language) override;
#if defined(KS_NETCORE_PANEL_FORM)
    IKsCloudbase *getHttpManager() override;
    IKsTransferManager *getTransferManager() override;
    IKsUserActionManager *getUserActionManager() override;
    IKsUserledger *getLoginManager() override;
    IKsCloudDriveManager *getCloudDriveManager() override;
    void reserved8() override { }
#else
    IKsCloudbase *getCloudbase() override;
#endif

signals:
    void sigStateChanged(QString, QVariant, QVariant);
    void sigLoginStateChanged(bool);
    void sigDownloadResult(bool bExit, bool bSuccess);
    void sigUploadResult(bool bSuccess);
    void sigCreatePlanResult(bool bSuccess);
    void sigUpdatePlanResult(bool bSuccess);

private:
    void makeDataFolder();

    IKsSoftWareUpdate *m_softWareUpdate = nullptr;
    IKsSpanlinkManager *m_spanlinkManager = nullptr;
    IKsCloudbase *m_cloudbase = nullptr;
#if defined(KS_NETCORE_PANEL_FORM)
    bool m_httpLoaded = false;
    bool m_loginLoaded = false;
    IKsUserledger *m_loginManager = nullptr;
    IKsTransferManager *m_transferManager = nullptr;
    IKsUserActionManager *m_userActionManager = nullptr;
    IKsCloudDriveManager *m_cloudDriveManager = nullptr;
#endif
    QTranslator *m_translator;
};
