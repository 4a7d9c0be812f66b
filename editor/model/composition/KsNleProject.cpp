/*
 * Holds the composition model: a list of tracks, a list of transition effects, an optional title
 * and the project's video and audio formats, all guarded by one mutex. Frame requests go to the
 * first track only; video frames then get the covering transition blended in and the title drawn
 * on top. Project JSON is read back by rebuilding tracks, effects and title, then reading and
 * range-checking the formats and pushing them to every track. Public methods take the mutex
 * themselves, except the getters and the NoLock setters, which are meant for use between lock()
 * and unlock().
 */
#include "KsNleProject.h"

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTitle.h"
#include "IKsCompTrack.h"
#include "IKsVideoFrame.h"
#include "KsFFVideoFrame.h"
#include "KsFrameFormats.h"
#include "KsWritableFrame.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// Limits of a format read from a project file: they size every frame allocation.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 4096;
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChroma = 3;
constexpr int kSampleBits = 16;
constexpr int kSampleFormatS16 = 1;

// Builds a blank, buffer-backed frame with the project's chroma and size (32-byte aligned planes)
// for a blend to use as working space; returns null and frees the AVFrame when either allocation
// fails.
std::shared_ptr<IKsVideoFrame> scratchFrame(const VideoFormat &format)
{
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = chromaToPixelFormat(format.chroma);
    frame->width = format.wid;
    frame->height = format.het;
    if (av_frame_get_buffer(frame, 32) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    std::shared_ptr<KsFFVideoFrame> scratch = KsFFVideoFrame::create();
    scratch->init(frame);
    return scratch;
}

} // namespace

std::shared_ptr<IKsNleProject> IKsNleProject::create()
{
    return std::make_shared<KsNleProject>();
}

const VideoFormat &KsNleProject::defaultVideoFormat()
{
    static const VideoFormat format { 0, 1280, 720, 1, 25 };
    return format;
}

const AudioFormat &KsNleProject::defaultAudioFormat()
{
    static const AudioFormat format { 2, 44100, 16, 1 };
    return format;
}

// A file format is kept whole or replaced whole. For example, 1921x1080 fails the even-side test,
// and so does a frame rate with fr_den of 0; in either case every field falls back to the default,
// not just the bad one.
VideoFormat KsNleProject::checkedVideoFormat(const VideoFormat &f)
{
    const bool side = f.wid >= kMinSide && f.wid <= kMaxSide && f.het >= kMinSide && f.het <= kMaxSide
        && f.wid % 2 == 0 && f.het % 2 == 0;
    // The media-source library delivers only the four chroma codes 0..3 (its output pixel types).
    const bool ok = side && f.fr_num > 0 && f.fr_den > 0 && f.chroma >= 0 && f.chroma <= kMaxChroma;
    return ok ? f : defaultVideoFormat();
}

// Any channel count above 8, a rate outside 8000..192000, or any sample size but 16-bit signed
// replaces the whole format with the default.
AudioFormat KsNleProject::checkedAudioFormat(const AudioFormat &f)
{
    // Composition and export mix signed 16-bit samples only.
    const bool ok = f.ch >= 1 && f.ch <= kMaxChannels && f.freq >= kMinRate && f.freq <= kMaxRate
        && f.bits == kSampleBits && f.samplefmt == kSampleFormatS16;
    return ok ? f : defaultAudioFormat();
}

KsNleProject::KsNleProject()
    : m_videoFormat(defaultVideoFormat())
    , m_audioFormat(defaultAudioFormat())
{
}

KsNleProject::~KsNleProject() = default;

// Always returns true. std::mutex is not recursive, so while this is held the same thread must not
// call any method that takes m_mutex; only the getters and the NoLock setters are usable until
// unlock().
bool KsNleProject::lock()
{
    m_mutex.lock();
    return true;
}

void KsNleProject::unlock()
{
    m_mutex.unlock();
}

