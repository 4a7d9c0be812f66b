#pragma once

#include <memory>

class IKsVideoFrame;

// Pictures handed out may share their buffers (a source's kept frame, the next-clip cache).
// Before a picture is changed in place it becomes the caller's own: a copy when shared.
// False when no copy could be made (the picture is left as it was).
bool makeFrameWritable(std::shared_ptr<IKsVideoFrame> &frame);
