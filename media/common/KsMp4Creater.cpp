#include "KsMp4Creater.h"

#include "IKsMediaPacket.h"
#include "KsFinishWorker.h"
#include "KsMp4Finisher.h"
#include "KsMuxPacket.h"
#include "KsMuxer.h"
#include "KsRecordingMarker.h"
#include "KsToFileCbk.h"

#include <QDebug>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <sys/stat.h>

namespace KsFileModule {

namespace {

bool fileHasBytes(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// How long a stream's last sample lasts, given the gap before it: a frame at most. The gap
// says nothing about the last picture; where a busy machine took few pictures it is long,
// and a last picture held that long carried the file's length past the recording's stop.
int64_t lastSampleDuration(const KsMuxPacket &frame, int64_t gapBefore)
{
    return frame.frameTicks > 0 ? std::min(gapBefore, frame.frameTicks) : gapBefore;
}

} // namespace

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
    m_firstVideoUs = -1;
    m_soundlessFlushed = false;
    m_lastDts[0] = m_lastDts[1] = INT64_MIN;
    for (Held &held : m_held)
        held = Held();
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
        const int rc = openMuxer();
        if (rc != 0)
            return rc;
    }
    const double us = frame.timeUs();
    if (!m_first) {
        m_startUs = us;
        m_first = true;
    }
    m_lastUs = us;
    if (m_config.fragmented)
        return holdAndWrite(frame);
    // Only the last sample's duration counts (the muxer takes the others from the stamps),
    // and one of 0 is dropped by readers. Decoding stamps, since presentation stamps jump
    // back and forth once the stream has B-frames.
    const int kind = frame.streamKind;
    if (m_seen[kind] && frame.dts > m_lastDts[kind])
        frame.duration = lastSampleDuration(frame, frame.dts - m_lastDts[kind]);
    m_lastDts[kind] = frame.dts;
    m_seen[kind] = true;
    return submit(frame);
}

int KsMp4Creater::submit(const KsMuxPacket &frame)
{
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
    if (m_config.fragmented && frame.streamKind == KsMuxer::VideoStream)
        afterFragmentedVideo(frame);
    return 0;
}

int KsMp4Creater::holdAndWrite(const KsMuxPacket &frame)
{
    // Each packet waits for the stream's next one, which gives its exact duration: a
    // fragment's end time must be the next fragment's start, or the stamps of the file as a
    // crash leaves it would overlap wherever frames were dropped.
    const int kind = frame.streamKind;
    Held &held = m_held[kind];
    m_seen[kind] = true;
    if (held.valid && frame.dts <= held.frame.dts) {
        // The muxer refuses a stream's stamp that does not go forward.
        keepError(KsMuxer::WriteFailed);
        return 0;
    }
    int rc = 0;
    if (held.valid) {
        held.frame.duration = frame.dts - held.frame.dts;
        m_lastDts[kind] = held.frame.dts;
        rc = submit(held.frame);
    }
    held.data.assign(frame.data, frame.data + frame.size);
    held.frame = frame;
    held.frame.data = held.data.data();
    held.valid = true;
    return rc;
}

void KsMp4Creater::writeHeld()
{
    for (Held &held : m_held) {
        if (!held.valid || m_fileFailed)
            continue;
        const int kind = held.frame.streamKind;
        if (m_lastDts[kind] < held.frame.dts && m_lastDts[kind] != INT64_MIN)
            held.frame.duration = lastSampleDuration(held.frame, held.frame.dts - m_lastDts[kind]);
        submit(held.frame);
    }
    for (Held &held : m_held)
        held = Held();
}

void KsMp4Creater::afterFragmentedVideo(const KsMuxPacket &frame)
{
    // The initial index waits until every stream has a packet, but the picture's parameters
    // are all it really needs: a recording without sound must not stay in memory.
    if (!m_seen[KsMuxer::AudioStream] && !m_soundlessFlushed) {
        if (m_firstVideoUs < 0)
            m_firstVideoUs = frame.timeUs();
        if (frame.timeUs() - m_firstVideoUs >= 1000000.0) {
            m_soundlessFlushed = true;
            m_muxer->flushFragment();
        }
    }
    if (frame.flags & 1) {
        // A key frame closes the fragment before it: it goes to the file, and on to the disk.
        m_muxer->flush();
        m_writeback.push();
    }
}

