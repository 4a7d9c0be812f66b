#include "FakeCloundInstance.h"

#include "FakeClound.h"

FakeClound &fakeCloundInstance()
{
    static FakeClound *cloud = new FakeClound; // outlives every widget that calls it, up to exit
    return *cloud;
}

IKsClound *IKsClound::getInstance()
{
    return &fakeCloundInstance();
}
