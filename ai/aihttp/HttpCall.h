#pragma once

#include <string>

// Small blocking HTTP client: one libcurl easy handle per call, opened and closed inside it,
// on the calling thread. Any answer counts as received, whatever its status; the body comes
// back as raw bytes. Texts are UTF-8 throughout (the wide strings of the original interface
// are plain 8-bit strings here).
class HttpCall
{
public:
    // 0 answered (the response holds what could be read), 1 URL, 2 resolve or connect,
    // 3 handle, 4 option, 5 sending (also a refused certificate), 6 no answer.
    // contentType: first line is the content type; further "\r\n"-separated lines are sent as
    // header lines byte for byte. Only the URL's path is requested, never its query.
    static int doSynPost(const std::string &url, const std::string &contentType, const std::string &body,
        std::string &response, long *httpStatus = nullptr);
    static int doSynPostJson(const std::string &url, const std::string &body, std::string &response);

    // 1 when an answer arrived (whatever its status), else 0. Path and query are requested.
    static int doSynGet(
        const std::string &url, const std::string &unused, std::string &response, long *httpStatus = nullptr);

    // extra: the query with its "?" (empty without one). False for anything but http(s).
    static bool crackUrl(const std::string &url, std::string &scheme, std::string &host, int &port, std::string &path,
        std::string &extra);

    // Test seam: bounds of the connect phase and of a transfer without progress
    // (default 5000 ms each).
    static void setBoundsMs(long connectMs, long stallMs);
};
