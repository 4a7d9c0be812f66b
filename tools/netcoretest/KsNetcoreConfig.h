#pragma once

#include <QObject>

#include <functional>

class IKsNetWorkManager;

// How the program's start-up reaches the network manager for the upload test.
class KsNetcoreConfig : public QObject
{
    Q_OBJECT
public:
    // Where the manager comes from; the program uses KsNetcore::getInst, tests their own.
    using Source = std::function<IKsNetWorkManager *(QObject *caller)>;

    explicit KsNetcoreConfig(QObject *parent = nullptr);
    KsNetcoreConfig(Source source, QObject *parent);

    // Gets the manager on the first call; sets its language to "zh_CN" on every call. Null when
    // the library gives none.
    IKsNetWorkManager *getNetWorkManager();

private:
    Source m_source;
    IKsNetWorkManager *m_manager = nullptr; // not owned
};
