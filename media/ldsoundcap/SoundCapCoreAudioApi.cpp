/*
 * Runs one capture object. connect opens a server connection and an endpoint state subscription;
 * the open calls look the endpoint up, and openEndpoint sets up a record reader, the capture
 * stream and the volume watch, while any failed open tears everything down again. The stream's
 * handlers forward start, data and stop to the host notify, loaded afresh from an atomic on each
 * call. With following on, the stream calls reopen on its capture thread for a reader on the
 * opened or the default endpoint, reportFeeding tells the host of each switch, and a state notice
 * for the opened endpoint asks the stream to go back to it.
 */
#include "SoundCapCoreAudioApi.h"

#include "PulseCaptureReader.h"
#include "PulseContext.h"
#include "PulseEndpoints.h"
#include "PulseSubscription.h"
#include "SoundCapErrors.h"

#include <pulse/def.h>

using LdAudio::SoundCapAPI::ISoundCapNotify;
using LdAudio::SoundCapAPI::SoundCapFormat;

SoundCapCoreAudioApi::SoundCapCoreAudioApi()
{
    m_stream.setHandlers({
        [this] {
            if (ISoundCapNotify *n = m_notify)
                n->onCaptureStarted();
        },
        [this](const unsigned char *data, int frames) {
            ISoundCapNotify *n = m_notify;
            // Null data (a gap) and zero-frame calls never reach the host; the capture time is
            // read from the stream at delivery.
            if (n && data && frames)
                n->onAudioDataAt(data, frames, m_stream.captureEndNs());
        },
        [this](long code) {
            if (ISoundCapNotify *n = m_notify)
                n->onCaptureStopped(code);
        },
    });
}

SoundCapCoreAudioApi::~SoundCapCoreAudioApi()
{
    // Reverse of building: stream and watch, then the subscription, then the connection the
    // subscription was built on.
    m_stream.close();
    m_volume.close();
    m_subscription.reset();
    m_context.reset();
}

long SoundCapCoreAudioApi::connect()
{
    // Any earlier connection is replaced; both open calls reach this only while not opened.
    m_context = std::make_unique<PulseContext>();
    if (m_context->connect("ldsoundcap", "SoundCapNotify") != 0)
        return SoundCapErrors::EnumeratorFailed;
    m_subscription = std::make_unique<PulseSubscription>(*m_context);
    if (m_subscription->open([this](const std::string &name, uint32_t state) { onStateChanged(name, state); }) != 0)
        return SoundCapErrors::NotificationFailed;
    return 0;
}

long SoundCapCoreAudioApi::openDefaultDevice(int capture)
{
    // A second open succeeds without changing the endpoint.
    if (m_opened)
        return 0;
    long rc = connect();
    std::string sink, source;
    if (rc == 0 && PulseEndpoints::defaults(*m_context, sink, source) != 0)
        rc = SoundCapErrors::EndpointNotFound;
    const std::string &name = capture ? source : sink;
    PulseEndpoint endpoint;
    // Without a microphone the server makes a monitor the default source; that is the system
    // sound, not a capture endpoint.
    if (rc == 0 && (name.empty() || PulseEndpoints::find(*m_context, name, endpoint) != 0 || endpoint.isMonitor))
        rc = SoundCapErrors::EndpointNotFound;
    if (rc == 0)
        rc = openEndpoint(endpoint);
    // Every failure, including one in connect, tears down whatever was built, so a later open
    // starts from nothing.
    if (rc != 0)
        releaseAfterFailure();
    return rc;
}

long SoundCapCoreAudioApi::openDevice(const char *id)
{
    if (!id)
        return SoundCapErrors::NotOpened;
    if (m_opened)
        return 0;
    long rc = connect();
    PulseEndpoint endpoint;
    if (rc == 0) {
        const int found = PulseEndpoints::find(*m_context, id, endpoint);
        // A missing endpoint comes back as the negated PA_ERR_NOENTITY; any other nonzero result
        // means the query itself failed.
        if (found == -PA_ERR_NOENTITY)
            rc = SoundCapErrors::EndpointNotFound;
        else if (found != 0)
            rc = SoundCapErrors::EndpointQueryFailed;
    }
    if (rc == 0)
        rc = openEndpoint(endpoint);
    if (rc != 0)
        releaseAfterFailure();
    return rc;
}

long SoundCapCoreAudioApi::openEndpoint(const PulseEndpoint &endpoint)
{
    // A render endpoint is recorded through its monitor: that is the loopback of what it plays.
    const bool loopback = endpoint.flow == PulseEndpoint::Render;
    const std::string source = loopback ? endpoint.monitorSource : endpoint.name;
    // For example, a sink without a monitor name, or an endpoint reporting 0 channels, gives
    // MixFormatFailed.
    if (source.empty() || endpoint.sampleRate == 0 || endpoint.channels == 0)
        return SoundCapErrors::MixFormatFailed;
    auto reader = std::make_unique<PulseCaptureReader>(*m_context);
    const int opened = reader->open(source, static_cast<int>(endpoint.sampleRate), endpoint.channels);
    // The server refusing the rate or channel count gives FormatQueryFailed; any other error gives
    // InitializeFailed.
    if (opened == -PA_ERR_INVALID || opened == -PA_ERR_NOTSUPPORTED)
        return SoundCapErrors::FormatQueryFailed;
    if (opened != 0)
        return SoundCapErrors::InitializeFailed;
    // The stream owns the reader from here, and its float32 format at the endpoint's rate and
    // channels is what getFormat later reports.
    m_stream.open(std::move(reader), EndpointFormat::float32(static_cast<int>(endpoint.sampleRate), endpoint.channels));
    // The volume a loopback capture hears is the sink's, not its monitor's.
    const long watched = m_volume.open(endpoint.name, loopback);
    // The stream is open already; the caller's releaseAfterFailure closes it again.
    if (watched != 0)
        return watched;
    m_deviceId = endpoint.name;
    // m_feeding starts on the opened endpoint, so a later report of that same endpoint stays
    // silent.
    m_feeding = endpoint.name;
    m_loopback = loopback;
    m_opened = true;
    return 0;
}

