/*
 * Keeps a track's clips in list order under one mutex, saves and loads them as JSON, and answers
 * video and sound requests given in project time. A video request goes to the first clip whose
 * containsTime accepts t. Sound is worked out in whole samples at the track's audio rate: the
 * request is cut into one piece per clip it crosses, gaps skipped, and each piece is read with a
 * whole-sample file offset. When there are several pieces, they are joined in a KsAudioAssembler.
 * The duration is the end of the last listed clip, and the next clip's first frame is cached until
 * that clip, its file start or a format changes.
 */
#include "KsCompTrack.h"

#include "IKsAudioFrame.h"
#include "IKsCompClip.h"
#include "IKsVideoFrame.h"
#include "KsAudioAssembler.h"
#include "KsAudioSamples.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {
const QString kTrackType = QStringLiteral("track");
const QString kClips = QStringLiteral("clips");
} // namespace

std::shared_ptr<IKsCompTrack> IKsCompTrack::create()
{
    return std::make_shared<KsCompTrack>();
}

bool KsCompTrack::getJSONObj(QJsonObject &node)
{
    KsClipList clips;
    // getClips copies the list under the lock, so the clips are written out without holding
    // m_mutex.
    getClips(clips);
    QJsonArray array;
    for (const std::shared_ptr<IKsCompClip> &clip : clips) {
        QJsonObject clipNode;
        clip->getJSONObj(clipNode);
        array.append(clipNode);
    }
    node.insert(QStringLiteral("type"), kTrackType);
    node.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    node.insert(kClips, array);
    return true;
}

bool KsCompTrack::fromJSONObj(const QJsonObject &node)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type != kTrackType) {
        qDebug() << "KsCompTrack::fromJSONObj"
                 << "clip type: " << type;
        return false;
    }
    // A node with no clips array loads as success and leaves the track's clips untouched.
    if (!node.contains(kClips))
        return true;
    // Clips are built before the lock is taken, so the mutex is held only for the append and the
    // duration update.
    KsClipList read;
    const QJsonArray array = node.value(kClips).toArray();
    for (const QJsonValue &value : array) {
        std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
        clip->fromJSONObj(value.toObject());
        read.append(clip);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Appends to the clips the track already has; it does not replace them.
    m_clips.append(read);
    updateDurationLocked();
    return true;
}

// First clip in list order whose own containsTime accepts t, so of two overlapping clips the
// earlier listed one wins; the caller holds m_mutex.
std::shared_ptr<IKsCompClip> KsCompTrack::clipAtLocked(int64_t t) const
{
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips) {
        if (clip->containsTime(t))
            return clip;
    }
    return nullptr;
}

// Takes the end of the last clip in list order. An empty track gets duration 0.
void KsCompTrack::updateDurationLocked()
{
    int64_t start = 0, duration = 0;
    if (!m_clips.isEmpty())
        m_clips.last()->getProjRange(&start, &duration);
    m_duration = start + duration;
}

// Drops the cached next-clip frame so the next getNextClipFirstFrame asks the clip again.
void KsCompTrack::clearNextCacheLocked()
{
    m_nextClip.reset();
    m_nextFileStart = 0;
    m_nextFrame.reset();
}

int KsCompTrack::getVideoFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // -100 marks an empty track, apart from -1, which means t falls in a gap.
    if (m_clips.isEmpty())
        return -100;
    const std::shared_ptr<IKsCompClip> clip = clipAtLocked(t);
    return clip ? clip->getVideoFrame(t, out) : -1;
}

int64_t KsCompTrack::clipStartSample(const std::shared_ptr<IKsCompClip> &clip) const
{
    int64_t start = 0;
    clip->getProjRange(&start, nullptr);
    return KsAudioSamples::sampleFrom(start, m_audioFormat.freq);
}

int64_t KsCompTrack::clipEndSample(const std::shared_ptr<IKsCompClip> &clip) const
{
    int64_t start = 0, duration = 0;
    clip->getProjRange(&start, &duration);
    return KsAudioSamples::sampleFrom(start + duration, m_audioFormat.freq);
}

std::shared_ptr<IKsCompClip> KsCompTrack::clipAtSampleLocked(int64_t sample) const
{
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips) {
        // A clip owns samples [start, end), so a sample on a shared boundary belongs to the clip
        // that starts there.
        if (clipStartSample(clip) <= sample && sample < clipEndSample(clip))
            return clip;
    }
    return nullptr;
}

int64_t KsCompTrack::nextClipSampleLocked(int64_t sample, int64_t limit) const
{
    // With no clip starting after sample, limit comes back, which ends the loop in
    // soundPiecesLocked.
    int64_t next = limit;
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips) {
        const int64_t start = clipStartSample(clip);
        if (start > sample)
            next = std::min(next, start);
    }
    return next;
}

std::vector<KsCompTrack::SoundPiece> KsCompTrack::soundPiecesLocked(int64_t first, int64_t end) const
{
    std::vector<SoundPiece> pieces;
    // Example: clip A over samples [0, 1000), clip B over [1500, 4000), request [800, 2000). A
    // gives {800, 1000}, the gap moves at to 1500, and B gives {1500, 2000}.
    for (int64_t at = first; at < end;) {
        const std::shared_ptr<IKsCompClip> clip = clipAtSampleLocked(at);
        if (!clip) {
            at = nextClipSampleLocked(at, end);
            continue;
        }
        const int64_t to = std::min(end, clipEndSample(clip));
        pieces.push_back({ clip, at, to });
        at = to;
    }
    return pieces;
}

