/*
 * The constructor creates the owned scenario application, so scenarioApplication never returns
 * null while the object lives. The base setScenarioManager ignores its argument.
 */
#include "KsScenarioBaseApp.h"

#include "KsScenarioApplication.h"

KsScenarioBaseApp::KsScenarioBaseApp()
    : m_application(std::make_unique<KsScenarioApplication>())
{ }

KsScenarioBaseApp::~KsScenarioBaseApp() = default;

void KsScenarioBaseApp::setScenarioManager(IKsScenarioManager *) { }

IKsScenarioApplication *KsScenarioBaseApp::scenarioApplication() const
{
    return m_application.get();
}
