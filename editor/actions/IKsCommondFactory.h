/*
 * Declares the command factory interface, one create method per editing change, each taking the
 * project as a shared pointer and returning a raw IKsCommand. Times and start positions are
 * int64_t values, so createCmdVideoPos moves what lies at timesrc to timetgt. init and getObject
 * match the singleton pattern of the action factory and undo manager, with getInstance giving the
 * shared instance.
 */
#pragma once

#include "IKsCompEffect.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

// The interface uses these types only through pointers, so forward declarations are enough here.
class IKsCommand;
class IKsCompClip;
class IKsMediafeed;
class IKsNleProject;
class QObject;

// Makes each kind of command from its arguments. The caller owns the command until it pushes
// it to the undo manager; a create never fails.
class IKsCommondFactory
{
public:
    static IKsCommondFactory *getInstance();

    virtual ~IKsCommondFactory() = default;
    virtual void init(QObject *parent) = 0;
    virtual QObject *getObject() = 0;
    virtual IKsCommand *createCmdVideoAdd(std::shared_ptr<IKsNleProject> project, std::shared_ptr<IKsMediafeed> media,
        int64_t time, std::shared_ptr<IKsCompClip> templateClip, int uiType)
        = 0;
    // The clip is picked by a time on the timeline rather than by a clip object, unlike
    // createCmdVideoAdd.
    virtual IKsCommand *createCmdVideoDel(std::shared_ptr<IKsNleProject> project, int64_t time) = 0;
    virtual IKsCommand *createCmdVideoSeg(std::shared_ptr<IKsNleProject> project, int64_t time) = 0;
    virtual IKsCommand *createCmdVideoPos(
        std::shared_ptr<IKsNleProject> project, int64_t timesrc, int64_t timetgt, int uiType)
        = 0;
    virtual IKsCommand *createCmdEffectChanged(
        std::shared_ptr<IKsNleProject> project, int64_t start, int64_t duration, IKsCompEffect::EffType_t type)
        = 0;
    // Picks the effect by its start time alone, while createCmdEffectChanged also takes its
    // duration and type.
    virtual IKsCommand *createCmdEffectDel(std::shared_ptr<IKsNleProject> project, int64_t start) = 0;
    virtual IKsCommand *createCmdTitleChanged(
        std::shared_ptr<IKsNleProject> project, QString text, QColor colour, QRect rect, int fontSize, QString fontName)
        = 0;
};
