#pragma once

#include "IPointerSource.h"

#include <memory>

class X11CursorReader;

// The real pointer, through XFixes; the connection opens on first use (on the capture thread).
class CPointerSource : public IPointerSource
{
public:
    CPointerSource();
    ~CPointerSource() override;
    bool read(X11CursorImage &out) override;

private:
    std::unique_ptr<X11CursorReader> m_reader;
    bool m_tried = false;
};
