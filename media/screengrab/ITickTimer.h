#pragma once

#include <memory>

class CWaitEvent;

// A periodic timer that sets an event on every expiry.
class ITickTimer
{
public:
    virtual ~ITickTimer() = default;
    // 0 when running; -31 when the timer could not be made.
    virtual int start(int periodMs, std::shared_ptr<CWaitEvent> event) = 0;
    virtual void stop() = 0;
};
