#pragma once

#include <memory>

class IKsScenarioApplication;
class IKsScenarioManager;
class KsScenarioApplication;

// The scenario part of the updater's application object: owns the scenario application.
class KsScenarioBaseApp
{
public:
    KsScenarioBaseApp();
    virtual ~KsScenarioBaseApp();
    KsScenarioBaseApp(const KsScenarioBaseApp &) = delete;
    KsScenarioBaseApp &operator=(const KsScenarioBaseApp &) = delete;

    // No effect here; the application object hands the manager to its scenario application.
    virtual void setScenarioManager(IKsScenarioManager *manager);

    IKsScenarioApplication *scenarioApplication() const;

private:
    std::unique_ptr<KsScenarioApplication> m_application;
};
