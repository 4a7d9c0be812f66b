/*
 * Lists, looks up and reads the defaults of the sound server's playback (sink) and capture
 * (source) endpoints, turning libpulse info structs into PulseEndpoint values. Each public call
 * locks the context and runs its libpulse requests one after another through waitOperation, so the
 * request structs on the stack outlive their callbacks. Results are negative libpulse codes on
 * error, 0 on success.
 */
#include "PulseEndpoints.h"

#include "PulseContext.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>

namespace {

std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

std::string property(const pa_proplist *list, const char *key)
{
    // A missing proplist or key gives an empty string rather than null.
    return text(list ? pa_proplist_gets(list, key) : nullptr);
}

PulseEndpoint fromSink(const pa_sink_info &info)
{
    PulseEndpoint e;
    e.name = text(info.name);
    e.description = text(info.description);
    e.productName = property(info.proplist, PA_PROP_DEVICE_PRODUCT_NAME);
    e.busPath = property(info.proplist, PA_PROP_DEVICE_BUS_PATH);
    e.driver = text(info.driver);
    e.monitorSource = text(info.monitor_source_name);
    e.flow = PulseEndpoint::Render;
    e.index = info.index;
    e.sampleRate = info.sample_spec.rate;
    e.channels = info.sample_spec.channels;
    return e;
}

PulseEndpoint fromSource(const pa_source_info &info)
{
    PulseEndpoint e;
    e.name = text(info.name);
    e.description = text(info.description);
    e.productName = property(info.proplist, PA_PROP_DEVICE_PRODUCT_NAME);
    e.busPath = property(info.proplist, PA_PROP_DEVICE_BUS_PATH);
    e.driver = text(info.driver);
    e.flow = PulseEndpoint::Capture;
    // A source that monitors a sink names that sink's index; other sources hold PA_INVALID_INDEX.
    e.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    e.index = info.index;
    e.sampleRate = info.sample_spec.rate;
    e.channels = info.sample_spec.channels;
    return e;
}

struct ListRequest
{
    std::vector<PulseEndpoint> *out;
};

void sinkListed(pa_context *, const pa_sink_info *info, int eol, void *userdata)
{
    // libpulse calls once per item and once more with eol set to mark the end or an error, so only
    // eol 0 with info adds an entry.
    if (eol == 0 && info)
        static_cast<ListRequest *>(userdata)->out->push_back(fromSink(*info));
}

void sourceListed(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    if (eol == 0 && info)
        static_cast<ListRequest *>(userdata)->out->push_back(fromSource(*info));
}

struct DefaultsRequest
{
    std::string sink;
    std::string source;
};

void serverInfo(pa_context *, const pa_server_info *info, void *userdata)
{
    auto *request = static_cast<DefaultsRequest *>(userdata);
    if (info) {
        request->sink = text(info->default_sink_name);
        request->source = text(info->default_source_name);
    }
}

} // namespace

int PulseEndpoints::list(PulseContext &context, std::vector<PulseEndpoint> &out)
{
    DefaultsRequest defaultsRequest;
    std::vector<PulseEndpoint> found;
    ListRequest request { &found };
    PulseLock guard(context);
    // The server info comes first: its default names are needed to flag the endpoints found below.
    if (!context.waitOperation(pa_context_get_server_info(context.context(), serverInfo, &defaultsRequest)))
        return context.lastError();
    const bool sinksDone
        = context.waitOperation(pa_context_get_sink_info_list(context.context(), sinkListed, &request));
    const bool sourcesDone = sinksDone
        && context.waitOperation(pa_context_get_source_info_list(context.context(), sourceListed, &request));
    // Whatever was found is appended to out even when a listing failed, and the error is still
    // returned. Example: with default sink "a" and default source "b", a sink named "b" is not
    // default, since sinks are compared only with the default sink.
    for (PulseEndpoint &e : found) {
        e.isDefault
            = e.flow == PulseEndpoint::Render ? e.name == defaultsRequest.sink : e.name == defaultsRequest.source;
        out.push_back(std::move(e));
    }
    return sourcesDone ? 0 : context.lastError();
}

int PulseEndpoints::defaults(PulseContext &context, std::string &sink, std::string &source)
{
    DefaultsRequest request;
    PulseLock guard(context);
    if (!context.waitOperation(pa_context_get_server_info(context.context(), serverInfo, &request)))
        return context.lastError();
    sink = request.sink;
    source = request.source;
    return 0;
}

int PulseEndpoints::find(PulseContext &context, const std::string &name, PulseEndpoint &out)
{
    std::vector<PulseEndpoint> found;
    ListRequest request { &found };
    {
        PulseLock guard(context);
        // A lookup of a name that does not exist ends the operation with an error that the
        // callback never sees, so both lookups run and the list tells what was found.
        context.waitOperation(pa_context_get_sink_info_by_name(context.context(), name.c_str(), sinkListed, &request));
        // Sinks are tried first, so when a name belongs to both a sink and a source, the sink is
        // returned.
        if (found.empty())
            context.waitOperation(
                pa_context_get_source_info_by_name(context.context(), name.c_str(), sourceListed, &request));
        // Nothing found with the context still ready means no such endpoint; with a broken context
        // the connection's error is returned instead.
        if (found.empty() && pa_context_get_state(context.context()) != PA_CONTEXT_READY)
            return context.lastError();
    }
    if (found.empty())
        return -PA_ERR_NOENTITY;
    out = found.front();
    return 0;
}
