#include "KsNetWorkManager.h"

#if defined(KS_NETCORE_PANEL_FORM)
#include "IKsCloudbase.h"
#include "IKsUserledger.h"
#include "KsCloudDriveManager.h"
#include "KsNetcorePlugins.h"
#include "KsTransferManager.h"
#include "KsUserActionManager.h"
#else
#include "KsCloudbase.h"
#endif
#include "KsSoftWareUpdate.h"
#include "KsSpanlinkManager.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QTranslator>

// The translations live in this static library: nothing else pulls their registration in. (The
// macro must not stand inside a namespace.)
static void initTranslations()
{
    Q_INIT_RESOURCE(netcore_translations);
}

namespace {

QString translationFile(const QString &language)
{
    if (language.compare(QLatin1String("en_US"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/translations/Netcore_en_US.qm");
    if (language.compare(QLatin1String("mn"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/translations/Netcore_mn.qm");
    return QStringLiteral(":/translations/Netcore_zh_CN.qm");
}

} // namespace

KsNetWorkManager::KsNetWorkManager(QObject *parent)
    : QObject(parent)
    , m_translator(new QTranslator(this))
{
    initTranslations();
    makeDataFolder();
}

void KsNetWorkManager::makeDataFolder()
{
    const QString dir = TavoPaths::programDataRoot() + QStringLiteral("/Pendra/Netcore");
    if (!QDir().mkpath(dir))
        qDebug() << "KsNetWorkManager::KsNetWorkManager"
                 << "cannot create" << dir;
    QCoreApplication::instance()->setProperty("netcoreDir", QVariant(dir));
}

QObject *KsNetWorkManager::getObject()
{
    return this;
}

IKsSoftWareUpdate *KsNetWorkManager::getSoftWareUpdate()
{
    if (!m_softWareUpdate)
        m_softWareUpdate = new KsSoftWareUpdate(this);
    return m_softWareUpdate;
}

IKsSpanlinkManager *KsNetWorkManager::getSpanlinkManager()
{
    if (!m_spanlinkManager)
        m_spanlinkManager = new KsSpanlinkManager(this);
    return m_spanlinkManager;
}

#if defined(KS_NETCORE_PANEL_FORM)

KsNetWorkManager::~KsNetWorkManager()
{
    // The request plug-in's facade goes with the centre that loaded it, while the application
    // still runs: left to the plug-in's unloading at exit, its network managers would be torn
    // down after the application, and their connections' objects would never be freed. A later
    // centre loads a fresh one. Our children only keep the pointer; none calls it when it goes.
    if (m_cloudbase)
        delete m_cloudbase->getObject();
}

IKsCloudbase *KsNetWorkManager::getHttpManager()
{
    // One attempt: a plug-in that is absent stays absent for the life of the process.
    if (!m_httpLoaded) {
        m_httpLoaded = true;
        m_cloudbase = qobject_cast<IKsCloudbase *>(
            KsNetcorePlugins::load(QStringLiteral("cloudbase"), QStringLiteral("Netcore.KsCloudbase.Plugin")));
    }
    return m_cloudbase;
}

IKsUserledger *KsNetWorkManager::getLoginManager()
{
    if (!m_loginLoaded) {
        m_loginLoaded = true;
        registerLoginStateMetaType();
        m_loginManager = qobject_cast<IKsUserledger *>(
            KsNetcorePlugins::load(QStringLiteral("userledger"), QStringLiteral("Netcore.KsUserledger.Plugin")));
    }
    return m_loginManager;
}

IKsTransferManager *KsNetWorkManager::getTransferManager()
{
    if (!m_transferManager)
        m_transferManager = new KsTransferManager(this);
    return m_transferManager;
}

IKsUserActionManager *KsNetWorkManager::getUserActionManager()
{
    if (!m_userActionManager)
        m_userActionManager = new KsUserActionManager(getHttpManager(), this);
    return m_userActionManager;
}

IKsCloudDriveManager *KsNetWorkManager::getCloudDriveManager()
{
    if (!m_cloudDriveManager)
        m_cloudDriveManager = new KsCloudDriveManager(getHttpManager(), this);
    return m_cloudDriveManager;
}

#else

IKsCloudbase *KsNetWorkManager::getCloudbase()
{
    if (!m_cloudbase)
        m_cloudbase = new KsCloudbase(this);
    return m_cloudbase;
}

#endif

void KsNetWorkManager::setLanguage(QString language)
{
    const QString file = translationFile(language);
    // A failed load would empty the installed translator: load aside and swap only on success.
    auto *fresh = new QTranslator(this);
    if (!fresh->load(file)) {
        qDebug() << "KsNetWorkManager::setLanguage"
                 << "cannot load" << file;
        delete fresh;
        return;
    }
    delete m_translator; // leaves the application's list on its way out
    m_translator = fresh;
    QCoreApplication::installTranslator(m_translator);
}
