#pragma once

#include "IKsFrameSource.h"
#include "TitleInfo.h"

#include <memory>

class QImage;

// The project's one line of text, drawn into every picture the project delivers.
class IKsCompTitle : public IKsFrameSource
{
public:
    static std::shared_ptr<IKsCompTitle> create();

    virtual int getValue() = 0;
    virtual void setValue(int value) = 0;
    virtual int setTitleInfo(const TitleInfo *info) = 0;
    virtual int getTitleInfo(TitleInfo *info) = 0;
    // Draws into frame (which may be replaced by a drawn copy); 0.
    virtual int drawTitle(int64_t time, std::shared_ptr<IKsVideoFrame> &frame) = 0;
    virtual int getPreviewImage(QImage *out) = 0;
};
