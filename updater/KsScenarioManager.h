/*
 * Declares the manager that owns the update window and lends it out through mainPage. The window
 * lives exactly as long as the manager. isMainScenario is static, so a command's "scenario" field
 * can be tested without an instance.
 */
#pragma once

#include "IKsScenarioManager.h"

#include <QObject>

#include <memory>

class KsUpdateMainPage;

// Routes the updater's commands to its one update window.
class KsScenarioManager : public QObject, public IKsScenarioManager
{
    Q_OBJECT
    Q_INTERFACES(IKsScenarioManager)
public:
    explicit KsScenarioManager(QObject *parent = nullptr);
    // The destructor is declared here and defaulted in the .cpp file because the unique_ptr below
    // needs the complete KsUpdateMainPage type to delete it, and this header only forward-declares
    // that type.
    ~KsScenarioManager() override;

    QObject *getObject() override;
    void init(void *unused) override;
    void setParam(const QJsonObject &command) override;
    void dispatchParam(const QJsonObject &command) override;
    void dispatchCommand(const QJsonObject &command) override;
    void setApplication(IKsNetWorkManager *networkManager) override;
    void startToQuit() override;

    static bool isMainScenario(const QJsonObject &command);
    KsUpdateMainPage *mainPage() const { return m_mainPage.get(); }

private:
    void handleCommand(bool main, const QJsonObject &command);

    IKsNetWorkManager *m_networkManager = nullptr;
    std::unique_ptr<KsUpdateMainPage> m_mainPage;
};