int KsMp4Creater::openMuxer()
{
    std::unique_ptr<KsMuxer> muxer(new (std::nothrow) KsMuxer(m_config.params));
    if (!muxer)
        return 2;
    std::map<std::string, std::string> options;
    if (m_config.fragmented) {
        // The marker first: a file without it would never be repaired.
        if (!KsRecordingMarker::create(m_config.path))
            qWarning() << "KsMp4Creater: no in-progress marker for" << QString::fromStdString(m_config.path) << errno;
        // Fragments at every key frame and at the latest every second, so that a crash loses
        // at most about two; the initial index waits for the first fragment, whose key frame
        // carries the parameter sets; no closing index (stop writes the plain one).
        options["movflags"] = "frag_keyframe+empty_moov+delay_moov+default_base_moof+skip_trailer";
        options["frag_duration"] = "1000000";
    }
    const int rc = muxer->open(m_config.path, "mp4", options);
    if (rc != 0) {
        keepError(rc);
        // Tried again with the next packet, but the host hears of it at once: a full disk
        // at the start must not look like a recording that runs.
        reportFailure(muxer->ioError() != 0 ? muxer->ioError() : EIO);
        return rc;
    }
    // Sound and picture reach a fragment as they come: an interleaving queue would keep the
    // sound out of the file while the pictures are late (the encoder's look-ahead, a still
    // screen), and a crash lose it.
    muxer->setInterleaved(!m_config.fragmented);
    m_muxer = std::move(muxer);
    if (m_config.fragmented)
        m_writeback.open(m_config.path);
    if (m_callback)
        m_callback->onStart(1);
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
    if (!m_muxer) {
        // Never opened: a marker over no file (or an empty one) marks nothing to repair.
        if (m_config.fragmented && !fileHasBytes(m_config.path))
            KsRecordingMarker::remove(m_config.path);
        return m_failureReported ? KsMuxer::WriteFailed : 0;
    }
    if (m_config.fragmented)
        writeHeld();
    const int closed = m_muxer->close();
    keepError(closed);
    const int errnum = m_muxer->ioError();
    m_muxer.reset();
    const double seconds = (m_lastUs - m_startUs) / 1000000.0;
    m_first = false;
    m_seen[0] = m_seen[1] = false;
    if (m_config.fragmented)
        return stopFragmented(closed, errnum, seconds);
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

int KsMp4Creater::stopFragmented(int closed, int errnum, double seconds)
{
    m_writeback.close();
    FragmentedEnd end;
    end.path = m_config.path;
    end.closed = closed;
    end.errnum = errnum;
    end.seconds = seconds;
    end.failed = closed != 0 || m_fileFailed;
    end.failureReported = m_failureReported;
    end.callback = m_callback;
    m_fileFailed = false;
    // The finishing reads and rewrites the index of the whole recording: on the worker, the
    // stopping thread goes on at once, and the callback hears of the file when it is done. A
    // file whose writing failed (a full disk) is finished at once: its index needs the room
    // that cutting its last partial fragment frees, before anything else can take it.
    if (m_finishWorker && !end.failed && m_finishWorker->post([end] { finishFragmented(end); }))
        return 0;
    return finishFragmented(end);
}

int KsMp4Creater::finishFragmented(const FragmentedEnd &end)
{
    // The room the marker held is what the index and the listing may need on a full disk.
    KsRecordingMarker::releaseRoom(end.path);
    KsMp4Finisher finisher;
    const KsMp4Finisher::Result result = finisher.finish(end.path);
    const bool plays = result == KsMp4Finisher::Finished || result == KsMp4Finisher::AlreadyFinished;
    auto tellFailure = [&end](int errnum) {
        if (!end.failureReported && end.callback)
            end.callback->onFailed(1, end.path.c_str(), errnum);
    };
    if (!plays) {
        // The marker stays: the next start tries again, or keeps the file aside.
        qWarning() << "KsMp4Creater::stop the file could not be finished:" << QString::fromStdString(end.path)
                   << "result" << result << "errno" << finisher.errnum();
        tellFailure(end.errnum != 0 ? end.errnum : finisher.errnum());
        return end.closed != 0 ? end.closed : KsMuxer::WriteFailed;
    }
    // The marker stays, its room freed, until the file is in the list of recordings: a crash
    // or a list that cannot be written before then leaves it for the next start to list.
    if (end.failed)
        tellFailure(end.errnum != 0 ? end.errnum : EIO);
    // Cut short by a failure, the file holds what reached it whole.
    if (end.callback)
        end.callback->onStop(1, end.path.c_str(), end.failed ? finisher.seconds() : end.seconds);
    return end.failed ? (end.closed != 0 ? end.closed : KsMuxer::WriteFailed) : 0;
}

} // namespace KsFileModule
