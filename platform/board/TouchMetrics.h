#pragma once

// What the X server knows about touch screens, in the terms the board rule uses.
struct TouchMetrics
{
    enum Digitizer {
        IntegratedTouch = 0x01,
        ExternalTouch = 0x02,
    };
    // Digitizer bits: set when a direct-touch device (a touch screen) exists.
    int digitizer = 0;
    // The most simultaneous touches any touch screen reports; 0 without one.
    int maxTouches = 0;

    // Reads the metrics on a connection of its own; all zero without a display or XInput 2.2.
    static TouchMetrics read();
};
