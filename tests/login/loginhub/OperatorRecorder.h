#pragma once

#include <QObject>
#include <QStringList>

class KsCloudOperator;

// Every outcome signal of one operator, as short texts in arrival order ("info:AccountLogin",
// "login:false:bad", "net:api/userstep/login", "auth", "timeout", ...).
class OperatorRecorder : public QObject
{
    Q_OBJECT
public:
    explicit OperatorRecorder(KsCloudOperator *op);

    QStringList events;
    // Waits until count events arrived, then a little longer to catch any extra one.
    bool waitFor(int count, int timeoutMs = 5000);

private:
    void add(const QString &event) { events.append(event); }
};