// Only the first track is rendered. Returns -1 with no tracks, or the track's own negative code;
// out is only set on success.
int KsNleProject::getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_tracks.isEmpty())
        return -1;
    std::shared_ptr<IKsVideoFrame> frame;
    const int rc = m_tracks.first()->getVideoFrame(time, frame);
    if (rc < 0)
        return rc;
    // Order matters: the transition blends the clip pictures first, so the title is drawn over the
    // blended result.
    applyTransition(time, frame);
    if (m_title)
        m_title->drawTitle(time, frame);
    out = frame;
    return 0;
}

// On any failed step the frame is left as the track gave it, so a transition that cannot run shows
// the plain cut.
void KsNleProject::applyTransition(int64_t time, std::shared_ptr<IKsVideoFrame> &frame)
{
    if (!frame || !frame->data[0])
        return;
    std::shared_ptr<IKsCompEffect> effect;
    for (const std::shared_ptr<IKsCompEffect> &candidate : qAsConst(m_effects)) {
        EffectTimes times;
        candidate->getTimes(&times);
        // The first effect whose half-open span covers the time wins. For example, proj_start
        // 2000000 and duration 1000000 covers 2.0 s up to but not including 3.0 s.
        if (times.proj_start <= time && time < times.proj_start + times.duration) {
            effect = candidate;
            break;
        }
    }
    if (!effect)
        return;
    int first = 0, second = 0;
    effect->getInputCounts(&first, &second);
    // A blend needs a second input frame; effects declaring fewer than two second-side inputs are
    // skipped.
    if (second < 2)
        return;
    std::shared_ptr<IKsVideoFrame> next;
    m_tracks.first()->getNextClipFirstFrame(time, next);
    if (!next || !next->data[0])
        return;
    std::shared_ptr<IKsVideoFrame> scratch = scratchFrame(m_videoFormat);
    // The blend writes into the picture: it must not be one a cache or a source still shows.
    if (!scratch || !makeFrameWritable(frame))
        return;
    effect->blendFrames(time, frame.get(), next.get(), scratch.get());
}

// Unlike the video path, out is assigned even when the track returns an error, so it may hold a
// null or partial frame.
int KsNleProject::getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_tracks.isEmpty())
        return -1;
    std::shared_ptr<IKsAudioFrame> frame;
    const int rc = m_tracks.first()->getAudioFrame(start, duration, frame);
    out = frame;
    return rc;
}

// A null format is ignored and still returns 0. The format is stored and passed on unchecked,
// unlike one read from a file.
int KsNleProject::setVideoFormat(const VideoFormat *format)
{
    if (!format)
        return 0;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_videoFormat = *format;
    for (const std::shared_ptr<IKsCompTrack> &track : qAsConst(m_tracks))
        track->setVideoFormat(format);
    if (m_title)
        m_title->setVideoFormat(format);
    return 0;
}

int KsNleProject::setAudioFormat(const AudioFormat *format)
{
    if (!format)
        return 0;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_audioFormat = *format;
    for (const std::shared_ptr<IKsCompTrack> &track : qAsConst(m_tracks))
        track->setAudioFormat(format);
    return 0;
}

// The project lasts as long as its first track; 0 with no tracks.
int64_t KsNleProject::getDuration()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_tracks.isEmpty() ? 0 : m_tracks.first()->getDuration();
}

VideoFormat KsNleProject::videoFormat()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_videoFormat;
}

AudioFormat KsNleProject::audioFormat()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_audioFormat;
}

// Takes no lock, so it can be used between lock() and unlock().
int KsNleProject::getEffects(QList<std::shared_ptr<IKsCompEffect>> &out)
{
    out = m_effects;
    return 0;
}

int KsNleProject::setEffects(const QList<std::shared_ptr<IKsCompEffect>> &effects)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return setEffectsNoLock(effects);
}

int KsNleProject::setEffectsNoLock(const QList<std::shared_ptr<IKsCompEffect>> &effects)
{
    m_effects = effects;
    return 0;
}

