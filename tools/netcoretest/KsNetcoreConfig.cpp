#include "KsNetcoreConfig.h"

#include "IKsNetWorkManager.h"
#include "KsNetcore.h"

KsNetcoreConfig::KsNetcoreConfig(QObject *parent)
    : QObject(parent)
{
}

IKsNetWorkManager *KsNetcoreConfig::getNetWorkManager()
{
    if (!m_manager)
        m_manager = KsNetcore::getInst(this);
    if (m_manager)
        m_manager->setLanguage(QStringLiteral("zh_CN"));
    return m_manager;
}
