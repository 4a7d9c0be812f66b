#pragma once

#include "KsCommandImpl.h"

class IKsMediafeed;

// Adds a media file, or a copy of a clip of it, after the clip that contains a time.
class KsCmdVideoAdd : public KsCommandImpl
{
public:
    KsCmdVideoAdd(std::shared_ptr<IKsNleProject> project, std::shared_ptr<IKsMediafeed> media, int64_t time,
        std::shared_ptr<IKsCompClip> templateClip, int uiType);

    void execute() override;

private:
    int32_t m_uiType;
    int64_t m_time;
    std::shared_ptr<IKsMediafeed> m_media;
    std::shared_ptr<IKsCompClip> m_template;
};
