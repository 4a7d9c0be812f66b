/*
 * Owns a libpulse threaded main loop and a context on it. connect starts the loop thread and
 * blocks until the context is ready or has failed, woken by the state callback on those states.
 * Later requests are made under PulseLock and waited for with waitOperation, whose callback wakes
 * the waiting thread the same way. disconnect, also run by the destructor, clears callbacks, stops
 * the thread and frees both objects.
 */
#include "PulseContext.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>

namespace {

void contextStateChanged(pa_context *context, void *userdata)
{
    auto *loop = static_cast<pa_threaded_mainloop *>(userdata);
    // Only the settled states wake a waiter; connect keeps waiting through the intermediate
    // connecting states.
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        pa_threaded_mainloop_signal(loop, 0);
        break;
    default:
        break;
    }
}

void operationStateChanged(pa_operation *, void *userdata)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(userdata), 0);
}

bool contextUsable(pa_context *context)
{
    return context && pa_context_get_state(context) == PA_CONTEXT_READY;
}

} // namespace

PulseContext::PulseContext() = default;

PulseContext::~PulseContext()
{
    disconnect();
}

int PulseContext::connect(const char *clientName, const char *threadName)
{
    // A second call does not reconnect; it only reports whether the first connection is usable.
    if (m_loop)
        return isReady() ? 0 : -PA_ERR_BADSTATE;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return -PA_ERR_INTERNAL;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), clientName);
    if (!m_context)
        return -PA_ERR_INTERNAL;
    pa_context_set_state_callback(m_context, contextStateChanged, m_loop);
    pa_threaded_mainloop_set_name(m_loop, threadName);
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return -PA_ERR_INTERNAL;
    // Recorded so disconnect knows the loop thread has to be stopped.
    m_running = true;

    PulseLock guard(*this);
    // No autospawn: a missing server is an error here, never a reason to start one.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return -pa_context_errno(m_context);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return 0;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            const int error = pa_context_errno(m_context);
            // A failure with no recorded error is reported as connection refused.
            return error ? -error : -PA_ERR_CONNECTIONREFUSED;
        }
        // Releases the loop lock while waiting, letting the loop thread run the state callback
        // that signals here.
        pa_threaded_mainloop_wait(m_loop);
    }
}

bool PulseContext::isReady() const
{
    if (!m_loop)
        return false;
    pa_threaded_mainloop_lock(m_loop);
    const bool ready = contextUsable(m_context);
    pa_threaded_mainloop_unlock(m_loop);
    return ready;
}

void PulseContext::lock()
{
    pa_threaded_mainloop_lock(m_loop);
}

void PulseContext::unlock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

bool PulseContext::waitOperation(pa_operation *op)
{
    if (!op)
        return false;
    pa_operation_set_state_callback(op, operationStateChanged, m_loop);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        // A broken connection would never finish the operation, so it is cancelled instead of
        // waited on forever.
        if (!contextUsable(m_context)) {
            pa_operation_cancel(op);
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    return done;
}

void PulseContext::wait()
{
    pa_threaded_mainloop_wait(m_loop);
}

void PulseContext::signalAll()
{
    pa_threaded_mainloop_signal(m_loop, 0);
}

void PulseContext::disconnect()
{
    if (m_context) {
        if (m_running) {
            pa_threaded_mainloop_lock(m_loop);
            // Callbacks are cleared under the lock so none of them runs during teardown.
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_threaded_mainloop_unlock(m_loop);
        }
    }
    // The thread is stopped, with the lock released, before the context and loop are freed.
    if (m_loop && m_running)
        pa_threaded_mainloop_stop(m_loop);
    if (m_context)
        pa_context_unref(m_context);
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
    m_context = nullptr;
    m_loop = nullptr;
    m_running = false;
}

int PulseContext::lastError() const
{
    const int error = pa_context_errno(m_context);
    return error ? -error : -PA_ERR_UNKNOWN;
}
