/*
 * Keeps undo and redo as deques with the most recent command at the front; undo and redo move one
 * command from the front of one list to the front of the other. After each change the new counts
 * are signalled.
 */
#include "KsCommandLocal.h"

#include "IKsCommand.h"

// The deleter ends commands through release instead of delete.
void KsCommandLocal::Release::operator()(IKsCommand *command) const
{
    if (command)
        command->release();
}

KsCommandLocal::KsCommandLocal() = default;

// Releases every command still held on either list.
KsCommandLocal::~KsCommandLocal()
{
    m_redo.clear();
    m_undo.clear();
}

void KsCommandLocal::push(IKsCommand *command)
{
    // Ownership is taken before execute, so the command is released even if execute throws.
    CommandPtr owned(command);
    if (!owned)
        return;
    owned->execute();
    m_redo.clear(); // a new edit ends every redo
    m_undo.push_front(std::move(owned));
    // On the 31st undoable push the oldest, at the back, is released.
    while (int(m_undo.size()) > kMaxUndo)
        m_undo.pop_back();
    emit sigCmdPumpChanged(undoCount(), redoCount());
}

void KsCommandLocal::undo()
{
    if (m_undo.empty())
        return;
    // The command is moved out before the pop, which destroys the emptied slot.
    CommandPtr command = std::move(m_undo.front());
    m_undo.pop_front();
    command->undo();
    m_redo.push_front(std::move(command));
    emit sigCmdPumpChanged(undoCount(), redoCount());
}

void KsCommandLocal::redo()
{
    if (m_redo.empty())
        return;
    CommandPtr command = std::move(m_redo.front());
    m_redo.pop_front();
    command->redo();
    m_undo.push_front(std::move(command));
    emit sigCmdPumpChanged(undoCount(), redoCount());
}

void KsCommandLocal::clear()
{
    m_redo.clear();
    m_undo.clear();
    // Both lists are known to be empty, so the counts are signalled as 0 without asking.
    emit sigCmdPumpChanged(0, 0);
}
