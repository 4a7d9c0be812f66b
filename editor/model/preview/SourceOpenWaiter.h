#pragma once

#include "IKsMediafeed.h"

#include <condition_variable>
#include <mutex>

// Waits for the end of one media-source open, which the source reports on its own thread.
class SourceOpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int code, const char *message) override;
    void onStoped(bool ok) override;
    void onProgress(int done, int total) override;

    // Blocks until the open has reported its end; its result.
    bool wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    bool m_result = false;
};
