#pragma once

#include <QThread>

// One check whether the cloud host ("cloudHost" of "version.ini") resolves by name. Made for one
// check; the starter connects finished() to deleteLater().
class KsCheckNetworkStateWorkThread : public QThread
{
    Q_OBJECT
public:
    KsCheckNetworkStateWorkThread();
    // Joins the thread: deleted through deleteLater on finished(), the object can go while the
    // thread still returns from emitting that signal.
    ~KsCheckNetworkStateWorkThread() override;

    // Handed back with the result, as the starter set it.
    QString type;

signals:
    void resultReady(bool network, QString type);

protected:
    void run() override;

private:
    // Read on the starter's thread: the host lookup reads application properties.
    const QString m_host;
};
