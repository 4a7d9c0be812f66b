/*
 * Builds each kind of edit command from the arguments the UI supplies, behind the
 * IKsCommondFactory interface. A single process-wide instance serves every caller. Each create
 * method allocates the command with new and moves the shared pointers in. The caller then hands
 * the command to the command manager, which executes it.
 */
#include "KsCommandFactory.h"

#include "KsCmdEffectChanged.h"
#include "KsCmdEffectDel.h"
#include "KsCmdTitleChanged.h"
#include "KsCmdVideoAdd.h"
#include "KsCmdVideoDel.h"
#include "KsCmdVideoPos.h"
#include "KsCmdVideoSeg.h"

#include <QDebug>

// A function-local static is created on the first call, with initialisation made thread-safe by
// the language. It has no parent until init runs.
IKsCommondFactory *IKsCommondFactory::getInstance()
{
    // Parented to the action factory by init, and destroyed with it.
    static KsCommandFactory *const instance = new KsCommandFactory;
    return instance;
}

KsCommandFactory::KsCommandFactory() = default;

KsCommandFactory::~KsCommandFactory()
{
    qDebug() << "KsCommandFactory::~KsCommandFactory";
}

// setParent hands deletion to the parent QObject; a second call moves it to another parent.
void KsCommandFactory::init(QObject *parent)
{
    qDebug() << "KsCommandFactory::init" << parent;
    setParent(parent);
}

// The commands are handed out raw: the undo manager takes them over and ends them through
// IKsCommand::release.
IKsCommand *KsCommandFactory::createCmdVideoAdd(std::shared_ptr<IKsNleProject> project,
    std::shared_ptr<IKsMediafeed> media, int64_t time, std::shared_ptr<IKsCompClip> templateClip, int uiType)
{
    // The shared pointers arrive by value and are moved on, so no extra reference is taken.
    return new KsCmdVideoAdd(std::move(project), std::move(media), time, std::move(templateClip), uiType);
}

IKsCommand *KsCommandFactory::createCmdVideoDel(std::shared_ptr<IKsNleProject> project, int64_t time)
{
    return new KsCmdVideoDel(std::move(project), time);
}

IKsCommand *KsCommandFactory::createCmdVideoSeg(std::shared_ptr<IKsNleProject> project, int64_t time)
{
    return new KsCmdVideoSeg(std::move(project), time);
}

IKsCommand *KsCommandFactory::createCmdVideoPos(
    std::shared_ptr<IKsNleProject> project, int64_t timesrc, int64_t timetgt, int uiType)
{
    return new KsCmdVideoPos(std::move(project), timesrc, timetgt, uiType);
}

IKsCommand *KsCommandFactory::createCmdEffectChanged(
    std::shared_ptr<IKsNleProject> project, int64_t start, int64_t duration, IKsCompEffect::EffType_t type)
{
    return new KsCmdEffectChanged(std::move(project), start, duration, type);
}

IKsCommand *KsCommandFactory::createCmdEffectDel(std::shared_ptr<IKsNleProject> project, int64_t start)
{
    return new KsCmdEffectDel(std::move(project), start);
}

IKsCommand *KsCommandFactory::createCmdTitleChanged(
    std::shared_ptr<IKsNleProject> project, QString text, QColor colour, QRect rect, int fontSize, QString fontName)
{
    // The text, colour, rect and font name are copied into the command.
    return new KsCmdTitleChanged(std::move(project), text, colour, rect, fontSize, fontName);
}
