/*
 * Stands in for the editor's action factory in these tests. getInstance returns one factory that
 * is never deleted. Its constructor makes one object of each action as a QObject child and then
 * calls reset. reset empties the command history and the selection, and replaces the project with
 * a new one that has track 0. Getters that take parameters hand them to their action with setInfo
 * before returning it, so the caller triggers the same action object each time, carrying the
 * latest info.
 */
#include "TestActionFactory.h"

#include "IKsCommandMngr.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionCopy.h"
#include "KsActionCut.h"
#include "KsActionDel.h"
#include "KsActionEffectChanged.h"
#include "KsActionPaste.h"
#include "KsActionRedo.h"
#include "KsActionTitleChanged.h"
#include "KsActionUndo.h"
#include "KsActionVideoAdd.h"
#include "KsActionVideoPos.h"
#include "KsActionVideoSeg.h"

IKsActionFactory *IKsActionFactory::getInstance()
{
    return &TestActionFactory::instance();
}

TestActionFactory &TestActionFactory::instance()
{
    // Lives to the end of the process, like the editor's factory lives with its library.
    static TestActionFactory *const factory = new TestActionFactory;
    return *factory;
}

// The actions are children of the factory and go with it.
TestActionFactory::TestActionFactory()
    : m_copy(new KsActionCopy(this))
    , m_cut(new KsActionCut(this))
    , m_del(new KsActionDel(this))
    , m_paste(new KsActionPaste(this))
    , m_effect(new KsActionEffectChanged(this))
    , m_title(new KsActionTitleChanged(this))
    , m_add(new KsActionVideoAdd(this))
    , m_pos(new KsActionVideoPos(this))
    , m_seg(new KsActionVideoSeg(this))
    , m_undo(new KsActionUndo(this))
    , m_redo(new KsActionRedo(this))
{
    // Called here so a project and its track exist before the first getter is used.
    reset();
}

TestActionFactory::~TestActionFactory() = default;

void TestActionFactory::reset()
{
    // The command history is emptied along with the project it edited, before that project is
    // replaced.
    IKsCommandMngr::getInstance()->clear();
    m_project = IKsNleProject::create();
    // Track 0 is created here because the tests read clips only from track 0.
    m_project->insertTrack(0);
    m_status = ProjectStatus();
    m_copyCut = CopyCutData();
    m_add->clear();
    IKsSelection::getInstance()->clear();
}

QAction *TestActionFactory::getActionVideoSeg()
{
    return m_seg;
}
QAction *TestActionFactory::getActionUndo()
{
    return m_undo;
}
QAction *TestActionFactory::getActionRedo()
{
    return m_redo;
}
QAction *TestActionFactory::getActionCopy()
{
    return m_copy;
}
QAction *TestActionFactory::getActionCut()
{
    return m_cut;
}
QAction *TestActionFactory::getActionDel()
{
    return m_del;
}
QAction *TestActionFactory::getActionPaste()
{
    return m_paste;
}

QAction *TestActionFactory::getActionVideoAdd(std::shared_ptr<IKsMediafeed> media, int64_t time)
{
    m_add->setInfo(std::move(media), time);
    return m_add;
}

QAction *TestActionFactory::getActionVideoPos(int64_t timesrc, int64_t timetgt)
{
    // A call with both times zero keeps the last info, so the action repeats the previous move.
    if (timesrc != 0 || timetgt != 0)
        m_pos->setInfo(timesrc, timetgt);
    return m_pos;
}

QAction *TestActionFactory::getActionEffectChanged(int64_t start, int64_t duration, IKsCompEffect::EffType_t type)
{
    m_effect->setInfo(start, duration, type);
    return m_effect;
}

QAction *TestActionFactory::getActionTitleChanged(
    QString text, QColor colour, QRect rect, int fontSize, QString fontName)
{
    m_title->setInfo(text, colour, rect, fontSize, fontName);
    return m_title;
}

void TestActionFactory::setProjectStatus(const ProjectStatus &status)
{
    // The signal fires only when the edited flag changes. For example, setting a new name with the
    // same flag emits nothing.
    const bool editChanged = status.edited != m_status.edited;
    m_status = status;
    if (editChanged)
        emit sgnlProjectEditChanged(status.edited);
}
