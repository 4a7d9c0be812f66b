#pragma once

#include "CScreenCapture.h"

#include <CEslCritSection.h>

// The rectangle handling every back end shares: rounding to a width that is a multiple of 8
// and an even height, and the buffer size.
class CBaseCapture : public CScreenCapture
{
public:
    bool setCaptureRect(const RECT *rect) override;
    bool getCaptureRect(RECT *rect) override;
    int getBufferSize() override;
    int getRectSize() override;

protected:
    // The primary screen in root coordinates; asked once.
    virtual RECT primaryScreen();
    RECT storedRect();

private:
    CEslCritSection m_lock;
    RECT m_rect {};
    bool m_havePrimary = false;
    RECT m_primary {};
};
