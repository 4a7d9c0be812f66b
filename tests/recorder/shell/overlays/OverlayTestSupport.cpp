#include "OverlayTestSupport.h"

RecordingCloud &RecordingCloud::instance()
{
    static RecordingCloud cloud;
    return cloud;
}

// The overlays reach the panel only through this accessor; the test executable answers it.
IKsClound *IKsClound::getInstance()
{
    return &RecordingCloud::instance();
}
