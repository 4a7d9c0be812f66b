#pragma once

// Machine-wide settings (QSettings' system scope) normally live in /etc/xdg; a program started
// with $TAVO_SYSTEM_SETTINGS reads them from that folder instead (tests, separate installations).
// Call once at program start, before any QSettings is opened.
void applySystemSettingsPath();
