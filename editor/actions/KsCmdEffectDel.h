#pragma once

#include "KsCommandImpl.h"

// Removes the transition that starts at a time; clips are never touched.
class KsCmdEffectDel : public KsCommandImpl
{
public:
    KsCmdEffectDel(std::shared_ptr<IKsNleProject> project, int64_t start);

    void execute() override;
    void undo() override;
    void redo() override;

private:
    void setEffects(const EffectList &effects, const char *where);

    int64_t m_start;
    EffectList m_before;
    EffectList m_after;
};
