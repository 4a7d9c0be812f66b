#pragma once

#include "KsCommandImpl.h"

// Moves the clip that contains timesrc to the place of the clip that contains timetgt.
class KsCmdVideoPos : public KsCommandImpl
{
public:
    KsCmdVideoPos(std::shared_ptr<IKsNleProject> project, int64_t timesrc, int64_t timetgt, int uiType);

    void execute() override;

private:
    int32_t m_uiType;
    int64_t m_timesrc;
    int64_t m_timetgt;
};
