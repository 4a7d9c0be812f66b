#pragma once

class QWidget;

// Puts a window into the always-on-top band and shows it there (the X11 window manager
// keeps it above normal windows through the stays-on-top hint).
void ksShowTopmost(QWidget *window);
