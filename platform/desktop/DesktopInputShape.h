#pragma once

#include <QRegion>

class QWidget;

// The input region of a top-level window: outside it the pointer's presses, moves and
// releases go to the windows below, whatever is painted there. X11 delivers pointer events to
// every pixel of a window's input shape regardless of its alpha, so translucent overlays that
// must let clicks through set their input region to what they really want to catch.
class DesktopInputShape
{
public:
    // True when the windows of this process live on an X server with the shape extension.
    static bool isSupported();

    // Sets the window's input region (in the window's own coordinates); an empty region lets
    // every pointer event through. Creates the native window when needed. False when the
    // platform has no input shapes (offscreen, Wayland) or the server refused the request.
    static bool setInputRegion(QWidget *window, const QRegion &region);

    // Gives the window back its default input region (the whole window).
    static bool clearInputRegion(QWidget *window);
};