int KsNleProject::getTracks(QList<std::shared_ptr<IKsCompTrack>> &out)
{
    out = m_tracks;
    return 0;
}

// Stores the list as given; unlike fromJSONObj, it does not push the project formats to these
// tracks.
int KsNleProject::setTracks(const QList<std::shared_ptr<IKsCompTrack>> &tracks)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_tracks = tracks;
    return 0;
}

int KsNleProject::setTitle(std::shared_ptr<IKsCompTitle> title)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return setTitleNoLock(std::move(title));
}

int KsNleProject::setTitleNoLock(std::shared_ptr<IKsCompTitle> title)
{
    m_title = std::move(title);
    return 0;
}

int KsNleProject::getTitle(std::shared_ptr<IKsCompTitle> &out)
{
    out = m_title;
    return 0;
}

int KsNleProject::getTrackCount()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_tracks.size();
}

std::shared_ptr<IKsCompTrack> KsNleProject::getTrack(int index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (index < 0 || index >= m_tracks.size())
        return nullptr;
    return m_tracks.at(index);
}

// An index equal to the size appends. The new track is not given the project formats here.
std::shared_ptr<IKsCompTrack> KsNleProject::insertTrack(int index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (index < 0 || index > m_tracks.size())
        return nullptr;
    std::shared_ptr<IKsCompTrack> track = IKsCompTrack::create();
    m_tracks.insert(index, track);
    return track;
}

// Binds each clip of the first track to the source registered under its file URL. Clips with no
// match are logged and keep whatever source they had. Returns the number bound, or -1 with no
// tracks.
int KsNleProject::PostFromJsonSyncFs(const QMap<QString, std::shared_ptr<IKsFrameSource>> &sources)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_tracks.isEmpty())
        return -1;
    QList<std::shared_ptr<IKsCompClip>> clips;
    m_tracks.first()->getClips(clips);
    int bound = 0;
    for (const std::shared_ptr<IKsCompClip> &clip : qAsConst(clips)) {
        const QString url = clip->getFileUrl();
        const auto it = sources.constFind(url);
        if (it == sources.constEnd()) {
            qDebug() << "KsNleProject::PostFromJsonSyncFs"
                     << " file_path FS not found" << url;
            continue;
        }
        clip->setSource(it.value());
        ++bound;
    }
    return bound;
}

// Milliseconds become microseconds in 64 bits before the lookup, so large times cannot overflow
// int. The third argument is ignored.
std::shared_ptr<IKsCompClip> KsNleProject::findClip(int trackIndex, int timeMs, int)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (trackIndex < 0 || trackIndex >= m_tracks.size())
        return nullptr;
    return m_tracks.at(trackIndex)->getClipAt(int64_t(timeMs) * 1000);
}

// Only the first track is emptied; any other tracks keep their clips. The title becomes a fresh
// object rather than null, so getVideoFrame still calls drawTitle.
int KsNleProject::clear()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_tracks.isEmpty())
        return -1;
    m_tracks.first()->setClips({});
    m_effects.clear();
    m_title = IKsCompTitle::create();
    return 0;
}

