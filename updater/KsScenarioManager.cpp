/*
 * Builds the update window once, at construction, using the application's "scalefactor" property.
 * Every command then goes through handleCommand, so setParam, dispatchParam and dispatchCommand
 * all behave the same. Commands for the main scenario are dropped. A command from the companion
 * only sets "autoupdate" and shows the window. Any other command first passes the stored network
 * manager to the window, so setApplication must run before it or the window gets null.
 */
#include "KsScenarioManager.h"

#include "KsUpdateMainPage.h"

#include <QCoreApplication>
#include <QDebug>

KsScenarioManager::KsScenarioManager(QObject *parent)
    : QObject(parent)
{
    if (!m_mainPage)
        m_mainPage = std::make_unique<KsUpdateMainPage>(qApp->property("scalefactor").toDouble());
}

KsScenarioManager::~KsScenarioManager() = default;

QObject *KsScenarioManager::getObject()
{
    return this;
}

void KsScenarioManager::init(void *) { }

void KsScenarioManager::setParam(const QJsonObject &command)
{
    dispatchParam(command);
}

void KsScenarioManager::dispatchParam(const QJsonObject &command)
{
    handleCommand(isMainScenario(command), command);
}

void KsScenarioManager::dispatchCommand(const QJsonObject &command)
{
    handleCommand(isMainScenario(command), command);
}

void KsScenarioManager::setApplication(IKsNetWorkManager *networkManager)
{
    m_networkManager = networkManager;
}

void KsScenarioManager::startToQuit()
{
    qDebug() << "startToQuit start";
}

bool KsScenarioManager::isMainScenario(const QJsonObject &command)
{
    return command.value("scenario").toString() == "ID_SCENARIO_MAIN";
}

void KsScenarioManager::handleCommand(bool main, const QJsonObject &command)
{
    if (main)
        return;
    if (command.value("from").toString() == "ID_TAVOSOFTWAREUPDATE_COMPANION") {
        qDebug() << "KsScenarioManager showUI";
        // A missing "property" object or "autoupdate" key yields false.
        qApp->setProperty("autoupdate", command.value("property").toObject().value("autoupdate").toBool(false));
        m_mainPage->showUI();
        return;
    }
    qDebug() << "KsScenarioManager setParam";
    m_mainPage->setNetWorkManager(m_networkManager);
    m_mainPage->setParam(command);
}
