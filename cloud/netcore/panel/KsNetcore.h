#pragma once

class IKsNetWorkManager;
class QObject;

// The process's one network centre.
class KsNetcore
{
public:
    // Made on the first call as a Qt child of owner; later calls give the same one.
    static IKsNetWorkManager *getInst(QObject *owner);
};
