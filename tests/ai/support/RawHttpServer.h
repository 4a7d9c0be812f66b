#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 that keeps every request byte for byte, so tests see
// header lines as they were sent. One connection at a time, each closed after its answer.
struct RawRequest
{
    std::string method;
    std::string target; // path and query as sent
    std::vector<std::string> headerLines; // without the request line, in order
    std::string body;

    std::string header(const std::string &name) const; // value after "name:", blanks trimmed
};

struct RawReply
{
    int status = 200;
    std::string body;
    bool silent = false; // keep the connection open and never answer
};

class RawHttpServer
{
public:
    using Handler = std::function<RawReply(const RawRequest &)>;

    explicit RawHttpServer(Handler handler = {});
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer &) = delete;
    RawHttpServer &operator=(const RawHttpServer &) = delete;

    int port() const { return m_port; }
    std::string url(const std::string &pathAndQuery) const;
    void setHandler(Handler handler);
    std::vector<RawRequest> requests() const;

private:
    void run();
    void serve(int connection);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    Handler m_handler;
    std::vector<RawRequest> m_requests;
    std::vector<int> m_silent;
    std::thread m_thread;
};

// Percent-decoding of a query value ("+" stays "+").
std::string percentDecoded(const std::string &text);
// key -> decoded value of a target's query.
std::vector<std::pair<std::string, std::string>> queryItems(const std::string &target);
