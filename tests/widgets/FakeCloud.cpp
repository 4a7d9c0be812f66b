#include "FakeCloud.h"

FakeCloud &FakeCloud::instance()
{
    static FakeCloud cloud;
    return cloud;
}

// The widgets reach the panel only through this accessor; the test executable answers it.
IKsClound *IKsClound::getInstance()
{
    return &FakeCloud::instance();
}
