#include "KsMp4Creater.h"

#include "IKsMediaPacket.h"
#include "KsMuxPacket.h"
#include "KsMuxer.h"
#include "KsToFileCbk.h"

#include <new>

namespace KsFileModule {

KsMp4Creater::KsMp4Creater() = default;

KsMp4Creater::~KsMp4Creater() = default;

int KsMp4Creater::init(const KsWriterConfig &config)
{
    m_config = config;
    return 0;
}

int KsMp4Creater::start()
{
    m_first = false;
    m_startUs = m_lastUs = 0;
    m_seen[0] = m_seen[1] = false;
    m_firstError = 0;
    return 0;
}

int KsMp4Creater::writePacket(IKsMediaPacket *packet)
{
    KsMuxPacket frame;
    if (!muxPacketFrom(packet, frame))
        return 2;
    if (!m_muxer) {
        std::unique_ptr<KsMuxer> muxer(new (std::nothrow) KsMuxer(m_config.params));
        if (!muxer)
            return 2;
        const int rc = muxer->open(m_config.path, "mp4");
        if (rc != 0) {
            keepError(rc);
            return rc;
        }
        m_muxer = std::move(muxer);
        if (m_callback)
            m_callback->onStart(1);
    }
    // The sample's duration is the gap to the stream's previous one: the muxer takes the
    // others from the stamps, but a last sample of duration 0 is dropped by readers. Decoding
    // stamps, since presentation stamps jump back and forth once the stream has B-frames.
    const int kind = frame.streamKind;
    if (m_seen[kind] && frame.dts > m_lastDts[kind])
        frame.duration = frame.dts - m_lastDts[kind];
    m_lastDts[kind] = frame.dts;
    m_seen[kind] = true;
    const double us = frame.timeUs();
    if (!m_first) {
        m_startUs = us;
        m_first = true;
    }
    m_lastUs = us;
    // A single packet the muxer refuses does not end the recording here; the failure is kept
    // for the owner, who decides whether the file can still be called finished.
    const int rc = m_muxer->writeFrame(frame);
    if (rc > 1)
        keepError(rc);
    return 0;
}

void KsMp4Creater::keepError(int code)
{
    if (m_firstError == 0)
        m_firstError = code;
}

int KsMp4Creater::stop()
{
    if (!m_muxer)
        return 0;
    const int closed = m_muxer->close();
    keepError(closed);
    m_muxer.reset();
    const double seconds = (m_lastUs - m_startUs) / 1000000.0;
    m_first = false;
    m_seen[0] = m_seen[1] = false;
    if (m_callback)
        m_callback->onStop(1, m_config.path.c_str(), seconds);
    return closed;
}

} // namespace KsFileModule
