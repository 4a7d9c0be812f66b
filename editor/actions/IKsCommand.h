#pragma once

// An undoable change of the project. execute runs once, then undo and redo alternate,
// starting with undo. release destroys the command.
class IKsCommand
{
public:
    virtual ~IKsCommand() = default;
    virtual void execute() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void release() = 0;
};
