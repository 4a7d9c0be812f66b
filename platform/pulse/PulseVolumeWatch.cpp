/*
 * Follows one sink or source by its server index. open() resolves the name to an index, then
 * subscribes to that facility's events on the context. Only change events for that index trigger
 * an info query. The query's reply reports the loudest channel's level and the mute flag through
 * the handler, on the loop thread. Outstanding queries are tracked, so close() can cancel them
 * before their callbacks reach a closed object.
 */
#include "PulseVolumeWatch.h"

#include "PulseContext.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/subscribe.h>
#include <pulse/volume.h>

namespace {

struct Found
{
    bool found = false;
    uint32_t index = 0;
};

// Takes the loudest channel over normal volume: channels at PA_VOLUME_NORM and at half of it give
// 1.0.
double level(const pa_cvolume &volume)
{
    return static_cast<double>(pa_cvolume_max(&volume)) / PA_VOLUME_NORM;
}

} // namespace

PulseVolumeWatch::PulseVolumeWatch(PulseContext &context)
    : m_context(context)
{ }

PulseVolumeWatch::~PulseVolumeWatch()
{
    close();
}

int PulseVolumeWatch::open(const std::string &name, bool sink, Handler handler)
{
    // Reopening first drops any earlier subscription and its pending queries.
    close();
    PulseLock guard(m_context);
    Found found;
    pa_operation *lookup = sink ? pa_context_get_sink_info_by_name(
                               m_context.context(), name.c_str(),
                               [](pa_context *, const pa_sink_info *info, int eol, void *u) {
                                   // Only the entry call stores anything; the closing eol call
                                   // leaves found untouched.
                                   if (eol == 0 && info)
                                       *static_cast<Found *>(u) = { true, info->index };
                               },
                               &found)
                                : pa_context_get_source_info_by_name(
                                    m_context.context(), name.c_str(),
                                    [](pa_context *, const pa_source_info *info, int eol, void *u) {
                                        if (eol == 0 && info)
                                            *static_cast<Found *>(u) = { true, info->index };
                                    },
                                    &found);
    // An unknown name ends the lookup with an error the callback never sees.
    m_context.waitOperation(lookup);
    // With no entry, a ready context means the name is unknown; otherwise the connection failed,
    // and its error is returned.
    if (!found.found)
        return pa_context_get_state(m_context.context()) == PA_CONTEXT_READY ? -PA_ERR_NOENTITY : m_context.lastError();

    m_sink = sink;
    // Events identify the endpoint only by this index, never by name.
    m_index = found.index;
    m_handler = std::move(handler);
    pa_context_set_subscribe_callback(
        m_context.context(),
        [](pa_context *c, pa_subscription_event_type_t t, uint32_t i, void *u) { eventArrived(c, t, i, u); }, this);
    const auto mask = sink ? PA_SUBSCRIPTION_MASK_SINK : PA_SUBSCRIPTION_MASK_SOURCE;
    if (!m_context.waitOperation(pa_context_subscribe(m_context.context(), mask, nullptr, nullptr))) {
        // Both are undone, so a failed open leaves no callback pointing at this object.
        pa_context_set_subscribe_callback(m_context.context(), nullptr, nullptr);
        m_handler = nullptr;
        return m_context.lastError();
    }
    m_open = true;
    return 0;
}

int PulseVolumeWatch::close()
{
    if (!m_open)
        return 0;
    PulseLock guard(m_context);
    pa_context_set_subscribe_callback(m_context.context(), nullptr, nullptr);
    cancelPending();
    // The local state is cleared before the server is told, so the watch counts as closed even
    // when unsubscribing fails.
    m_handler = nullptr;
    m_open = false;
    if (pa_context_get_state(m_context.context()) != PA_CONTEXT_READY)
        return m_context.lastError();
    if (!m_context.waitOperation(
            pa_context_subscribe(m_context.context(), PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr)))
        return m_context.lastError();
    return 0;
}

void PulseVolumeWatch::eventArrived(pa_context *, int type, uint32_t index, void *userdata)
{
    static_cast<PulseVolumeWatch *>(userdata)->onEvent(type, index);
}

void PulseVolumeWatch::onEvent(int type, uint32_t index)
{
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int wanted = m_sink ? PA_SUBSCRIPTION_EVENT_SINK : PA_SUBSCRIPTION_EVENT_SOURCE;
    // m_open becomes true only after open()'s subscribe wait, so events during that wait are
    // ignored, as are new and remove events.
    if (!m_open || facility != wanted || index != m_index
        || (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
        return;
    // A change event does not say what changed: the reply carries the current volume and
    // mute flag, later on this same loop thread (so it is not waited for).
    prunePending();
    pa_operation *op = m_sink
        ? pa_context_get_sink_info_by_index(
            m_context.context(), index,
            [](pa_context *, const pa_sink_info *info, int eol, void *u) {
                if (eol == 0 && info)
                    static_cast<PulseVolumeWatch *>(u)->report(level(info->volume), info->mute != 0);
            },
            this)
        : pa_context_get_source_info_by_index(
            m_context.context(), index,
            [](pa_context *, const pa_source_info *info, int eol, void *u) {
                if (eol == 0 && info)
                    static_cast<PulseVolumeWatch *>(u)->report(level(info->volume), info->mute != 0);
            },
            this);
    // A query that could not be sent returns null, and that change goes unreported.
    if (op)
        m_pending.push_back(op);
}

void PulseVolumeWatch::report(double volume, bool muted)
{
    // m_open is checked too, so no report goes out once close() has run.
    if (m_open && m_handler)
        m_handler(volume, muted);
}

void PulseVolumeWatch::prunePending()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Completed or cancelled queries are released, leaving only the running ones in the list.
        if (pa_operation_get_state(*it) != PA_OPERATION_RUNNING) {
            pa_operation_unref(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

void PulseVolumeWatch::cancelPending()
{
    for (pa_operation *op : m_pending) {
        // Each query is cancelled before it is unreferenced, so its reply callback, which holds
        // this, cannot run afterwards.
        pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    m_pending.clear();
}
