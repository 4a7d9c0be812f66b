#pragma once

#include "KsCommandImpl.h"

// Deletes the clip that contains a time, with the transition at its end.
class KsCmdVideoDel : public KsCommandImpl
{
public:
    KsCmdVideoDel(std::shared_ptr<IKsNleProject> project, int64_t time);

    void execute() override;

private:
    int64_t m_time;
};