int KsCompTrack::readClipSamples(const SoundPiece &piece, std::shared_ptr<IKsAudioFrame> &out) const
{
    // Sample n of the project sounds at file time n / rate - proj_start + file_start: one offset
    // in whole samples for the clip, so each piece of it joins the one before exactly.
    const int rate = m_audioFormat.freq;
    ClipTimes times;
    piece.clip->getTimes(&times);
    // Example at rate 1000 with proj_start 2 s and file_start 5 s: the offset is 3000 samples, so
    // piece.first 2500 becomes file sample 5500, which is 5.5 s.
    const int64_t fileFirst = piece.first + KsAudioSamples::sampleAt(times.file_start - times.proj_start, rate);
    const int64_t fileUs = KsAudioSamples::timeOf(fileFirst, rate);
    // Duration is the difference of two converted positions, not a converted count, so one piece's
    // end time equals the next piece's start time.
    const int64_t durationUs = KsAudioSamples::timeOf(fileFirst + piece.end - piece.first, rate) - fileUs;
    // The clip takes project time, so the offset is undone: in the example, 5.5 - 5 + 2 = 2.5 s.
    return piece.clip->getAudioFrame(fileUs - times.file_start + times.proj_start, durationUs, out);
}

int KsCompTrack::getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A request whose start falls in a gap fails with -1, even when later samples of it are
    // covered.
    if (!clipAtLocked(start))
        return -1;
    const int64_t first = KsAudioSamples::sampleAt(start, m_audioFormat.freq);
    const int64_t end = KsAudioSamples::sampleAt(start + duration, m_audioFormat.freq);
    // Each clip gives its own stretch of the request: a cut has neither a gap nor the sound that
    // was cut away.
    const std::vector<SoundPiece> pieces = soundPiecesLocked(first, end);
    // A single piece that covers the whole request is returned straight from the clip, with no
    // copy through an assembler.
    if (pieces.size() == 1 && pieces.front().first == first && pieces.front().end == end)
        return readClipSamples(pieces.front(), out);
    // Sized to the whole request in samples; each piece is put at its distance from first.
    KsAudioAssembler sound(m_audioFormat, end - first);
    for (const SoundPiece &piece : pieces) {
        std::shared_ptr<IKsAudioFrame> samples;
        const int rc = readClipSamples(piece, samples);
        // Only a failure of the piece at the request start fails the call; a later piece that
        // fails is left out of the assembled sound.
        if (rc < 0 && piece.first == first)
            return rc;
        if (rc >= 0)
            sound.put(piece.first - first, piece.end - piece.first, samples.get());
    }
    out = sound.frame();
    return 0;
}

int KsCompTrack::setVideoFormat(const VideoFormat *format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips)
        clip->setVideoFormat(format);
    // The cached next frame was made under the old format, so it is dropped.
    clearNextCacheLocked();
    return 0;
}

int KsCompTrack::setAudioFormat(const AudioFormat *format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null format keeps the old rate but is still passed to every clip.
    if (format)
        m_audioFormat = *format;
    for (const std::shared_ptr<IKsCompClip> &clip : m_clips)
        clip->setAudioFormat(format);
    clearNextCacheLocked();
    return 0;
}

int KsCompTrack::getClips(KsClipList &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copies the list of shared pointers; the clips themselves are shared with the caller.
    out = m_clips;
    return out.size();
}

void KsCompTrack::setClips(const KsClipList &clips)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clips = clips;
    updateDurationLocked();
}

int KsCompTrack::getPrevClipLastFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The last clip in list order that ends before t.
    for (auto it = m_clips.crbegin(); it != m_clips.crend(); ++it) {
        int64_t start = 0, duration = 0;
        (*it)->getProjRange(&start, &duration);
        // Strictly before: a clip that ends exactly at t is not taken.
        if (start + duration < t)
            return (*it)->getLastFrameBefore(t, out);
    }
    return -1;
}

int KsCompTrack::getNextClipFirstFrame(int64_t t, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int index = -1;
    for (int i = 0; i < m_clips.size(); ++i) {
        if (m_clips.at(i)->containsTime(t)) {
            index = i;
            break;
        }
    }
    // If no clip holds t, or t is in the last clip, nothing follows, and the cache is dropped.
    if (index < 0 || index + 1 >= m_clips.size()) {
        clearNextCacheLocked();
        return -1;
    }
    const std::shared_ptr<IKsCompClip> &candidate = m_clips.at(index + 1);
    int64_t fileStart = 0;
    candidate->getFileRange(&fileStart, nullptr);
    // The cache is keyed by clip and file start, so trimming the head of the next clip reads a new
    // first frame. A cached null frame gives -1 without asking the clip again.
    if (m_nextClip == candidate && m_nextFileStart == fileStart) {
        out = m_nextFrame;
        return out ? 0 : -1;
    }
    const int ret = candidate->getFirstFrame(out);
    m_nextClip = candidate;
    m_nextFileStart = fileStart;
    // Stored even when getFirstFrame failed, so a failing clip is not asked again until the key
    // changes.
    m_nextFrame = out;
    return ret;
}

std::shared_ptr<IKsCompClip> KsCompTrack::getClipAt(int64_t t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return clipAtLocked(t);
}
