/*
 * Writes packets into consecutive MPEG-TS files, each opened lazily by the first packet that needs
 * it. writePacket gives each packet its duration and time, decides whether it ends the current
 * segment, closes that segment through stop() and opens the next numbered file. stop() closes the
 * muxer and, when a callback is set, reports the segment's name and length. start resets timing
 * and numbering, so the first file is number 000.
 */
#include "KsTsCreater.h"

#include "IKsMediaPacket.h"
#include "KsMuxPacket.h"
#include "KsMuxer.h"
#include "KsSegmentName.h"
#include "KsToFileCbk.h"

#include <new>

namespace KsFileModule {

KsTsCreater::KsTsCreater() = default;

KsTsCreater::~KsTsCreater() = default;

int KsTsCreater::init(const KsWriterConfig &config)
{
    m_config = config;
    // Shorter segments would cut at nearly every key frame.
    if (m_config.segmentSeconds < 2)
        m_config.segmentSeconds = 2;
    m_segmentCount = 0;
    return 0;
}

int KsTsCreater::start()
{
    m_segmentOpen = false;
    m_segmentStartUs = m_currentUs = 0;
    m_lastVideoPts = m_lastAudioPts = 0;
    m_segmentCount = 0;
    m_muxer.reset();
    return 0;
}

int KsTsCreater::writePacket(IKsMediaPacket *packet)
{
    KsMuxPacket frame;
    if (!muxPacketFrom(packet, frame))
        return 2;
    // Durations are kept per stream; the first packet of each stream after start() gets its whole
    // pts, since the last pts starts at 0.
    int64_t &lastPts = frame.streamKind == KsMuxer::VideoStream ? m_lastVideoPts : m_lastAudioPts;
    frame.duration = frame.pts - lastPts;
    lastPts = frame.pts;
    m_currentUs = frame.timeUs();

    const double sinceStart = (m_currentUs - m_segmentStartUs) / 1000000.0;
    bool cut = false;
    if (frame.streamKind == KsMuxer::VideoStream) {
        KsVideoPacketInfo info;
        packet->getVideoInfo(&info);
        // Integer division: at 15/1 fps keyPeriod is 1, so with 5-second segments a key frame cuts
        // after 4 seconds; at 30/1 it is 0, and no frame rate gives 0 too.
        const int keyPeriod = info.frameRateNum != 0 ? (info.frameRateDen * 15) / info.frameRateNum : 0;
        cut = info.keyFrame && sinceStart > m_config.segmentSeconds - keyPeriod;
    } else {
        // An audio packet cuts once the segment runs a second past its length, e.g. at 6 s for
        // 5-second segments.
        cut = sinceStart >= m_config.segmentSeconds + 1.0;
    }
    if (cut && m_segmentOpen) {
        // The packet that cuts becomes the first frame of the new segment.
        stop();
        m_segmentOpen = false;
    }
    if (!m_segmentOpen) {
        m_segmentStartUs = m_currentUs;
        m_segmentOpen = true;
    }
    if (!m_muxer) {
        // The count rises only after a successful open, so a failed open retries the same name on
        // the next packet.
        const std::string name = segmentFileName(m_config.path, m_segmentCount);
        std::unique_ptr<KsMuxer> muxer(new (std::nothrow) KsMuxer(m_config.params));
        if (!muxer)
            return 2;
        const int rc = muxer->open(name, "mpegts");
        if (rc != 0)
            return rc;
        m_muxer = std::move(muxer);
        m_currentSegmentName = name;
        ++m_segmentCount;
    }
    return m_muxer->writeFrame(frame);
}

int KsTsCreater::stop()
{
    if (!m_muxer)
        return 0;
    m_muxer->close();
    m_muxer.reset();
    // The length runs from the segment's first packet to the latest packet's time.
    const double seconds = (m_currentUs - m_segmentStartUs) / 1000000.0;
    if (m_callback)
        m_callback->onStop(2, m_currentSegmentName.c_str(), seconds);
    return 0;
}

} // namespace KsFileModule
