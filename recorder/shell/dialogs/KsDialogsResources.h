#pragma once

// Registers the pictures of the recorder's settings, feedback and about dialogs; the static
// library needs this before the first dialog is built.
void ksInitDialogsResources();
