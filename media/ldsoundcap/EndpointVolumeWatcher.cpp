/*
 * Keeps the latest volume and mute flag of one endpoint through a server connection and volume
 * watch of its own. Each notice from the watch goes to m_callback, which was built with a handler
 * that stores the pair in two atomics, so readers can load them without a lock. open first closes
 * any earlier watch and keeps the new connection and watch only when both succeed.
 */
#include "EndpointVolumeWatcher.h"

#include "PulseContext.h"
#include "PulseVolumeWatch.h"
#include "SoundCapErrors.h"

EndpointVolumeWatcher::EndpointVolumeWatcher()
    : m_callback([this](float volume, int muted) { store(volume, muted); })
{ }

EndpointVolumeWatcher::~EndpointVolumeWatcher()
{
    close();
}

long EndpointVolumeWatcher::open(const std::string &endpointName, bool render)
{
    close();
    auto context = std::make_unique<PulseContext>();
    if (context->connect("ldsoundcap-volume", "EpVolumeWatch") != 0)
        return SoundCapErrors::VolumeActivateFailed;
    auto watch = std::make_unique<PulseVolumeWatch>(*context);
    const int rc
        = watch->open(endpointName, render, [this](double volume, bool muted) { m_callback.onNotify(volume, muted); });
    if (rc != 0)
        return SoundCapErrors::VolumeRegisterFailed;
    m_context = std::move(context);
    m_watch = std::move(watch);
    return 0;
}

long EndpointVolumeWatcher::close()
{
    if (!m_watch)
        return 0;
    const int rc = m_watch->close();
    // The watch goes before the connection it was built on, and both are dropped even when close
    // failed.
    m_watch.reset();
    m_context.reset();
    return rc == 0 ? 0 : static_cast<long>(SoundCapErrors::VolumeUnregisterFailed);
}

void EndpointVolumeWatcher::store(float volume, int muted)
{
    m_volume.store(volume);
    m_muted.store(muted);
}
