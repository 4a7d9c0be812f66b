#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PulseContext;
struct pa_context;
struct pa_operation;

// Follows the volume and mute flag of one sink or source, by name. It takes the context's one
// subscription slot, so the context must be its own: PulseSubscription on the same context
// would replace it.
class PulseVolumeWatch
{
public:
    // volume: the loudest channel's level as a fraction of the server's normal volume (above
    // 1.0 when amplified). Called on the context's loop thread.
    using Handler = std::function<void(double volume, bool muted)>;

    explicit PulseVolumeWatch(PulseContext &context);
    ~PulseVolumeWatch();
    PulseVolumeWatch(const PulseVolumeWatch &) = delete;
    PulseVolumeWatch &operator=(const PulseVolumeWatch &) = delete;

    // sink: the name is a sink's (else a source's). 0; -PA_ERR_NOENTITY when nothing of that
    // kind has the name; else a negative libpulse error.
    int open(const std::string &name, bool sink, Handler handler);
    // 0, or a negative libpulse error when the server could not be told to stop reporting.
    int close();
    bool isOpen() const { return m_open; }

private:
    static void eventArrived(pa_context *context, int type, uint32_t index, void *userdata);
    void onEvent(int type, uint32_t index);
    void report(double volume, bool muted);
    void prunePending();
    void cancelPending();

    PulseContext &m_context;
    Handler m_handler;
    bool m_sink = true;
    bool m_open = false;
    uint32_t m_index = 0;
    std::vector<pa_operation *> m_pending;
};
