#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PulseContext;

// One sink (render endpoint) or source (capture endpoint) as the server describes it.
struct PulseEndpoint
{
    enum Flow { Render = 0, Capture = 1 };

    std::string name; // the endpoint id
    std::string description; // the server's human-readable name
    std::string productName; // "device.product.name", may be empty
    std::string busPath; // "device.bus_path", may be empty
    std::string driver; // the module that provides it
    std::string monitorSource; // sinks: the source that records what the sink plays
    int flow = Render;
    bool isMonitor = false; // sources that mirror a sink
    bool isDefault = false;
    uint32_t index = 0;
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
};

// Endpoint state values as the capture code reports them.
enum PulseEndpointState : uint32_t {
    PulseEndpointActive = 1,
    PulseEndpointNotPresent = 4,
};

// Queries on a connected context; each takes the loop lock itself.
class PulseEndpoints
{
public:
    // Sinks first, then sources; monitor sources are included and marked. 0, or a negative
    // libpulse error (out may hold part of the list).
    static int list(PulseContext &context, std::vector<PulseEndpoint> &out);
    // The server's default sink and source names (empty when there is none).
    static int defaults(PulseContext &context, std::string &sink, std::string &source);
    // The sink or source of that name (a sink wins when both carry it). 0, or a negative
    // libpulse error (PA_ERR_NOENTITY when nothing has the name).
    static int find(PulseContext &context, const std::string &name, PulseEndpoint &out);
};
