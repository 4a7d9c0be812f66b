#pragma once

#include <LdAVSource.h>

#include <cstdint>

class KsAVFrameProvider;

// Passes the library's open progress to the media source's callback, once per percentage.
class KsForProgressCtrlSink : public LdMEdia::LdAVSource::IAVSourceProgressSink
{
public:
    explicit KsForProgressCtrlSink(KsAVFrameProvider *owner);

    void error(const char *message) override;
    void info(const char *message) override;
    void progress(int done, int total) override;
    bool isCancelled() override;

private:
    int32_t m_lastPercent = 0;
    const int32_t m_scale = 100;
    KsAVFrameProvider *m_owner;
};
