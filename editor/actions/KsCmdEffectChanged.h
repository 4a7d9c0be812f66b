#pragma once

#include "IKsCompEffect.h"
#include "KsCommandImpl.h"

// Adds a transition at the end of the clip that ends at or after a time, or changes the type
// and duration of the one there.
class KsCmdEffectChanged : public KsCommandImpl
{
public:
    KsCmdEffectChanged(
        std::shared_ptr<IKsNleProject> project, int64_t start, int64_t duration, IKsCompEffect::EffType_t type);

    void execute() override;
    void undo() override;
    void redo() override;

private:
    void retime(IKsCompEffect::EffType_t type, int64_t duration);

    std::shared_ptr<IKsCompEffect> m_effect;
    bool m_created = false;
    int64_t m_start;
    int64_t m_prevDuration = 0;
    int64_t m_duration;
    IKsCompEffect::EffType_t m_type;
    IKsCompEffect::EffType_t m_prevType = IKsCompEffect::EffType_Alpha;
    bool m_found = false;
};
