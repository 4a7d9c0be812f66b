#pragma once

// A waitable event over an eventfd, so that it can be polled together with other
// descriptors. Manual-reset events stay set until reset; auto-reset events are cleared by
// the wait that sees them.
class CWaitEvent
{
public:
    explicit CWaitEvent(bool manualReset);
    ~CWaitEvent();
    CWaitEvent(const CWaitEvent &) = delete;
    CWaitEvent &operator=(const CWaitEvent &) = delete;

    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool isManualReset() const { return m_manualReset; }

    void set();
    void reset();
    // Looks without clearing.
    bool isSet() const;
    // timeoutMs < 0 waits without end. True when the event was seen set.
    bool wait(int timeoutMs);

    // Index of the first of count events seen set, or -1 on time-out or failure.
    static int waitAny(CWaitEvent *const *events, int count, int timeoutMs);

private:
    bool tryTake();

    int m_fd = -1;
    bool m_manualReset;
};
