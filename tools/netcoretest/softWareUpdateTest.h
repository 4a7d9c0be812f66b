#pragma once

#include <QJsonObject>
#include <QObject>

class IKsSoftWareUpdate;

// Hands a version-check request on to the network centre's software-update object.
class softWareUpdateTest : public QObject
{
    Q_OBJECT
public:
    explicit softWareUpdateTest(IKsSoftWareUpdate *update, QObject *parent = nullptr);

public slots:
    void slotAllVersionCheckResult(QJsonObject result);

private:
    IKsSoftWareUpdate *m_update = nullptr; // not owned
};
