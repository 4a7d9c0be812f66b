#pragma once

// A local stand-in for the cloud services: HTTP on 127.0.0.1, a free port, scripted answers,
// signature checks with the test's keys, and a record of every request. See README.md.

#include "FakeCloudRouter.h"
#include "FakeCloudTypes.h"

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace fakecloud {

class FakeCloudServer
{
public:
    explicit FakeCloudServer(Keys keys = Keys(), Options options = Options());
    ~FakeCloudServer(); // stops
    FakeCloudServer(const FakeCloudServer &) = delete;
    FakeCloudServer &operator=(const FakeCloudServer &) = delete;

    // Binds 127.0.0.1 on a port the system picks and serves on a thread of its own; after a
    // stop() it binds the port it had before (the cloud coming back at the same address).
    bool start();
    // Releases delayed and silent handlers, closes the listener and joins every thread.
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const; // "http://127.0.0.1:<port>/"

    FakeCloudRouter &router() { return router_; }

    // Shortcuts to the router.
    void setRoute(const std::string &method, const std::string &path, Route route);
    void setReply(const std::string &method, const std::string &path, int status, const std::string &body);
    std::vector<RecordedRequest> requests() const { return router_.requests(); }
    bool waitForRequests(std::size_t count, int timeoutMs) const { return router_.waitForRequests(count, timeoutMs); }
    void clearRequests() { router_.clearRequests(); }

private:
    Options options_;
    FakeCloudRouter router_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace fakecloud
