/*
 * Runs a loopback HTTP/1.1 server on its own thread for tests. The constructor binds a free port,
 * and the thread polls the listening socket every 20 ms, serving one accepted connection at a time
 * until the destructor sets m_stop and joins. serve reads the head up to the blank line, splits
 * the request line from the header lines, reads the body up to Content-Length, then records the
 * request and copies the current handler under m_mutex. Silent replies park the socket in
 * m_silent, where it stays open until the destructor.
 */
#include "RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <strings.h>

std::string RawRequest::header(const std::string &name) const
{
    for (const auto &line : headerLines) {
        // Matches only a line whose name is followed directly by a colon, compared
        // case-insensitively. "Host:x" matches name "host", but "Host :x" does not. The first
        // match wins, and leading spaces of its value are skipped.
        if (line.size() > name.size() && line[name.size()] == ':'
            && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            const auto start = line.find_first_not_of(' ', name.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return std::string();
}

RawHttpServer::RawHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero from the value-initialisation, so bind takes a free port, which
    // getsockname then reads back.
    bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    listen(m_listen, 16);
    socklen_t length = sizeof(address);
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last, so run already sees m_listen and m_port set.
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "rawhttp-test");
        run();
    });
}

RawHttpServer::~RawHttpServer()
{
    // Both run and readMore check this flag between 20 ms polls, so join returns once any handler
    // call under way has finished.
    m_stop = true;
    m_thread.join();
    // serve never closes silent connections; closing them here is what finally gives their clients
    // end of stream.
    for (int fd : m_silent)
        close(fd);
    close(m_listen);
}

std::string RawHttpServer::url(const std::string &pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void RawHttpServer::setHandler(Handler handler)
{
    // The lock is needed because serve copies the handler on the server thread. A reply already
    // being computed keeps using its own copy.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

std::vector<RawRequest> RawHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so callers can inspect it while the server keeps appending.
    return m_requests;
}

void RawHttpServer::run()
{
    while (!m_stop) {
        // The 20 ms timeout keeps the loop checking m_stop instead of blocking in accept.
        pollfd waiting { m_listen, POLLIN, 0 };
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        const int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            serve(connection);
    }
}

namespace {

// Reads until the predicate holds, the peer closes or the server stops.
bool readMore(int fd, std::string &data, const std::atomic<bool> &stop)
{
    // Returns true after one successful recv, so callers do their own looping. Returns false when
    // the peer closed, recv failed or the server is stopping.
    while (!stop) {
        pollfd waiting { fd, POLLIN, 0 };
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(got));
        return true;
    }
    return false;
}

void sendAll(int fd, const std::string &data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

void RawHttpServer::serve(int connection)
{
    std::string data;
    size_t headEnd = std::string::npos;
    // Bytes past the blank line may already belong to the body, and they stay in data.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (!readMore(connection, data, m_stop)) {
            close(connection);
            return;
        }
    }
    RawRequest request;
    const std::string head = data.substr(0, headEnd);
    size_t start = 0;
    bool first = true;
    // Each pass takes the text up to the next CRLF; the last line ends at the end of the head. The
    // first line is the request line and the rest are kept as header lines in order.
    while (start <= head.size()) {
        const auto end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (first) {
            // Example: "GET /a?b=1 HTTP/1.1" gives method GET and target /a?b=1. With no second
            // space, the target runs to the end of the line.
            const auto space1 = line.find(' ');
            const auto space2 = line.find(' ', space1 + 1);
            request.method = line.substr(0, space1);
            request.target = line.substr(space1 + 1, space2 - space1 - 1);
            first = false;
        } else {
            request.headerLines.push_back(line);
        }
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    // A missing or unparsable Content-Length gives 0, so only the bytes that arrived with the head
    // form the body.
    const size_t length = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
    request.body = data.substr(headEnd + 4);
    // If the peer closes early, reading stops and the request is recorded with a short body.
    while (request.body.size() < length) {
        std::string more;
        if (!readMore(connection, more, m_stop))
            break;
        request.body += more;
    }
    // The handler is copied under the lock and called outside it, so a slow handler does not block
    // requests() or setHandler.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        handler = m_handler;
    }
    // With no handler set, the default RawReply answers 200 with an empty body.
    const RawReply reply = handler ? handler(request) : RawReply();
    if (reply.silent) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_silent.push_back(connection);
        return;
    }
    // Every answer carries Connection: close, and the socket is closed right after, so no
    // connection is reused.
    sendAll(connection,
        "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Length: " + std::to_string(reply.body.size())
            + "\r\nConnection: close\r\n\r\n" + reply.body);
    close(connection);
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" needs two following characters; otherwise it is copied as is. For example, "a%26b"
        // gives "a&b", while a trailing "%4" stays unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> queryItems(const std::string &target)
{
    std::vector<std::pair<std::string, std::string>> items;
    const auto question = target.find('?');
    if (question == std::string::npos)
        return items;
    const std::string query = target.substr(question + 1);
    size_t start = 0;
    // Items are split at each "&" before decoding, so an encoded "&" stays inside its value. An
    // item without "=" gets an empty value. Example: "?a=1&b&c=%26" gives (a,1), (b,"") and (c,&).
    while (start <= query.size()) {
        const auto end = query.find('&', start);
        const std::string item = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const auto equals = item.find('=');
        items.emplace_back(percentDecoded(item.substr(0, equals)),
            equals == std::string::npos ? std::string() : percentDecoded(item.substr(equals + 1)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}
