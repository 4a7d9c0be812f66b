#pragma once

// Face registration by phone, as the face service's two sides behave for the login dialog: the
// web host's registration page "upload?token=<token>" (opening it stands for a phone that
// uploaded a face for that token) and the AI host's "terminal/getFeatureUploadStatus", which
// answers {"code":0,"result":2} once the token's face arrived and {"code":0,"result":1} before.

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace fakecloud {

class FakeCloudRouter;

class FakeFaceRegRoutes
{
public:
    // webPrefix: the path of the web host on this server ("/" or e.g. "/web/"); the status
    // route sits at "/terminal/getFeatureUploadStatus". Neither checks a signature.
    void install(FakeCloudRouter &router, const std::string &webPrefix);
    bool uploaded(const std::string &token) const;

private:
    struct State
    {
        mutable std::mutex mutex;
        std::set<std::string> tokens;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace fakecloud