long SoundCapCoreAudioApi::setFollowDefault(bool follow)
{
    if (!m_opened)
        return SoundCapErrors::NotOpened;
    m_following = follow;
    if (follow)
        m_stream.setReopen([this](bool chosenOnly) { return reopen(chosenOnly); });
    else
        m_stream.setReopen(nullptr);
    return 0;
}

std::unique_ptr<ICaptureEndpointReader> SoundCapCoreAudioApi::openReader(const PulseEndpoint &endpoint)
{
    const std::string source = m_loopback ? endpoint.monitorSource : endpoint.name;
    // When capture flow is followed, monitors are refused: they carry a sink's loopback, not a
    // capture endpoint.
    if (source.empty() || (!m_loopback && endpoint.isMonitor))
        return nullptr;
    // In the stream's own format whatever the endpoint's: the server converts, and the host
    // keeps the format it was given at the open.
    const EndpointFormat &format = m_stream.format();
    auto reader = std::make_unique<PulseCaptureReader>(*m_context);
    // A reader that opens but does not start is dropped, so only started readers are returned.
    if (reader->open(source, format.sampleRate, format.channels) != 0 || reader->start() != 0)
        return nullptr;
    return reader;
}

std::unique_ptr<ICaptureEndpointReader> SoundCapCoreAudioApi::reopen(bool chosenOnly)
{
    // A late or repeated notice of its return: the stream is on it already.
    if (chosenOnly && m_feeding == m_deviceId)
        return nullptr;
    const int flow = m_loopback ? PulseEndpoint::Render : PulseEndpoint::Capture;
    PulseEndpoint endpoint;
    std::unique_ptr<ICaptureEndpointReader> reader;
    // A match of the other flow is not taken for the opened endpoint.
    if (PulseEndpoints::find(*m_context, m_deviceId, endpoint) == 0 && endpoint.flow == flow)
        reader = openReader(endpoint);
    if (reader) {
        reportFeeding(m_deviceId);
        return reader;
    }
    // In this mode the default is not tried.
    if (chosenOnly)
        return nullptr;
    std::string sink, source;
    const std::string fallback
        = PulseEndpoints::defaults(*m_context, sink, source) == 0 ? (m_loopback ? sink : source) : std::string();
    // The default is skipped when it is the opened endpoint itself, which just failed.
    if (!fallback.empty() && fallback != m_deviceId && PulseEndpoints::find(*m_context, fallback, endpoint) == 0)
        reader = openReader(endpoint);
    // An empty id means silence: e.g. when the default cannot be read either, m_feeding becomes ""
    // and the host hears onCaptureEndpointChanged("") once.
    reportFeeding(reader ? fallback : std::string());
    return reader;
}

void SoundCapCoreAudioApi::reportFeeding(const std::string &endpointId)
{
    // Repeated reports of the same endpoint stay silent, so the host hears only changes.
    if (endpointId == m_feeding)
        return;
    m_feeding = endpointId;
    if (ISoundCapNotify *n = m_notify)
        n->onCaptureEndpointChanged(endpointId.c_str());
}

void SoundCapCoreAudioApi::releaseAfterFailure()
{
    m_stream.close();
    m_volume.close();
    m_subscription.reset();
    m_context.reset();
}

long SoundCapCoreAudioApi::getFormat(SoundCapFormat *out)
{
    if (!m_stream.isOpen() || !out)
        return SoundCapErrors::NotOpened;
    return SoundCapFormatMap::map(m_stream.format(), out);
}

void SoundCapCoreAudioApi::getDeviceId(std::string &out)
{
    if (m_opened)
        out = m_deviceId;
}

long SoundCapCoreAudioApi::start()
{
    return m_stream.start();
}

long SoundCapCoreAudioApi::stop()
{
    return m_stream.stop();
}

long SoundCapCoreAudioApi::close()
{
    m_stream.close();
    // The stream's close result is not reported; the value returned is the volume watch's.
    return m_volume.close();
}

long SoundCapCoreAudioApi::setPause(bool pause)
{
    m_stream.setPause(pause);
    return 0;
}

void SoundCapCoreAudioApi::onStateChanged(const std::string &name, uint32_t state)
{
    // Notices for any other endpoint are ignored, including the default one being followed.
    if (name != m_deviceId)
        return;
    // The opened endpoint coming back active asks the stream to try it again; the host hears the
    // notice either way.
    if (m_following && state == PulseEndpointActive)
        m_stream.requestChosen();
    if (ISoundCapNotify *n = m_notify)
        n->onDeviceStateChanged(name.c_str(), state);
}
