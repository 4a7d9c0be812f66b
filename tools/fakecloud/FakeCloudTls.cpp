#include "FakeCloudTls.h"

#include "FakeCloudRouter.h"
#include "FakeFaceApi.h"
#include "NamedThreadPool.h"

#include <httplib.h>
#include <pthread.h>

#include <chrono>

namespace fakecloud {

FakeCloudTls::FakeCloudTls(
    FakeCloudRouter &router, FakeFaceApi *faceApi, const std::string &certFile, const std::string &keyFile)
    : router_(router)
    , server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
{
    // Sixteen workers: each kept-alive TLS connection holds one.
    server_->new_task_queue = [] { return new NamedThreadPool(16, "fakecloud-tls"); };
    server_->set_tcp_nodelay(true);
    // Effectively no limit on requests per connection; the 2-second idle timeout is what frees a
    // worker held by an idle connection.
    server_->set_keep_alive_max_count(1000000);
    server_->set_keep_alive_timeout(2);
    // Mounted before the router, so the face API's handlers are registered first.
    if (faceApi)
        faceApi->mount(*server_);
    router_.mount(*server_);
}

FakeCloudTls::~FakeCloudTls()
{
    stop();
}

bool FakeCloudTls::start()
{
    // Fails before binding when the certificate or key could not be loaded.
    if (!server_->is_valid())
        return false;
    // Unlike the plain server, every start here takes whatever port the system gives.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return false;
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "fakecloud-tlsl");
        server_->listen_after_bind();
    });
    // stop() only reaches a server that already runs.
    for (int waitedMs = 0; !server_->is_running() && waitedMs < 5000; ++waitedMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // On timeout the server is stopped and the thread joined, so a failed start leaves no thread
    // running and stop() returns at once.
    if (!server_->is_running()) {
        server_->stop();
        thread_.join();
        return false;
    }
    return true;
}

void FakeCloudTls::stop()
{
    if (!thread_.joinable())
        return;
    // The router is shared, so this also makes the plain listener's delayed handlers answer at
    // once until something rearms it.
    router_.release();
    server_->stop();
    thread_.join();
}

std::string FakeCloudTls::baseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(port_) + "/";
}

} // namespace fakecloud
