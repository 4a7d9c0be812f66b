#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// The outcome of one libcurl transfer.
struct KsCurlResult
{
    bool started = false; // false: libcurl could not be initialised or gave no handle
    int code = 0; // CURLcode; 28 when the time-out ended the transfer
    long status = 0; // HTTP status, 0 without an answer
    std::string body;
};

// One blocking transfer on the caller's thread with a new easy handle. libcurl's global state
// is set up once per process (its initialisation is not thread-safe, so never per request).
// Every transfer has a connect and a total time-out, so a silent server cannot hold the
// caller for ever; the scheme and libcurl's certificate checks stay as configured.
class KsCurlTransfer
{
public:
    static KsCurlResult get(const QString &url);
    static KsCurlResult post(const QString &url, const QByteArray &body);

    // 30000 ms; the environment variable TAVO_CURLGATE_TIMEOUT_MS (positive milliseconds)
    // shortens it for tests, which cannot reach the plug-in's own copy of a setter.
    static long timeoutMs();

private:
    static KsCurlResult perform(const QString &url, const QByteArray *body);
};
