#pragma once

// Registers the updater's pictures and translations (they live in a static library, so nothing
// pulls their registration in by itself). Safe to call more than once.
void initUpdaterResources();
