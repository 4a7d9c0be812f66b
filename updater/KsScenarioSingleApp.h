#pragma once

#include "KsScenarioBaseApp.h"

#include <QApplication>
#include <QString>

class KsLocalPeer;

// The updater's application object: one running instance per identifier (set from the command
// line once it is known), and the scenario part.
class KsScenarioSingleApp : public QApplication, public KsScenarioBaseApp
{
    Q_OBJECT
public:
    KsScenarioSingleApp(const QString &appName, int &argc, char **argv);
    ~KsScenarioSingleApp() override;

    // Makes the instance channel of id; call once, before isRunning().
    void setInstanceId(const QString &id);
    QString instanceId() const { return m_id; }
    // True when another process of this user holds the identifier; otherwise this one takes it.
    bool isRunning();
    // Sends message to the running instance; false when it was not delivered within timeoutMs.
    bool sendMessage(const QString &message, int timeoutMs = 5000);

    void setScenarioManager(IKsScenarioManager *manager) override;

signals:
    void messageReceived(const QString &message);

private:
    QString m_id;
    KsLocalPeer *m_peer = nullptr;
};
