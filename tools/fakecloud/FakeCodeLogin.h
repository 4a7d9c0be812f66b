#pragma once

// A scan-code login on the fake cloud: the login window's poll ("/v1/web/redirect/pcenter",
// signature checked) answers as a phone that has not scanned yet, has scanned (name and avatar),
// confirmed (uid and token, once) or refused (confirm -1, once). Tests script the phone through
// the member functions; the program through the unsigned "/fakecloud/codelogin/..." routes.

#include <mutex>
#include <string>
#include <vector>

namespace fakecloud {

class FakeCloudRouter;
struct RecordedRequest;
struct Reply;

class FakeCodeLogin
{
public:
    // Routes the poll and the control routes; the object must outlive the router's serving.
    void install(FakeCloudRouter &router);

    void scan(const std::string &realname, const std::string &avatar);
    void confirm(const std::string &uid, const std::string &token);
    void refuse();
    // The "enstr" (code) of every poll so far, in order.
    std::vector<std::string> polledCodes() const;

private:
    enum class Phone { Waiting, Scanned, Confirmed, Refused };
    Reply poll(const RecordedRequest &request);

    mutable std::mutex mutex_;
    Phone phone_ = Phone::Waiting;
    std::string realname_;
    std::string avatar_;
    std::string uid_;
    std::string token_;
    std::vector<std::string> codes_;
};

} // namespace fakecloud
