#include "CThreadControl.h"

#include "CWaitEvent.h"

#include <QDebug>

#include <chrono>
#include <pthread.h>
#include <system_error>

CThreadControl::CThreadControl() = default;

CThreadControl::~CThreadControl()
{
    stop();
    // A worker that outlived its stop wait still uses this object: wait for it.
    joinLingering();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}

void CThreadControl::setName(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_name = name.substr(0, 127);
}

std::string CThreadControl::name() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_name;
}

int CThreadControl::setExitEvent(std::shared_ptr<CWaitEvent> event)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running)
        return -1;
    m_exitEvent = std::move(event);
    return 0;
}

std::shared_ptr<CWaitEvent> CThreadControl::getExitEvent()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_exitEvent) {
        qWarning("CThreadControl::getExitEvent Waring: Thread[%s] has no exit event, Create it!", m_name.c_str());
        m_exitEvent = std::make_shared<CWaitEvent>(true);
    }
    return m_exitEvent;
}

bool CThreadControl::isRunning() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_running;
}

void CThreadControl::joinLingering()
{
    std::thread lingering;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        lingering = std::move(m_lingering);
    }
    // Its exit event is still set, so it ends by itself.
    if (lingering.joinable())
        lingering.join();
}

int CThreadControl::start(Functor functor)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_running)
            return 1;
    }
    joinLingering();
    std::shared_ptr<CWaitEvent> exitEvent = getExitEvent();
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running)
        return 1;
    if (m_thread.joinable())
        m_thread.join(); // ended already: m_running is false
    m_functor = std::move(functor);
    exitEvent->reset();
    m_running = true;
    const unsigned int generation = ++m_generation;
    try {
        m_thread = std::thread(&CThreadControl::threadBody, this, generation);
    } catch (const std::system_error &) {
        m_running = false;
        return -101;
    }
    return 0;
}

void CThreadControl::threadBody(unsigned int generation)
{
    // The kernel keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), name().substr(0, 15).c_str());
    ThrdWorker();
    std::lock_guard<std::mutex> lock(m_lock);
    // A thread that was let go of by stop must not touch the state of a newer one.
    if (generation == m_generation && m_running)
        onThreadExit();
}

unsigned int CThreadControl::ThrdWorker()
{
    Functor functor;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        functor = m_functor;
    }
    if (!functor) {
        qWarning("CThreadControl::ThrdWorker Error!  ThreadControl::ThrdWorker must be overrided. ");
        return 0;
    }
    return functor();
}

// Called with the control's lock held.
void CThreadControl::onThreadExit()
{
    m_running = false;
    m_ended.notify_all();
}

int CThreadControl::stop()
{
    std::shared_ptr<CWaitEvent> exitEvent;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_running)
            return 0;
        if (!m_exitEvent)
            return 1;
        exitEvent = m_exitEvent;
    }
    exitEvent->set();
    std::thread ended;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        const bool finished
            = m_ended.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return !m_running; });
        if (!finished) {
            // Not ours to kill: keep it for a join before the next start or destruction.
            onThreadExit();
            ++m_generation;
            if (m_lingering.joinable()) {
                lock.unlock();
                joinLingering();
                lock.lock();
            }
            m_lingering = std::move(m_thread);
            return 1;
        }
        ended = std::move(m_thread);
    }
    if (ended.joinable())
        ended.join();
    return 0;
}
