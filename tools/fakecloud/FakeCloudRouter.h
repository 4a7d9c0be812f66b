#pragma once

// Scripted answers per method and path, the signature check and the request record.
// mount() installs it on any httplib server (plain or TLS), so every listener shares one
// script and one record.

#include "FakeCloudTypes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}

namespace fakecloud {

class FakeCloudRouter
{
public:
    FakeCloudRouter(Keys keys, Options options);

    void mount(httplib::Server &server);

    // A signed route answering 200 with a JSON object of the request's fields (query, form
    // body, multipart text parts), names to values; a repeated name appears twice.
    static Route echoRoute();

    void setKeys(Keys keys);
    // method: "GET", "POST", "PUT", "DELETE", "PATCH" or "*" for any. path: exact ("/api/echo"),
    // or ending in "*" for a prefix ("/api/file/*"); the longest prefix wins, exact paths first,
    // and for one path the request's own method before "*". A request takes the route found when
    // its headers arrive: one whose body is still streaming keeps it across a later setRoute.
    void setRoute(const std::string &method, const std::string &path, Route route);
    void setDefaultRoute(Route route); // unscripted paths: 404 without a signature check
    // Fault injection: the next count requests to method ("*": any) and exact path that their
    // route does not refuse for the signature get reply at once, in place of the route's answer;
    // the route answers the ones after. A refused signature is answered 401 as usual and does
    // not use up a fault.
    void failNext(const std::string &method, const std::string &path, int count, Reply reply);
    void clearRoutes();
    void setFileMode(FileMode mode, const std::string &storeDir = std::string());
    void setLogSink(std::function<void(const std::string &)> sink);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    bool waitForRequests(std::size_t count, int timeoutMs) const;
    void clearRequests();

    // Wakes every delayed or silent handler and answers at once from then on (server stopping).
    void release();
    // Delays and silence apply again (the server starts anew).
    void rearm();

private:
    void handle(const httplib::Request &request, httplib::Response &response, const httplib::ContentReader *reader);
    void readBody(const httplib::Request &request, const httplib::ContentReader &reader, const std::string &bodyDir,
        RecordedRequest &record);
    void readMultipart(const httplib::ContentReader &reader, RecordedRequest &record);
    Route findRoute(const std::string &method, const std::string &path) const;
    bool takeFault(const std::string &method, const std::string &path, Reply &reply);
    void record(RecordedRequest &record);
    void log(const RecordedRequest &record) const;
    bool waitUnlessReleased(int milliseconds);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Keys keys_;
    Options options_;
    std::map<std::string, Route> routes_; // "METHOD path"
    Route defaultRoute_;
    struct Fault
    {
        int left = 0;
        Reply reply;
    };
    std::map<std::string, Fault> faults_; // "METHOD path"
    FileMode fileMode_ = FileMode::Hash;
    std::string storeDir_;
    std::function<void(const std::string &)> logSink_;
    std::vector<RecordedRequest> requests_;
    std::uint64_t recorded_ = 0;
    std::uint64_t uploads_ = 0;
    bool released_ = false;
};

} // namespace fakecloud
