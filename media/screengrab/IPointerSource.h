#pragma once

struct X11CursorImage;

// Where the service reads the pointer (position, hot spot, image) for each frame.
class IPointerSource
{
public:
    virtual ~IPointerSource() = default;
    virtual bool read(X11CursorImage &out) = 0;
};
