#pragma once

class QWidget;

// Puts a top-level window at the top of the always-on-top band and shows it there. The window
// manager keeps it above normal windows through the stays-on-top hint; raise() brings it above
// the other on-top windows. A window that already carries the hint is not re-created, so
// calling this after every press on an overlay costs nothing but the raise.
void desktopShowOnTop(QWidget *window);
