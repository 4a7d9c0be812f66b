#pragma once

// Plain data of the fake cloud server: the keys it checks signatures with, the scripted
// answers and what it recorded of each request. No HTTP library types leak from here.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fakecloud {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The secrets a test shares with its client. The server holds them only to recompute digests.
struct Keys
{
    std::map<std::string, std::string> sessionKeys; // "sessionkey" value -> key ("pcclient", "phpclient")
    std::map<std::string, std::string> appKeys; // "appname" value -> application key
    std::string oylaKey; // "authcode" form
    std::string oylaSecret; // "auth" form
};

struct FilePart
{
    std::string name;
    std::string filename;
    std::string contentType;
    std::uint64_t size = 0;
    std::string sha256; // lowercase hexadecimal
    std::string storedPath; // empty unless parts are stored
};

struct RecordedRequest
{
    std::uint64_t sequence = 0; // 1 for the first request the server saw
    std::string method;
    std::string path; // decoded, with its leading "/"
    std::string query; // raw text after "?", as it travelled
    std::multimap<std::string, std::string> headers; // names as sent
    Fields queryFields; // decoded ("+" is a space)
    Fields bodyFields; // decoded url-encoded form body (whatever the content type says)
    Fields textParts; // multipart text parts, exactly as sent (not decoded)
    std::vector<FilePart> files; // multipart parts with a file name, in arrival order
    std::string body; // body bytes when not multipart and at most 1 MiB, else empty
    std::uint64_t bodySize = 0; // bytes of the whole body as received
    std::string bodySha256; // of the whole body when not multipart (lowercase hexadecimal)
    int remotePort = 0; // the client's port: equal ports mean one kept-alive connection
    // The whole raw body as a file when the route asked for it (Route::bodyDir), for the
    // handler: it may move the file away; else it is removed once the answer is chosen, and the
    // record keeps no path.
    std::string storedBodyPath;
    std::string authScheme; // "restauth", "authcode", "auth" or "" when none was sent
    bool authOk = false;
    int status = 0; // status answered, 0 for a silent route

    // First value of name in the query, then the form body, then the multipart text parts.
    bool has(const std::string &name) const;
    std::string field(const std::string &name) const;
    std::string header(const std::string &name) const; // case-insensitive, first value
};

struct Reply
{
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is this file's content, streamed from disk (large downloads).
    std::string filePath;
};

struct Route
{
    Reply reply;
    int delayMs = 0; // answer after this delay (cut short when the server stops)
    bool silent = false; // never answer; the handler holds until the server stops
    bool checkAuth = true; // 401 unless the request carries a valid signature
    // When set, a non-multipart body is also written whole to a file in this folder
    // (RecordedRequest::storedBodyPath): uploads larger than the kept body.
    std::string bodyDir;
    // Optional: computes the answer from the request (after the signature check passed).
    std::function<Reply(const RecordedRequest &)> handler;
};

enum class FileMode {
    Hash, // hash each file part while it streams in, keep nothing
    Store, // also write each file part to the store folder
};

struct Options
{
    int workerThreads = 64; // each kept-alive connection holds one worker
    std::size_t keepAliveMaxCount = 1000000; // else the server closes every 5 requests
    // An idle kept-alive connection holds its worker this long, and stop() waits for it: short,
    // so that a test whose client still holds a connection stops quickly.
    int keepAliveTimeoutSec = 2;
    int silenceHoldMs = 120000; // a silent handler gives up after this, so workers are not lost for ever
    bool logRequests = true;
};

} // namespace fakecloud
