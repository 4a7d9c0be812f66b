#pragma once

#include "FakeClound.h"
#include "FakeCloundInstance.h"

// The panel the media library reaches, as every library test starts it: nothing asked yet and
// a user logged in.
inline FakeClound &resetLibraryCloud()
{
    FakeClound &cloud = fakeCloundInstance();
    cloud.reset();
    cloud.loggedIn = true;
    return cloud;
}
