#pragma once

#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;

// One connection to the sound server with its own loop thread. Every call into libpulse
// on this connection happens with the loop locked (PulseLock), except from callbacks,
// which already run on the loop thread.
class PulseContext
{
public:
    PulseContext();
    ~PulseContext();
    PulseContext(const PulseContext &) = delete;
    PulseContext &operator=(const PulseContext &) = delete;

    // Starts the loop thread (named threadName) and connects to the default server.
    // 0 when ready, else a negative libpulse error.
    int connect(const char *clientName, const char *threadName);
    bool isReady() const;

    pa_threaded_mainloop *loop() const { return m_loop; }
    pa_context *context() const { return m_context; }

    void lock();
    void unlock();
    // Loop locked: waits until the operation has finished, then releases it. False when op
    // is null (the request could not be sent) or the connection broke meanwhile.
    bool waitOperation(pa_operation *op);
    // Loop locked: blocks until a callback calls signalAll().
    void wait();
    void signalAll();
    // The connection's last error as a negative libpulse error, never 0.
    int lastError() const;

private:
    void disconnect();

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_running = false;
};

// Scoped lock of a context's loop.
class PulseLock
{
public:
    explicit PulseLock(PulseContext &context)
        : m_context(context)
    {
        m_context.lock();
    }
    ~PulseLock() { m_context.unlock(); }
    PulseLock(const PulseLock &) = delete;
    PulseLock &operator=(const PulseLock &) = delete;

private:
    PulseContext &m_context;
};
