/*
 * Tests the command manager's undo and redo lists with a command that records each execute, undo,
 * redo and release call in a shared vector of strings, so each test can check the order of calls
 * the manager makes. The manager's local object sends a pump signal carrying the two list counts,
 * and the manager itself sends one-bool signals when undo or redo turns on or off.
 */
#include "IKsCommand.h"
#include "KsCommandLocal.h"
#include "KsCommandMngr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

namespace {

// A command that writes what happens to it into a shared journal.
class JournalCommand : public IKsCommand
{
public:
    // The journal is not owned, so the vector must outlive every command that writes into it,
    // including the final release.
    JournalCommand(int id, std::vector<std::string> *journal)
        : m_id(id)
        , m_journal(journal)
    { }
    void execute() override { note("execute"); }
    void undo() override { note("undo"); }
    void redo() override { note("redo"); }
    // Release is the end of a command's life: it writes its entry and then deletes the object, so
    // nothing may touch the command after the manager releases it.
    void release() override
    {
        note("release");
        delete this;
    }

private:
    void note(const char *what) { m_journal->push_back(std::string(what) + " " + std::to_string(m_id)); }
    int m_id;
    std::vector<std::string> *m_journal;
};

using Journal = std::vector<std::string>;

// Thirty-one pushes overflow an undo list of thirty, so the oldest, command 1, is released, and
// released exactly once. Thirty undos then move commands 31 down to 2 onto the redo list, so
// command 2 is undone last.
TEST(editor_actions_CommandMngr, ThirtyOnePushesReleaseTheFirstAndThirtyUndosEmptyTheUndoList)
{
    Journal journal;
    KsCommandMngr manager;
    QSignalSpy pump(manager.local(), &KsCommandLocal::sigCmdPumpChanged);
    for (int i = 1; i <= 31; ++i)
        manager.push(new JournalCommand(i, &journal));
    EXPECT_EQ(manager.local()->undoCount(), 30);
    EXPECT_EQ(journal.back(), "release 1");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "release 1"), 1);

    for (int i = 0; i < 30; ++i)
        manager.undo();
    EXPECT_EQ(manager.local()->redoCount(), 30);
    EXPECT_EQ(journal.back(), "undo 2");
    // An undo on an empty undo list must send no pump signal; the last one sent holds 0 and 30,
    // matching an empty undo list and a redo list of 30.
    const int emitted = pump.count();
    manager.undo();
    EXPECT_EQ(pump.count(), emitted);
    EXPECT_EQ(pump.last(), (QList<QVariant> { 0, 30 }));
}

TEST(editor_actions_CommandMngr, UndoRedoReplayWithoutExecuteAndAPushEndsRedo)
{
    Journal journal;
    KsCommandMngr manager;
    // Casting by the interface name through Qt's meta-object must give the manager's
    // IKsCommandMngr base.
    EXPECT_EQ(manager.qt_metacast("IKsCommandMngr"), static_cast<IKsCommandMngr *>(&manager));
    QSignalSpy undoEnable(&manager, &KsCommandMngr::sgnlUndoEnableChanged);
    QSignalSpy redoEnable(&manager, &KsCommandMngr::sgnlRedoEnableChanged);
    manager.push(new JournalCommand(1, &journal));
    manager.undo();
    manager.redo();
    manager.undo();
    manager.push(new JournalCommand(2, &journal));
    // Undo and redo call undo and redo on the command and never execute again. Pushing command 2
    // after an undo drops the redo list, so command 1 is released after command 2 executes.
    EXPECT_EQ(journal, (Journal { "execute 1", "undo 1", "redo 1", "undo 1", "execute 2", "release 1" }));
    // The signals come only on changes. Push turns undo on, undo turns undo off and redo on, redo
    // turns them back, the second undo repeats the first, and the last push turns undo on and redo
    // off: five undo signals and four redo signals.
    const QList<QList<QVariant>> undos { { true }, { false }, { true }, { false }, { true } };
    const QList<QList<QVariant>> redos { { true }, { false }, { true }, { false } };
    EXPECT_EQ(QList<QList<QVariant>>(undoEnable), undos);
    EXPECT_EQ(QList<QList<QVariant>>(redoEnable), redos);
}

TEST(editor_actions_CommandMngr, ClearReleasesBothListsAndSignalsOnlyChanges)
{
    Journal journal;
    auto manager = std::make_unique<KsCommandMngr>();
    manager->push(new JournalCommand(1, &journal));
    manager->push(new JournalCommand(2, &journal));
    manager->undo();
    // The spies start after the setup, so they count only what the two clears send.
    QSignalSpy pump(manager->local(), &KsCommandLocal::sigCmdPumpChanged);
    QSignalSpy undoEnable(manager.get(), &KsCommandMngr::sgnlUndoEnableChanged);
    QSignalSpy redoEnable(manager.get(), &KsCommandMngr::sgnlRedoEnableChanged);
    manager->clear();
    EXPECT_EQ(journal.at(journal.size() - 2), "release 2"); // the redo list first
    EXPECT_EQ(journal.back(), "release 1");
    // The first clear empties both lists, so each enable signal comes once.
    EXPECT_EQ(undoEnable.count(), 1);
    EXPECT_EQ(redoEnable.count(), 1);
    // Clearing empty lists still sends the pump signal, two in all, but no enable signal, because
    // neither state changed.
    manager->clear();
    EXPECT_EQ(pump.count(), 2);
    EXPECT_EQ(undoEnable.count(), 1);
    EXPECT_EQ(redoEnable.count(), 1);

    manager->push(new JournalCommand(3, &journal));
    // Destroying the manager releases what is left on its lists.
    manager.reset();
    EXPECT_EQ(journal.back(), "release 3");
}

} // namespace
