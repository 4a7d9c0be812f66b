#pragma once

#include <QObject>

class IKsNetWorkManager;

// How the program's start-up reaches the network manager for the upload test.
class KsNetcoreConfig : public QObject
{
    Q_OBJECT
public:
    explicit KsNetcoreConfig(QObject *parent = nullptr);

    // Gets the manager on the first call; sets its language to "zh_CN" on every call. Null when
    // the library gives none.
    IKsNetWorkManager *getNetWorkManager();

private:
    IKsNetWorkManager *m_manager = nullptr; // not owned
};
