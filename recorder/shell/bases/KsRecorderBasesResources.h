#pragma once

// Registers the pictures of the recorder's window bases; the static library needs this
// before the first window is built.
void ksInitRecorderBasesResources();
