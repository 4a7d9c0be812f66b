#pragma once

class QAction;
class QObject;

// An editing operation as a Qt action.
class IKsAction
{
public:
    virtual ~IKsAction() = default;
    virtual QAction *getAction() = 0;
    virtual QObject *getObject() = 0;
    // Drops the parameters held for the next trigger.
    virtual void clear() { }
};
