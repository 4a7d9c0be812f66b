#pragma once

// The Caps Lock state of the core keyboard of the display named by DISPLAY: its locked
// (toggled) modifier, not whether the key is held. False without a display.
namespace X11CapsLock {

bool isOn();

} // namespace X11CapsLock
