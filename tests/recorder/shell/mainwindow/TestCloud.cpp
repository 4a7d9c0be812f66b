#include "TestCloud.h"

#include "FakeClound.h"

FakeClound &testCloud()
{
    static FakeClound *cloud = new FakeClound; // lives as long as the widgets that call it
    return *cloud;
}

IKsClound *IKsClound::getInstance()
{
    return &testCloud();
}
