/*
 * Serves the router over plain HTTP on 127.0.0.1. start() builds a new httplib server, sets its
 * worker pool and keep-alive from Options, rearms and mounts the router, binds a port and listens
 * on a thread of its own. stop() releases the router's waiting handlers, stops and joins that
 * thread, then drops the server while keeping port_, so a later start() binds the same address
 * again.
 */
#include "FakeCloudServer.h"

#include "NamedThreadPool.h"

#include <httplib.h>

#include <pthread.h>

#include <chrono>

namespace fakecloud {

FakeCloudServer::FakeCloudServer(Keys keys, Options options)
    : options_(options)
    , router_(std::move(keys), options)
{ }

FakeCloudServer::~FakeCloudServer()
{
    stop();
}

bool FakeCloudServer::start()
{
    if (server_)
        return true;
    // A new server on every start, because stop() resets the previous one; the router is rearmed
    // and mounted on each new instance.
    auto server = std::make_unique<httplib::Server>();
    // The queue factory captures a copy of the options, so it does not reach back into this
    // object.
    const Options options = options_;
    server->new_task_queue
        = [options] { return new NamedThreadPool(static_cast<std::size_t>(options.workerThreads), "fakecloud-work"); };
    // Without these the client sees delayed ACKs and a new connection every 5 requests.
    server->set_tcp_nodelay(true);
    server->set_keep_alive_max_count(options.keepAliveMaxCount);
    server->set_keep_alive_timeout(options.keepAliveTimeoutSec);
    // Undoes an earlier stop()'s release, so scripted delays and silence apply again to requests
    // on this server.
    router_.rearm();
    router_.mount(*server);
    // A restart keeps the address its clients were given.
    const int port
        = port_ > 0 ? (server->bind_to_port("127.0.0.1", port_) ? port_ : -1) : server->bind_to_any_port("127.0.0.1");
    // First start: port_ is 0 and the system picks a port. After a stop with port_ 8123: if 8123
    // is taken the bind fails, port becomes -1 and start returns false, discarding the server but
    // keeping port_ so a later start tries 8123 again.
    if (port <= 0)
        return false;
    port_ = port;
    server_ = std::move(server);
    // server_ is assigned before the thread starts, so the thread always reads the new server.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    pthread_setname_np(thread_.native_handle(), "fakecloud-lsn");
    // stop() only reaches a server that is already listening.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void FakeCloudServer::stop()
{
    if (!server_)
        return;
    // Releasing first wakes handlers waiting out a delay or silence; without it, the join below
    // could wait for the full delay.
    router_.release();
    server_->stop();
    if (thread_.joinable())
        thread_.join();
    // Leaves server_ null, which is what start() tests to build anew; port_ is left unchanged on
    // purpose.
    server_.reset();
}

std::string FakeCloudServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void FakeCloudServer::setRoute(const std::string &method, const std::string &path, Route route)
{
    router_.setRoute(method, path, std::move(route));
}

// Only status and body are set; every other Route field keeps its default.
void FakeCloudServer::setReply(const std::string &method, const std::string &path, int status, const std::string &body)
{
    Route route;
    route.reply.status = status;
    route.reply.body = body;
    router_.setRoute(method, path, std::move(route));
}

} // namespace fakecloud
