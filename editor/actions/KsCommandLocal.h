#pragma once

#include <QObject>

#include <deque>
#include <memory>

class IKsCommand;

// The undo and redo lists, most recent first. Owns every command on them and ends each only
// through IKsCommand::release.
class KsCommandLocal : public QObject
{
    Q_OBJECT
public:
    // At most this many commands can be undone; the oldest is dropped past it.
    static constexpr int kMaxUndo = 30;

    KsCommandLocal();
    ~KsCommandLocal() override;

    void push(IKsCommand *command);
    void undo();
    void redo();
    void clear();

    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }

signals:
    void sigCmdPumpChanged(int undo, int redo);

private:
    struct Release
    {
        void operator()(IKsCommand *command) const;
    };
    using CommandPtr = std::unique_ptr<IKsCommand, Release>;

    std::deque<CommandPtr> m_undo;
    std::deque<CommandPtr> m_redo;
};
