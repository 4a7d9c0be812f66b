#pragma once

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "KsCommandImpl.h"

// Splits the clip at a time in two; the second part continues in the file where the first
// ends and takes over the transition at the clip's end.
class KsCmdVideoSeg : public KsCommandImpl
{
public:
    KsCmdVideoSeg(std::shared_ptr<IKsNleProject> project, int64_t time);

    void execute() override;

protected:
    void restoreInsideLock(bool undo) override;

private:
    int64_t m_time;
    std::shared_ptr<IKsCompClip> m_clip;
    std::shared_ptr<IKsCompEffect> m_effect;
    ClipTimes m_clipBefore;
    ClipTimes m_clipAfter;
    EffectTimes m_effectBefore;
    EffectTimes m_effectAfter;
};