// The keys written here are the ones fromJSONObj and readFormats read back. Always returns true.
bool KsNleProject::getJSONObj(QJsonObject &node)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    node.insert(QStringLiteral("type"), QStringLiteral("nleproj"));
    node.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    QJsonObject video;
    video.insert(QStringLiteral("wid"), m_videoFormat.wid);
    video.insert(QStringLiteral("het"), m_videoFormat.het);
    video.insert(QStringLiteral("chroma"), m_videoFormat.chroma);
    video.insert(QStringLiteral("fr_num"), m_videoFormat.fr_num);
    video.insert(QStringLiteral("fr_den"), m_videoFormat.fr_den);
    node.insert(QStringLiteral("video_fmt"), video);
    QJsonObject audio;
    audio.insert(QStringLiteral("ch"), m_audioFormat.ch);
    audio.insert(QStringLiteral("freq"), m_audioFormat.freq);
    audio.insert(QStringLiteral("bits"), m_audioFormat.bits);
    audio.insert(QStringLiteral("samplefmt"), m_audioFormat.samplefmt);
    node.insert(QStringLiteral("audio_fmt"), audio);
    QJsonArray tracks;
    for (const std::shared_ptr<IKsCompTrack> &track : qAsConst(m_tracks)) {
        QJsonObject child;
        track->getJSONObj(child);
        tracks.append(child);
    }
    node.insert(QStringLiteral("tracks"), tracks);
    QJsonArray effects;
    for (const std::shared_ptr<IKsCompEffect> &effect : qAsConst(m_effects)) {
        QJsonObject child;
        effect->getJSONObj(child);
        effects.append(child);
    }
    node.insert(QStringLiteral("effs"), effects);
    if (m_title) {
        QJsonObject child;
        m_title->getJSONObj(child);
        node.insert(QStringLiteral("title"), child);
    }
    return true;
}

bool KsNleProject::fromJSONObj(const QJsonObject &node)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const QString type = node.value(QStringLiteral("type")).toString();
    // The type is checked before anything is changed, so a wrong node leaves the project
    // untouched.
    if (type != QLatin1String("nleproj")) {
        qDebug() << "KsNleProject::fromJSONObj"
                 << "nleproj type: " << type;
        return false;
    }
    m_tracks.clear();
    for (const QJsonValue &value : node.value(QStringLiteral("tracks")).toArray()) {
        std::shared_ptr<IKsCompTrack> track = IKsCompTrack::create();
        track->fromJSONObj(value.toObject());
        m_tracks.append(track);
    }
    m_effects.clear();
    for (const QJsonValue &value : node.value(QStringLiteral("effs")).toArray()) {
        std::shared_ptr<IKsCompEffect> effect = IKsCompEffect::create();
        effect->fromJSONObj(value.toObject());
        m_effects.append(effect);
    }
    // A node without a title keeps the current title instead of clearing it.
    if (node.contains(QStringLiteral("title"))) {
        std::shared_ptr<IKsCompTitle> title = IKsCompTitle::create();
        title->fromJSONObj(node.value(QStringLiteral("title")).toObject());
        m_title = title;
    }
    // Formats are read after the tracks are built, then pushed to every track, so tracks rebuilt
    // from the file run with the checked formats and not with whatever their own JSON held.
    readFormats(node);
    for (const std::shared_ptr<IKsCompTrack> &track : qAsConst(m_tracks))
        track->setVideoFormat(&m_videoFormat);
    for (const std::shared_ptr<IKsCompTrack> &track : qAsConst(m_tracks))
        track->setAudioFormat(&m_audioFormat);
    return true;
}

// Missing or non-numeric keys read as 0, which always fails the range checks. A file with no
// video_fmt at all therefore yields the 1280x720 default, not a zero-sized format.
void KsNleProject::readFormats(const QJsonObject &node)
{
    const QJsonObject video = node.value(QStringLiteral("video_fmt")).toObject();
    VideoFormat v {};
    v.wid = video.value(QStringLiteral("wid")).toInt(0);
    v.het = video.value(QStringLiteral("het")).toInt(0);
    v.chroma = video.value(QStringLiteral("chroma")).toInt(0);
    v.fr_num = video.value(QStringLiteral("fr_num")).toInt(0);
    v.fr_den = video.value(QStringLiteral("fr_den")).toInt(0);
    m_videoFormat = checkedVideoFormat(v);
    const QJsonObject audio = node.value(QStringLiteral("audio_fmt")).toObject();
    AudioFormat a {};
    a.ch = audio.value(QStringLiteral("ch")).toInt(0);
    a.freq = audio.value(QStringLiteral("freq")).toInt(0);
    a.bits = audio.value(QStringLiteral("bits")).toInt(0);
    a.samplefmt = audio.value(QStringLiteral("samplefmt")).toInt(0);
    m_audioFormat = checkedAudioFormat(a);
}
