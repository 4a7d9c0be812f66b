#pragma once

// Registers the overlays' pictures and translations; the static library needs this before
// the first overlay is built.
void ksInitOverlaysResources();
