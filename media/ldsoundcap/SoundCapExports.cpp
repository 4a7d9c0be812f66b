/*
 * Implements the exported free functions and the interfaces' out-of-line members. ListDevices
 * opens a short-lived connection of its own, lists the endpoints, drops monitors and endpoints of
 * the other flow, and copies each kept one into a new AudioDevInfo whose strings are heap copies.
 * CreateInstance and DestoryInstance pair new with delete on the capture object.
 */
#include "LdSoundCapAPI.h"

#include "LdSoundCapCreater.h"
#include "PulseContext.h"
#include "PulseEndpoints.h"
#include "SoundCapErrors.h"

#include <cstring>
#include <vector>

namespace LdAudio {
namespace SoundCapAPI {

namespace {

// Ids and names are UTF-8 already: copied as they are, without touching the locale.
char *dupOrNull(const std::string &s)
{
    // Empty values become null rather than an allocated empty string.
    if (s.empty())
        return nullptr;
    char *copy = new char[s.size() + 1];
    std::memcpy(copy, s.c_str(), s.size() + 1);
    return copy;
}

bool wanted(const PulseEndpoint &e, eAudioDataFlow flow)
{
    if (e.isMonitor)
        return false; // the loopback of a sink is reached through the sink itself
    // The comparison relies on the endpoint's flow using the same numbers as eRender and eCapture;
    // eAll keeps every non-monitor.
    if (flow == eRender || flow == eCapture)
        return e.flow == flow;
    return true;
}

void fill(AudioDevInfo &info, const PulseEndpoint &e)
{
    info.id = dupOrNull(e.name);
    info.friendlyName = dupOrNull(e.description);
    info.instanceId = dupOrNull(e.busPath);
    info.description = dupOrNull(e.productName.empty() ? e.description : e.productName);
    info.service = dupOrNull(e.driver);
    // Every listed endpoint is reported as active.
    info.state = PulseEndpointActive;
    info.flow = e.flow;
    info.isDefault = e.isDefault ? 1 : 0;
}

} // namespace

ISoundCapNotify::~ISoundCapNotify() = default;
void ISoundCapNotify::onCaptureEndpointChanged(const char *) { }

void ISoundCapNotify::onAudioDataAt(const unsigned char *data, int frames, int64_t)
{
    onAudioData(data, frames);
}
IEndPointChangedNotify::~IEndPointChangedNotify() = default;
ILdSoundCapSrv::ILdSoundCapSrv() = default;
ILdSoundCapSrv::~ILdSoundCapSrv() = default;

long ILdSoundCapSrv::setFollowDefault(bool)
{
    return SoundCapErrors::NotOpened;
}

long CreateInstance(ILdSoundCapSrv **out)
{
    if (!out)
        return -1;
    *out = new LdSoundCapCreater();
    return 0;
}

void DestoryInstance(ILdSoundCapSrv **p)
{
    if (!p || !*p)
        return;
    delete *p;
    *p = nullptr;
}

long ListDevices(std::list<AudioDevInfo> &list, eAudioDataFlow flow)
{
    PulseContext context;
    if (context.connect("ldsoundcap-list", "SoundCapList") != 0)
        return SoundCapErrors::EnumeratorFailed;
    std::vector<PulseEndpoint> endpoints;
    // The loop runs whatever rc is: endpoints listed before a failure are still added, and rc is
    // returned as is.
    const int rc = PulseEndpoints::list(context, endpoints);
    for (const PulseEndpoint &e : endpoints) {
        if (!wanted(e, flow))
            continue;
        // Appends to whatever the list holds; it is not cleared first.
        list.emplace_back();
        fill(list.back(), e);
    }
    return rc;
}

int OpenLog(const char *, int)
{
    return 0;
}

} // namespace SoundCapAPI
} // namespace LdAudio
