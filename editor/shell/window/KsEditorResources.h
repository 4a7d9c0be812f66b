#pragma once

// Registers every picture and text resource the editor's static libraries carry and installs
// the editor's translation once; a static library's resources need an explicit call.
void initEditorResources();
