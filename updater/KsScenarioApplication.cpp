/*
 * Keeps the application pointer and the scenario manager that init receives, plus a property map
 * keyed by string. Reading a key that was never set returns an invalid QVariant. Setting a key
 * again replaces its earlier value.
 */
#include "KsScenarioApplication.h"

KsScenarioApplication::KsScenarioApplication(QObject *parent)
    : QObject(parent)
{ }

void KsScenarioApplication::init(QApplication *application, IKsScenarioManager *manager)
{
    m_application = application;
    m_manager = manager;
}

void KsScenarioApplication::setProperty(const QString &key, const QVariant &value)
{
    m_properties.insert(key, value);
}

QVariant KsScenarioApplication::property(const QString &key) const
{
    return m_properties.value(key);
}

IKsScenarioManager *KsScenarioApplication::getScenarioManager() const
{
    return m_manager;
}
