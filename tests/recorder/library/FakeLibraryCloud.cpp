#include "FakeLibraryCloud.h"

FakeLibraryCloud &FakeLibraryCloud::instance()
{
    static FakeLibraryCloud cloud;
    return cloud;
}

void FakeLibraryCloud::reset()
{
    usage.clear();
    usageInfo.clear();
    uploads.clear();
    cancels.clear();
    records.clear();
    bucketRequests.clear();
    loginWindows = 0;
    loggedIn = true;
    // The lists that registered are gone with their tests.
    callBacks.clear();
}

// The media library reaches the panel only through this accessor; the tests answer it.
IKsClound *IKsClound::getInstance()
{
    return &FakeLibraryCloud::instance();
}
