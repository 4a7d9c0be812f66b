/*
 * Declares the scenario application. It starts with null pointers, so getScenarioManager returns
 * null until init has run.
 */
#pragma once

#include "IKsScenarioApplication.h"

#include <QMap>
#include <QObject>

class KsScenarioApplication : public QObject, public IKsScenarioApplication
{
    Q_OBJECT
    Q_INTERFACES(IKsScenarioApplication)
public:
    explicit KsScenarioApplication(QObject *parent = nullptr);

    void init(QApplication *application, IKsScenarioManager *manager) override;
    void setProperty(const QString &key, const QVariant &value) override;
    QVariant property(const QString &key) const override;
    IKsScenarioManager *getScenarioManager() const override;

private:
    QApplication *m_application = nullptr;
    IKsScenarioManager *m_manager = nullptr;
    /* QMap holds one value per key, so setProperty on an existing key overwrites it. */
    QMap<QString, QVariant> m_properties;
};
