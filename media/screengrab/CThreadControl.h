#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CWaitEvent;

// A named worker thread with an exit event the worker watches. Stopping is cooperative: a
// worker that does not end in time keeps running, and is joined before the control is
// destroyed or started again.
class CThreadControl
{
public:
    using Functor = std::function<unsigned int()>;

    CThreadControl();
    virtual ~CThreadControl();
    CThreadControl(const CThreadControl &) = delete;
    CThreadControl &operator=(const CThreadControl &) = delete;

    // At most 127 characters are kept.
    void setName(const std::string &name);
    std::string name() const;

    // -1 while the thread runs; else the event becomes the exit event, 0.
    int setExitEvent(std::shared_ptr<CWaitEvent> event);
    // Creates a manual-reset exit event when there is none.
    std::shared_ptr<CWaitEvent> getExitEvent();

    // 1 if a thread runs; 0 when started; -101 when no thread could be made.
    int start(Functor functor);
    // 0 when no thread runs or it ended within 500 ms of its exit event; 1 when there is no
    // exit event, or when the thread still runs: it is then let go of as the running thread,
    // but joined before the next start and in the destructor, never detached.
    int stop();
    bool isRunning() const;

    // How long stop waits for the worker.
    static constexpr int kStopWaitMs = 500;

protected:
    virtual unsigned int ThrdWorker();
    virtual void onThreadExit();

private:
    void threadBody(unsigned int generation);
    void joinLingering();

    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    std::string m_name = "[Thrd_unkn]";
    std::thread m_thread;
    std::thread m_lingering; // stopped in vain; still to be joined
    bool m_running = false;
    unsigned int m_generation = 0;
    std::shared_ptr<CWaitEvent> m_exitEvent;
    Functor m_functor;
};
