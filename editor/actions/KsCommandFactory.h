/*
 * Declares the Qt-side factory that implements the command factory interface.
 */
#pragma once

#include "IKsCommondFactory.h"

#include <QObject>

/* QObject is listed first, as moc requires, so the factory can be parented by init and destroyed
   with its parent. */
class KsCommandFactory : public QObject, public IKsCommondFactory
{
    Q_OBJECT
public:
    KsCommandFactory();
    ~KsCommandFactory() override;

    void init(QObject *parent) override;
    /* Gives holders of the interface the QObject side, for parenting or connecting. */
    QObject *getObject() override { return this; }
    /* Each create method returns a new command that the caller must pass on to be owned and ended
       through release. */
    IKsCommand *createCmdVideoAdd(std::shared_ptr<IKsNleProject> project, std::shared_ptr<IKsMediafeed> media,
        int64_t time, std::shared_ptr<IKsCompClip> templateClip, int uiType) override;
    IKsCommand *createCmdVideoDel(std::shared_ptr<IKsNleProject> project, int64_t time) override;
    IKsCommand *createCmdVideoSeg(std::shared_ptr<IKsNleProject> project, int64_t time) override;
    IKsCommand *createCmdVideoPos(
        std::shared_ptr<IKsNleProject> project, int64_t timesrc, int64_t timetgt, int uiType) override;
    IKsCommand *createCmdEffectChanged(std::shared_ptr<IKsNleProject> project, int64_t start, int64_t duration,
        IKsCompEffect::EffType_t type) override;
    IKsCommand *createCmdEffectDel(std::shared_ptr<IKsNleProject> project, int64_t start) override;
    IKsCommand *createCmdTitleChanged(std::shared_ptr<IKsNleProject> project, QString text, QColor colour, QRect rect,
        int fontSize, QString fontName) override;
};
