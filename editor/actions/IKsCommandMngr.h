#pragma once

class IKsCommand;
class QObject;

// Runs pushed commands and keeps them for undo and redo. Its QObject carries the signals
// sgnlUndoEnableChanged(bool) and sgnlRedoEnableChanged(bool).
class IKsCommandMngr
{
public:
    static IKsCommandMngr *getInstance();

    virtual ~IKsCommandMngr() = default;
    virtual void init(QObject *parent) = 0;
    virtual QObject *getObject() = 0;
    // Executes the command and takes it over.
    virtual void push(IKsCommand *command) = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void clear() = 0;
};
