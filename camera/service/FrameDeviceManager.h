#pragma once

// The graphics device that every camera of the service shares for its frames. On this system
// it always exists; the camera frame path keeps its device-side state here.
class FrameDeviceManager
{
};
