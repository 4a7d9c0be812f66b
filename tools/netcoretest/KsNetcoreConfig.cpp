/*
 * Hands out the network manager: the source is asked until it yields one, which is then kept, and
 * the language is set again on every request.
 */
#include "KsNetcoreConfig.h"

#include "IKsNetWorkManager.h"
#include "KsNetcore.h"

KsNetcoreConfig::KsNetcoreConfig(QObject *parent)
    : KsNetcoreConfig(&KsNetcore::getInst, parent)
{ }

KsNetcoreConfig::KsNetcoreConfig(Source source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
{ }

IKsNetWorkManager *KsNetcoreConfig::getNetWorkManager()
{
    // A null answer is not kept, so the next call asks the source again; a null source leaves the
    // result null.
    if (!m_manager && m_source)
        m_manager = m_source(this);
    if (m_manager)
        m_manager->setLanguage(QStringLiteral("zh_CN"));
    return m_manager;
}
