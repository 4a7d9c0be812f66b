#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class PulseContext;
struct pa_context;
struct pa_operation;

// Reports sinks and (non-monitor) sources that appear (PulseEndpointActive) or disappear
// (PulseEndpointNotPresent), by name, on the context's loop thread.
class PulseSubscription
{
public:
    using Handler = std::function<void(const std::string &name, uint32_t state)>;

    explicit PulseSubscription(PulseContext &context);
    ~PulseSubscription();
    PulseSubscription(const PulseSubscription &) = delete;
    PulseSubscription &operator=(const PulseSubscription &) = delete;

    // 0, or a negative libpulse error.
    int open(Handler handler);
    void close();

private:
    static void eventArrived(pa_context *context, int type, uint32_t index, void *userdata);
    void onEvent(int type, uint32_t index);
    void remember(int facility, uint32_t index, const std::string &name);
    void prunePending();
    void cancelPending();

    PulseContext &m_context;
    Handler m_handler;
    bool m_open = false;
    // Removal events carry only the index, so the names are kept from listing and additions.
    std::map<uint32_t, std::string> m_sinks;
    std::map<uint32_t, std::string> m_sources;
    std::vector<pa_operation *> m_pending;
};
