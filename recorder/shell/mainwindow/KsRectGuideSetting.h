#pragma once

// Remembers that the recording guide has been seen: "RectGuideVisible" = "false" in the group
// "Setting" of settings.ini, and the application property "ID_RECT_GUIDE_VISIBLE" false.
// False when the file could not be written (the property is set anyway).
bool ksStoreRectGuideSeen();
