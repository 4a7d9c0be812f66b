#pragma once

// Registers the timeline's pictures (a static library's resources need an explicit call).
void initTimelineResources();
