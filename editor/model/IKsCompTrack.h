#pragma once

#include "IKsFrameSource.h"

#include <QList>

#include <cstdint>
#include <memory>

class IKsCompClip;

using KsClipList = QList<std::shared_ptr<IKsCompClip>>;

// An ordered list of clips. Lookups take the first clip in list order that matches.
class IKsCompTrack : public IKsFrameSource
{
public:
    static std::shared_ptr<IKsCompTrack> create();

    virtual int getValue() = 0;
    virtual void setValue(int value) = 0;
    // Copies the list into out; returns the count.
    virtual int getClips(KsClipList &out) = 0;
    virtual void setClips(const KsClipList &clips) = 0;
    virtual int getPrevClipLastFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) = 0;
    // The first frame of the clip after the one containing t, decoded once per clip and file_start.
    virtual int getNextClipFirstFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out) = 0;
    virtual std::shared_ptr<IKsCompClip> getClipAt(int64_t t) = 0;
};
