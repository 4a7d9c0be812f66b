/*
 * Reports sinks and non-monitor sources as they appear and disappear, by name. Removal events
 * carry only an index, so index-to-name maps are kept. open() seeds the maps from a full listing,
 * installs the subscribe callback and subscribes to sink and source events. A new endpoint is
 * looked up asynchronously on the loop thread and added when its info reply arrives. close()
 * detaches the callback, cancels outstanding lookups and unsubscribes.
 */
#include "PulseSubscription.h"

#include "PulseContext.h"
#include "PulseEndpoints.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>

#include <vector>

PulseSubscription::PulseSubscription(PulseContext &context)
    : m_context(context)
{ }

PulseSubscription::~PulseSubscription()
{
    close();
}

int PulseSubscription::open(Handler handler)
{
    // Reopening first drops the earlier subscription and its pending lookups.
    close();
    std::vector<PulseEndpoint> endpoints;
    // The listing runs before the lock is taken, since it takes the lock itself.
    const int listed = PulseEndpoints::list(m_context, endpoints);
    if (listed != 0)
        return listed;

    PulseLock guard(m_context);
    m_handler = std::move(handler);
    m_sinks.clear();
    m_sources.clear();
    for (const PulseEndpoint &e : endpoints) {
        if (e.flow == PulseEndpoint::Render)
            m_sinks[e.index] = e.name;
        else if (!e.isMonitor)
            m_sources[e.index] = e.name;
    }
    // The callback is installed before subscribing, so no event that follows the subscription is
    // missed.
    pa_context_set_subscribe_callback(
        m_context.context(),
        [](pa_context *c, pa_subscription_event_type_t t, uint32_t i, void *u) { eventArrived(c, t, i, u); }, this);
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE);
    if (!m_context.waitOperation(pa_context_subscribe(m_context.context(), mask, nullptr, nullptr))) {
        pa_context_set_subscribe_callback(m_context.context(), nullptr, nullptr);
        return m_context.lastError();
    }
    m_open = true;
    return 0;
}

void PulseSubscription::close()
{
    if (!m_open)
        return;
    PulseLock guard(m_context);
    pa_context_set_subscribe_callback(m_context.context(), nullptr, nullptr);
    cancelPending();
    // The unsubscribe is sent only on a ready context; otherwise only the local state is cleared.
    if (pa_context_get_state(m_context.context()) == PA_CONTEXT_READY)
        m_context.waitOperation(pa_context_subscribe(m_context.context(), PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr));
    m_handler = nullptr;
    m_open = false;
}

void PulseSubscription::eventArrived(pa_context *, int type, uint32_t index, void *userdata)
{
    static_cast<PulseSubscription *>(userdata)->onEvent(type, index);
}

void PulseSubscription::onEvent(int type, uint32_t index)
{
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SOURCE)
        return;
    std::map<uint32_t, std::string> &names = facility == PA_SUBSCRIPTION_EVENT_SINK ? m_sinks : m_sources;

    if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
        const auto it = names.find(index);
        if (it == names.end())
            return; // a monitor source, or one that came and went before we knew its name
        // The name is copied out before the erase, because the handler receives a reference to it.
        const std::string name = it->second;
        names.erase(it);
        if (m_handler)
            m_handler(name, PulseEndpointNotPresent);
        return;
    }
    // Change events are ignored: only appearance and disappearance are reported.
    if (kind != PA_SUBSCRIPTION_EVENT_NEW)
        return;

    // The name comes with the info reply, later on this same thread (the loop thread, so
    // the operation is not waited for); close() cancels replies still pending.
    prunePending();
    pa_operation *op = nullptr;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        op = pa_context_get_sink_info_by_index(
            m_context.context(), index,
            [](pa_context *, const pa_sink_info *info, int eol, void *u) {
                if (eol == 0 && info)
                    static_cast<PulseSubscription *>(u)->remember(
                        PA_SUBSCRIPTION_EVENT_SINK, info->index, info->name ? info->name : "");
            },
            this);
    } else {
        op = pa_context_get_source_info_by_index(
            m_context.context(), index,
            [](pa_context *, const pa_source_info *info, int eol, void *u) {
                // Monitor sources name the sink they mirror; they are skipped here just as in
                // open().
                if (eol == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX)
                    static_cast<PulseSubscription *>(u)->remember(
                        PA_SUBSCRIPTION_EVENT_SOURCE, info->index, info->name ? info->name : "");
            },
            this);
    }
    // A request that could not be sent yields no operation, and that endpoint is never added.
    if (op)
        m_pending.push_back(op);
}

void PulseSubscription::prunePending()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Finished or cancelled operations are released here, so m_pending does not grow with
        // every event.
        if (pa_operation_get_state(*it) != PA_OPERATION_RUNNING) {
            pa_operation_unref(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

void PulseSubscription::cancelPending()
{
    for (pa_operation *op : m_pending) {
        // Cancelling stops the reply callbacks, which hold a pointer to this object.
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    m_pending.clear();
}

void PulseSubscription::remember(int facility, uint32_t index, const std::string &name)
{
    // Replies that arrive while m_open is false are dropped, so neither a name nor a report comes
    // out of them.
    if (!m_open)
        return;
    (facility == PA_SUBSCRIPTION_EVENT_SINK ? m_sinks : m_sources)[index] = name;
    if (m_handler)
        m_handler(name, PulseEndpointActive);
}
