/*
 * Creates the three frame queues on one shared stop event and reads the borrowed clock and
 * callback through atomics.
 */
#include "KsVideoPipe.h"

#include "CManualResetEvent.h"
#include "IKsMediaTime.h"

KsVideoPipe::KsVideoPipe()
    : m_stopEvent(std::make_shared<CManualResetEvent>())
{
    screenQueue.create(kQueueCapacity, m_stopEvent);
    cameraQueue.create(kQueueCapacity, m_stopEvent);
    displayQueue.create(kQueueCapacity, m_stopEvent);
}

KsVideoPipe::~KsVideoPipe() = default;

void KsVideoPipe::reportError(int code, const char *text)
{
    // exchange returns the former flag, so only the first error after clearError reaches the
    // callback.
    if (m_errorReported.exchange(true))
        return;
    if (IKsModuleCamera::ICallBack *s = callback.load())
        s->error(code, text);
}

void KsVideoPipe::reportStopped()
{
    if (IKsModuleCamera::ICallBack *s = callback.load())
        s->stopped();
}

int64_t KsVideoPipe::clockMs() const
{
    IKsMediaTime *c = clock.load();
    return c ? c->getTime() : 0;
}

int64_t KsVideoPipe::takenMs(int64_t index, double frameRate) const
{
    if (IKsMediaTime *c = clock.load())
        return c->getTime();
    // With a clock the index is ignored. Without one, frame 50 at 25 fps gives 2000 ms.
    return frameRate > 0 ? int64_t(double(index) * 1000.0 / frameRate) : 0;
}
