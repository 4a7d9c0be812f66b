/*
 * Forwards the media library's open errors, progress and cancel queries to the owner's callback;
 * progress reaches it only when the whole percentage changes, and without a callback nothing is
 * reported or cancelled.
 */
#include "KsForProgressCtrlSink.h"

#include "KsAVFrameProvider.h"

KsForProgressCtrlSink::KsForProgressCtrlSink(KsAVFrameProvider *owner)
    : m_owner(owner)
{ }

void KsForProgressCtrlSink::error(const char *message)
{
    if (IKsMediafeed::ICallBack *callback = m_owner->callback())
        callback->error(0, message);
}

void KsForProgressCtrlSink::info(const char *) { }

void KsForProgressCtrlSink::progress(int done, int total)
{
    IKsMediafeed::ICallBack *callback = m_owner->callback();
    if (!callback || total == 0)
        return;
    // Widened so 100 × done cannot overflow: done 37 of 200 gives 3700 / 200 = 18.
    const int32_t percent = int32_t(int64_t(m_scale) * done / total);
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    callback->onProgress(done, total);
}

bool KsForProgressCtrlSink::isCancelled()
{
    return m_owner->callback() ? m_owner->cancelled() : false;
}
