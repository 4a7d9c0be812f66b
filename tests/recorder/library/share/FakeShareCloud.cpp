#include "FakeShareCloud.h"

FakeShareCloud &FakeShareCloud::instance()
{
    static FakeShareCloud cloud;
    return cloud;
}

void FakeShareCloud::reset()
{
    usage.clear();
    uploads.clear();
    cancels.clear();
    records.clear();
    bucketRequests = 0;
    loginWindows = 0;
    loggedIn = false;
    // The lists that registered are gone with their tests.
    callBacks.clear();
}

bool FakeShareCloud::checkLoginStatus()
{
    // As the panel does: a logged-in user is also reported through the login signal.
    if (loggedIn)
        emit panel.sgnlUserLoginResult(true, QString(), QStringLiteral("teacher"));
    return loggedIn;
}

IKsClound *IKsClound::getInstance()
{
    return &FakeShareCloud::instance();
}
