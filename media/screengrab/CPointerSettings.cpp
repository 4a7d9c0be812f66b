/*
 * Holds the process-wide pointer settings with every accessor under one lock; the drawing code
 * copies the whole set at once through snapshot, so a frame never mixes old and new values.
 */
#include "CPointerSettings.h"

#include <CEasyLock.h>

CPointerSettings &CPointerSettings::instance()
{
    static CPointerSettings settings;
    return settings;
}

PointerSettingsData CPointerSettings::snapshot()
{
    CEasyLock lock(&m_lock);
    return m_data;
}

bool CPointerSettings::showCursor()
{
    CEasyLock lock(&m_lock);
    return m_data.showCursor;
}

void CPointerSettings::setShowCursor(bool show)
{
    CEasyLock lock(&m_lock);
    m_data.showCursor = show;
}

void CPointerSettings::setClickHighlight(const ClickHighlightInfo *info)
{
    CEasyLock lock(&m_lock);
    if (!info) {
        // Null only clears the flag; the stored sizes and colours stay for a later enable.
        m_data.clickHighlightOn = false;
        return;
    }
    m_data.clickHighlight = *info;
    m_data.clickHighlightOn = info->enabled != 0;
}

void CPointerSettings::setCursorHighlight(const CursorHighlightInfo *info)
{
    CEasyLock lock(&m_lock);
    if (!info) {
        m_data.cursorHighlightOn = false;
        return;
    }
    m_data.cursorHighlight = *info;
    m_data.cursorHighlightOn = info->enabled != 0;
}

void CPointerSettings::resetToDefaults()
{
    CEasyLock lock(&m_lock);
    m_data = PointerSettingsData {};
}
