#include "KsMp4Creater.h"

#include "IKsMediaPacket.h"
#include "KsMuxPacket.h"
#include "KsMuxer.h"
#include "KsToFileCbk.h"

#include <cerrno>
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
    m_fileFailed = m_failureReported = false;
    return 0;
}

int KsMp4Creater::writePacket(IKsMediaPacket *packet)
{
    if (m_fileFailed)
        return KsMuxer::WriteFailed;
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
            // Tried again with the next packet, but the host hears of it at once: a full disk
            // at the start must not look like a recording that runs.
            reportFailure(muxer->ioError() != 0 ? muxer->ioError() : EIO);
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
    // A single packet the muxer refuses does not end the recording (it is kept as the file's
    // first error for an owner that needs every packet); a file that cannot take more bytes does.
    const int rc = m_muxer->writeFrame(frame);
    if (rc != 0 && m_muxer->ioError() != 0) {
        m_fileFailed = true;
        keepError(KsMuxer::WriteFailed);
        reportFailure(m_muxer->ioError());
        return KsMuxer::WriteFailed;
    }
    if (rc > 1)
        keepError(rc);
    return 0;
}

void KsMp4Creater::keepError(int code)
{
    if (m_firstError == 0)
        m_firstError = code;
}

void KsMp4Creater::reportFailure(int errnum)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    if (m_callback)
        m_callback->onFailed(1, m_config.path.c_str(), errnum);
}

int KsMp4Creater::stop()
{
    if (!m_muxer)
        return m_failureReported ? KsMuxer::WriteFailed : 0;
    const int closed = m_muxer->close();
    keepError(closed);
    const int errnum = m_muxer->ioError();
    m_muxer.reset();
    const double seconds = (m_lastUs - m_startUs) / 1000000.0;
    m_first = false;
    m_seen[0] = m_seen[1] = false;
    // A file without its index plays nowhere: it is never reported as a finished recording.
    if (closed != 0 || m_fileFailed) {
        reportFailure(errnum != 0 ? errnum : EIO);
        m_fileFailed = false;
        return closed != 0 ? closed : KsMuxer::WriteFailed;
    }
    if (m_callback)
        m_callback->onStop(1, m_config.path.c_str(), seconds);
    return 0;
}

} // namespace KsFileModule
