/*
 * Asks the X server, through XInput 2.2, about touch screens: the touch classes of every attached
 * or floating slave pointer are scanned, each direct-touch class sets the integrated digitizer
 * bit, and the largest touch count is kept.
 */
#include "TouchMetrics.h"

#include "X11Connection.h"

#include <QDebug>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

TouchMetrics TouchMetrics::read()
{
    TouchMetrics metrics;
    X11Connection connection;
    // Without a display the metrics stay all zero, which the board rule reads as no touch screen.
    if (!connection.open())
        return metrics;
    Display *display = connection.display();
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return metrics;
    // The version asked for goes in; the server's supported version comes back and is checked
    // below.
    int major = 2, minor = 2; // touch classes came with 2.2
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return metrics;

    int count = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; devices && i < count; ++i) {
        const XIDeviceInfo &device = devices[i];
        if (device.use != XISlavePointer && device.use != XIFloatingSlave)
            continue;
        for (int c = 0; c < device.num_classes; ++c) {
            if (device.classes[c]->type != XITouchClass)
                continue;
            const auto *touch = reinterpret_cast<const XITouchClassInfo *>(device.classes[c]);
            // A touchpad (dependent touch) is no touch screen.
            if (touch->mode != XIDirectTouch)
                continue;
            metrics.digitizer |= IntegratedTouch;
            // ExternalTouch is never set here; screens of 10 and 20 touches give 20.
            if (touch->num_touches > metrics.maxTouches)
                metrics.maxTouches = touch->num_touches;
        }
    }
    if (devices)
        XIFreeDeviceInfo(devices);
    return metrics;
}
