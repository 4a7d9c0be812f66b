/*
 * Initializes both timeline resource sets on the first call only; later calls do nothing.
 */
#include "KsZebTimelineResources.h"

#include <QtGlobal>

void initTimelineResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(editor_timeline);
        Q_INIT_RESOURCE(editor_timeline_icons);
        return true;
    }();
    Q_UNUSED(done);
}
