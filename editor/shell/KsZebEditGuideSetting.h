#pragma once

// Records that the editor's first-run guide has been seen: "EditGuideVisible" = "false" in the
// recorder's settings file, and the application property "ID_EDIT_GUIDE_VISIBLE" false.
// Returns false (logged once) when the file could not be written.
bool ksStoreEditGuideSeen();
