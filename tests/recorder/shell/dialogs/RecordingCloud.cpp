#include "RecordingCloud.h"

RecordingCloud &RecordingCloud::instance()
{
    static RecordingCloud cloud;
    return cloud;
}

// The dialogs reach the panel only through this accessor; the test executable answers it.
IKsClound *IKsClound::getInstance()
{
    return &RecordingCloud::instance();
}
