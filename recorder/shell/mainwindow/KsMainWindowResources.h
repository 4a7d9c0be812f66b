#pragma once

// Registers the main window's pictures; the static library needs this before the first
// window is built.
void ksInitMainWindowResources();
