/*
 * Sets up the audio module: one capture object per device, named or system default, and, unless
 * previewing, one mixer that takes every source as a weighted input and encodes to the format
 * given in KsAudioParams. Each source's notify object is bound to this manager's handlers, so
 * data, start, stop, state and endpoint events arrive at onData and its siblings. A source joins
 * m_sources only once it has opened. start records the clock's time and resets each source's sync
 * before capture begins. release closes the captures, frees them, then uninitialises and destroys
 * the mixer.
 */
#include "KsAudioDataMgr.h"

#include "IKsMediaTime.h"
#include "PrepostNotifyImpl.h"
#include "SoundCapNotifyImpl.h"

#include <new>

using LdAudio::PrepostAPI::AudioFormatRecord;

namespace KsAudioModule {

namespace {

// Zeros kept per source for filling it up to the clock, pushed in pieces of this length.
constexpr int kZeroBufferMs = 100;

} // namespace

// Nothing is opened here; one of the init calls must come before start.
KsAudioDataMgr::KsAudioDataMgr(bool preview, KsAudioBackends backends)
    : m_preview(preview)
    , m_backends(std::move(backends))
{ }

// Because the destructor releases, a manager deleted without a call to release still closes its
// captures and mixer.
KsAudioDataMgr::~KsAudioDataMgr()
{
    release();
}

// The fields line up with fillOutputRecord's record: here codec is -1 and bit rate 0, taken from
// no source, while the output record puts -1 in the bits-per-sample and block-align slots and 0 in
// the weight slot.
AudioFormatRecord KsAudioDataMgr::inputRecord(const KsAudioSource &source, int weight) const
{
    const LdAudio::SoundCapAPI::SoundCapFormat &f = source.format;
    return AudioFormatRecord { -1, 0, f.channels, f.sampleRate, f.sampleFormat, f.bitsPerSample, f.blockAlign, weight };
}

void KsAudioDataMgr::fillOutputRecord(const KsAudioParams &p)
{
    m_output = AudioFormatRecord { p.codecId, p.bitRate, p.channels, p.sampleRate, p.sampleFormat, -1, -1, 0 };
}

void KsAudioDataMgr::bindSource(KsAudioSource &source, bool withState)
{
    SoundCapNotifyImpl &n = *source.notify;
    // Each handler captures this, so the manager must outlive the notify object; freeSource drops
    // it.
    n.data = [this](const std::string &id, const unsigned char *data, int frames, int64_t capturedNs) {
        onData(id, data, frames, capturedNs);
    };
    n.started = [this](const std::string &id) { onStarted(id); };
    n.stopped = [this](const std::string &id, long code) { onStopped(id, code); };
    // withState is true only for default-device sources, so only they report device state changes
    // to the callback.
    if (withState)
        n.state = [this](const std::string &id, unsigned int state) { onState(id, state); };
    if (!m_preview) {
        // A recording goes on when a device goes away: from the system's default, or silence.
        n.endpoint = [this](const std::string &id, const std::string &now) { onEndpointChanged(id, now); };
        source.capture->setFollowDefault(true);
    }
    // Zeros for kZeroBufferMs of this format; for example, 48000 Hz with 4-byte frames gives 4800
    // frames, or 19200 bytes. A preview keeps none, and pushSilence then pushes nothing.
    if (!m_preview && source.format.sampleRate > 0 && source.format.blockAlign > 0)
        source.zeros.assign(static_cast<size_t>(source.format.sampleRate) * kZeroBufferMs / 1000
                * static_cast<size_t>(source.format.blockAlign),
            0);
}

// A null id fails with -1, and -10 means the notify object could not be allocated. On any failure
// after creation the capture object is destroyed and source is left unfilled.
int KsAudioDataMgr::openSource(int index, const char *id, KsAudioSource &source)
{
    if (!id)
        return -1;
    LdAudio::SoundCapAPI::ILdSoundCapSrv *capture = nullptr;
    const long created = m_backends.createCapture(&capture);
    if (created != 0)
        return static_cast<int>(created);
    const long opened = capture->openDevice(id);
    if (opened != 0) {
        m_backends.destroyCapture(&capture);
        return static_cast<int>(opened);
    }
    std::unique_ptr<SoundCapNotifyImpl> notify(new (std::nothrow) SoundCapNotifyImpl(id));
    if (!notify) {
        m_backends.destroyCapture(&capture);
        return -10;
    }
    capture->setNotify(notify.get());
    capture->getFormat(&source.format);
    source.notify = std::move(notify);
    source.capture = capture;
    source.deviceId = id;
    source.index = index;
    bindSource(source, false);
    return 0;
}

int KsAudioDataMgr::openDefaultSource(int index, int kind, KsAudioSource &source)
{
    LdAudio::SoundCapAPI::ILdSoundCapSrv *capture = nullptr;
    const long created = m_backends.createCapture(&capture);
    if (created != 0)
        return static_cast<int>(created);
    const long opened = capture->openDefaultDevice(kind);
    if (opened != 0) {
        m_backends.destroyCapture(&capture);
        return static_cast<int>(opened);
    }
    capture->getFormat(&source.format);
    std::string id;
    // The default device's id is read after opening, so that sourceOf can later match this
    // source's events by it.
    capture->getDeviceId(id);
    std::unique_ptr<SoundCapNotifyImpl> notify(new (std::nothrow) SoundCapNotifyImpl(id));
    if (!notify) {
        m_backends.destroyCapture(&capture);
        return -10;
    }
    capture->setNotify(notify.get());
    source.notify = std::move(notify);
    source.capture = capture;
    source.deviceId = id;
    source.index = index;
    bindSource(source, true);
    return 0;
}

// Accepts a partly filled source: a null capture is skipped, and the notify object is dropped only
// after the capture is destroyed.
void KsAudioDataMgr::freeSource(KsAudioSource &source)
{
    if (source.capture)
        m_backends.destroyCapture(&source.capture);
    source.notify.reset();
}

int KsAudioDataMgr::initWithDevices(const std::vector<KsAudioDeviceChoice> &devices, const KsAudioParams *params)
{
    if (devices.empty() || !params)
        return -1;
    int total = 0;
    std::vector<AudioFormatRecord> inputs;
    for (size_t i = 0; i < devices.size(); ++i) {
        KsAudioSource source;
        const int rc = openSource(static_cast<int>(i), devices[i].deviceId.c_str(), source);
        // Codes are ORed, so the result is nonzero if any device failed, although the combined
        // value may not equal any single code.
        total |= rc;
        // A source that did not open is not kept: releasing it would close nothing.
        if (rc != 0)
            continue;
        inputs.push_back(inputRecord(source, devices[i].weight));
        m_sources.push_back(std::move(source));
    }
    // One failure drops every source that did open: either all devices are used or none.
    if (total != 0) {
        release();
        return total;
    }
    // A preview needs no mixer, because its sources only report levels.
    if (m_preview)
        return 0;
    fillOutputRecord(*params);
    const int rc = setupMixer(static_cast<int>(devices.size()), inputs);
    if (rc != 0)
        release();
    return rc;
}

int KsAudioDataMgr::init(const std::vector<std::string> &deviceIds, const KsAudioParams *params)
{
    std::vector<KsAudioDeviceChoice> devices;
    // Every device gets weight 1, so the mixer weighs them all equally.
    for (const std::string &id : deviceIds)
        devices.push_back(KsAudioDeviceChoice { id, 1 });
    return initWithDevices(devices, params);
}

int KsAudioDataMgr::initDevice(const std::string &deviceId, const KsAudioParams *params)
{
    return initWithDevices({ KsAudioDeviceChoice { deviceId, 1 } }, params);
}

// sourceSet 0 opens kind 0, 1 opens kind 1, and 2 opens both with kind 1 first. Any other value,
// or null params, opens nothing and returns -1. Unlike initWithDevices, a default source that
// fails to open is skipped and the rest carry on.
int KsAudioDataMgr::initDefault(int sourceSet, const KsAudioParams *params)
{
    std::vector<int> kinds;
    if (sourceSet == 0)
        kinds = { 0 };
    else if (sourceSet == 1)
        kinds = { 1 };
    else if (sourceSet == 2)
        kinds = { 1, 0 };
    if (!params)
        kinds.clear();

    std::vector<AudioFormatRecord> inputs;
    for (int kind : kinds) {
        KsAudioSource source;
        // The index is the number of sources kept so far, so indices stay contiguous when one is
        // skipped.
        if (openDefaultSource(static_cast<int>(m_sources.size()), kind, source) != 0) {
            freeSource(source);
            continue;
        }
        // The microphone weighs nine times the system sound.
        inputs.push_back(inputRecord(source, kind == 1 ? 9 : 1));
        m_sources.push_back(std::move(source));
    }
    if (m_sources.empty())
        return -1;
    if (m_preview)
        return 0;
    fillOutputRecord(*params);
    const int rc = setupMixer(static_cast<int>(m_sources.size()), inputs);
    if (rc != 0)
        release();
    return rc;
}

// On failure the mixer is destroyed and m_mixer stays null; -1 here means the notify object could
// not be allocated.
int KsAudioDataMgr::setupMixer(int count, const std::vector<AudioFormatRecord> &inputs)
{
    LdAudio::PrepostAPI::ILdMixSrv *mixer = nullptr;
    const long created = m_backends.createMixer(&mixer);
    if (created != 0)
        return static_cast<int>(created);
    const int rc = mixer->init(count, inputs.data(), &m_output);
    if (rc != 0) {
        m_backends.destroyMixer(&mixer);
        return rc;
    }
    std::unique_ptr<PrepostNotifyImpl> notify(new (std::nothrow) PrepostNotifyImpl);
    if (!notify) {
        m_backends.destroyMixer(&mixer);
        return -1;
    }
    // Encoded output comes back through onEncoded, which hands packets to the pool.
    notify->encoded = [this](const unsigned char *data, int bytes, int64_t pts) { onEncoded(data, bytes, pts); };
    notify->output = m_output;
    mixer->setNotify(notify.get());
    m_mixer = mixer;
    m_mixerNotify = std::move(notify);
    return 0;
}

int KsAudioDataMgr::setPoolModule(IKsModulePoolMgr *pool)
{
    m_pool = pool;
    return 0;
}

int KsAudioDataMgr::registerCallback(IKsModuleAudioCbk *callback)
{
    m_callback = callback;
    return 0;
}

// A preview needs no clock. A recording needs a clock, a mixer and at least one source, and it
// starts the mixer before any capture.
int KsAudioDataMgr::start(IKsMediaTime *clock)
{
    if (m_sources.empty())
        return -2;
    if (!m_preview) {
        if (!clock)
            return -1;
        m_clock = clock;
        // This is time zero of the recording: pushToMixer and drain count each source's expected
        // frames from here.
        m_startTime = clock->getTime();
        for (KsAudioSource &s : m_sources)
            s.sync.reset(s.format.sampleRate);
        m_backlog.init(kBacklogPackets, kMaxPacketBytesPerChannel * (m_output.channels > 0 ? m_output.channels : 2));
        const int rc = m_mixer ? m_mixer->start() : -1;
        if (rc != 0)
            return rc;
    }
    int total = 0;
    for (KsAudioSource &s : m_sources)
        total |= static_cast<int>(s.capture->start());
    if (total == 0) {
        m_started = true;
        return 0;
    }
    // If any capture failed, every capture is stopped, including those that started, and so is the
    // mixer; the start and stop codes are returned ORed together.
    for (KsAudioSource &s : m_sources)
        total |= static_cast<int>(s.capture->stop());
    if (m_mixer)
        m_mixer->stop();
    return total;
}

// Only the captures pause; the mixer and the clock are left untouched.
int KsAudioDataMgr::pause()
{
    int total = 0;
    for (KsAudioSource &s : m_sources)
        total |= static_cast<int>(s.capture->setPause(true));
    return total;
}

int KsAudioDataMgr::resume()
{
    int total = 0;
    for (KsAudioSource &s : m_sources)
        total |= static_cast<int>(s.capture->setPause(false));
    return total;
}

// Sources and mixer stay open, so start can run again; release is what frees them.
int KsAudioDataMgr::stop()
{
    int total = 0;
    for (KsAudioSource &s : m_sources)
        total |= static_cast<int>(s.capture->stop());
    if (m_mixer)
        m_mixer->stop();
    m_started = false;
    return total;
}

// Every capture is closed before any is freed. The mixer is uninitialised before it is destroyed.
int KsAudioDataMgr::release()
{
    int total = 0;
    for (KsAudioSource &s : m_sources)
        total |= static_cast<int>(s.capture->close());
    for (KsAudioSource &s : m_sources)
        freeSource(s);
    m_sources.clear();
    if (m_mixer) {
        m_mixer->uninit();
        m_backends.destroyMixer(&m_mixer);
    }
    // The mixer's notify object goes after the mixer, so it is never dropped while the mixer still
    // holds it.
    m_mixerNotify.reset();
    m_started = false;
    return total;
}

} // namespace KsAudioModule

// Mode 1 makes a preview module; any other value makes a recording module that uses the library
// backends.
IKsModuleAudio *createAudioModule(int mode)
{
    return new KsAudioModule::KsAudioDataMgr(mode == 1);
}
