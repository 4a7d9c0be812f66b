#pragma once

#include <memory>

class IKsCompClip;
class IKsCompEffect;
class QWidget;

// What the combined timeline tells the track, and the track a slice, about one clip.
struct KsZebSliceInfo
{
    std::shared_ptr<IKsCompClip> clip;
    std::shared_ptr<IKsCompEffect> transition; // the first one starting inside the clip
    bool hasNext = false; // only then the add-transition button shows at the clip's end
    int markerX = 0;
    int markerY = 0;
    QWidget *markerParent = nullptr; // null: the slice holds the button itself
};
