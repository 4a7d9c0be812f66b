#pragma once

// An HTTPS listener on 127.0.0.1 beside the plain one: the face API on "/" (when given), then
// the router's script and record, shared with every other listener.

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace fakecloud {

class FakeCloudRouter;
class FakeFaceApi;

class FakeCloudTls
{
public:
    FakeCloudTls(
        FakeCloudRouter &router, FakeFaceApi *faceApi, const std::string &certFile, const std::string &keyFile);
    ~FakeCloudTls(); // stops
    FakeCloudTls(const FakeCloudTls &) = delete;
    FakeCloudTls &operator=(const FakeCloudTls &) = delete;

    // Binds 127.0.0.1 on a port the system picks; false when the certificate or key is unusable.
    bool start();
    void stop();

    int port() const { return port_; }
    std::string baseUrl() const; // "https://127.0.0.1:<port>/"

private:
    FakeCloudRouter &router_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace fakecloud
