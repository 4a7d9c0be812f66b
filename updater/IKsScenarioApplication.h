#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QApplication;
class IKsScenarioManager;

// The application side of the scenario framework: the application, its scenario manager and a
// property store.
class IKsScenarioApplication
{
public:
    virtual ~IKsScenarioApplication() = default;
    virtual void init(QApplication *application, IKsScenarioManager *manager) = 0;
    virtual void setProperty(const QString &key, const QVariant &value) = 0;
    virtual QVariant property(const QString &key) const = 0;
    virtual IKsScenarioManager *getScenarioManager() const = 0;
};

#define IKsScenarioApplication_iid "com.zum.norv.IKsScenarioApplication/1.0"
Q_DECLARE_INTERFACE(IKsScenarioApplication, IKsScenarioApplication_iid)
