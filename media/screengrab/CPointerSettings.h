#pragma once

#include "IScreenAPI.h"

#include <CEslCritSection.h>

// The pointer settings every service of the process shares.
struct PointerSettingsData
{
    bool showCursor = true;
    bool cursorHighlightOn = true;
    CursorHighlightInfo cursorHighlight { 1, 32, int32_t(0xFF80FF20) };
    bool clickHighlightOn = true;
    ClickHighlightInfo clickHighlight { 1, 32, 12, int32_t(0xFFFF0000), int32_t(0xFF0000FF) };
};

// Process-wide pointer settings under one lock; the drawing code only copies them.
class CPointerSettings
{
public:
    static CPointerSettings &instance();

    PointerSettingsData snapshot();
    bool showCursor();
    void setShowCursor(bool show);
    // Null disables; otherwise the fields are copied and the enabled field decides.
    void setClickHighlight(const ClickHighlightInfo *info);
    void setCursorHighlight(const CursorHighlightInfo *info);
    // Back to the values a fresh process has.
    void resetToDefaults();

private:
    CEslCritSection m_lock;
    PointerSettingsData m_data;
};
