#pragma once

#include <cstdint>
#include <list>
#include <string>

#define LDSOUNDCAP_EXPORT __attribute__((visibility("default")))

namespace LdAudio {
namespace SoundCapAPI {

enum eAudioDataFlow { eRender = 0, eCapture = 1, eAll = 2 };

// Result codes of the operations (and of onCaptureStopped where said). Codes marked "never"
// name a step the sound server does not have; they are kept so that hosts can name them.
namespace SoundCapErrors {
enum : long {
    NotOpened = 1, // not opened, or a null argument
    ThreadFailed = 2, // the capture thread could not be created
    AlreadyStarted = 3,
    VolumeContextFailed = 4, // never
    EnumeratorFailed = 0x1000001, // no connection to the sound server
    EndpointNotFound = 0x1000002, // no default endpoint, or none with that id
    ActivateFailed = 0x1000003, // never
    MixFormatFailed = 0x1000004, // the endpoint has no sample format
    FormatQueryFailed = 0x1000005, // the server refuses the endpoint's own format
    InitializeFailed = 0x1000006, // the record stream could not be connected
    EventHandleFailed = 0x1000007, // never
    ClientStartFailed = 0x1000008, // the record stream did not start
    CaptureClientFailed = 0x100000a, // never
    PacketSizeFailed = 0x100000b, // onCaptureStopped: the record stream broke (endpoint or server gone)
    PacketFetchFailed = 0x100000c, // never: a broken stream reports 0x100000b
    PacketReleaseFailed = 0x100000d, // never: as 0x100000c
    VolumeActivateFailed = 0x100000e, // no connection to the server for the volume watcher
    VolumeRegisterFailed = 0x1000011, // the endpoint's volume changes could not be subscribed to
    VolumeUnregisterFailed = 0x1000012, // close: the volume subscription could not be ended
    NotificationFailed = 0x1000016, // the endpoint state subscription failed
    SimpleVolumeFailed = 0x1000017, // never
    EndpointQueryFailed = 0x100001a, // the server could not be asked about the endpoint
    DataFlowFailed = 0x100001b, // never: sinks and sources are listed apart
    DevicePeriodFailed = 0x100001c, // never
    UnsupportedFormat = 0x2000002, // getFormat: neither PCM nor float
};
} // namespace SoundCapErrors

// One endpoint of ListDevices. Strings are owned copies, or null when the server has no value.
struct LDSOUNDCAP_EXPORT AudioDevInfo
{
    AudioDevInfo();
    AudioDevInfo(const AudioDevInfo &other);
    AudioDevInfo &operator=(const AudioDevInfo &other);
    ~AudioDevInfo();

    char *id;
    char *instanceId;
    char *friendlyName;
    char *description;
    char *service;
    uint32_t state;
    int32_t flow; // 0 render, 1 capture, -1 unknown
    int32_t isDefault; // 1 for the default render or capture endpoint
};

// Format codes: 0 unsigned 8-bit, 1 signed 16-bit, 2 signed 32-bit, 3 float, -1 other integer width.
struct SoundCapFormat
{
    int32_t channels;
    int32_t sampleRate;
    int32_t sampleFormat;
    int32_t bitsPerSample;
    int32_t blockAlign;
};

// Host callbacks of one capture object; called on its capture thread, except
// onDeviceStateChanged (sound server notification thread).
class LDSOUNDCAP_EXPORT ISoundCapNotify
{
public:
    virtual ~ISoundCapNotify();
    virtual void onCaptureStarted() = 0;
    virtual void onCaptureStopped(long code) = 0;
    virtual void onDeviceStateChanged(const char *endpointId, unsigned long newState) = 0;
    virtual void onVolumeChanged(float volume, int muted) = 0;
    // frames counts sample frames; the bytes are frames x block align.
    virtual void onAudioData(const unsigned char *data, int frames) = 0;
    // Capture objects that follow the default endpoint (setFollowDefault): the endpoint whose
    // sound the stream now carries, the opened one or the default standing in for it, or ""
    // while there is none and the stream carries silence. Called on the capture thread, before
    // the first data from that endpoint.
    virtual void onCaptureEndpointChanged(const char *endpointId);
    // The library calls this one: onAudioData with the time the frames' end was captured, on
    // the steady clock in nanoseconds. By default it forgets the time.
    virtual void onAudioDataAt(const unsigned char *data, int frames, int64_t captureEndNs);
};

class LDSOUNDCAP_EXPORT IEndPointChangedNotify
{
public:
    virtual ~IEndPointChangedNotify();
    virtual void onEndPointStateChanged(const char *endpointId, unsigned long newState) = 0;
};

// One capture object: opened once, started and stopped, closed, destroyed.
class LDSOUNDCAP_EXPORT ILdSoundCapSrv
{
public:
    ILdSoundCapSrv();
    ILdSoundCapSrv(const ILdSoundCapSrv &) = delete;
    ILdSoundCapSrv &operator=(const ILdSoundCapSrv &) = delete;
    virtual ~ILdSoundCapSrv();

    virtual long openDefaultDevice(int capture) = 0;
    virtual long openDevice(const char *id) = 0;
    virtual void setNotify(ISoundCapNotify *notify) = 0;
    virtual long getFormat(SoundCapFormat *out) = 0;
    virtual void getDeviceId(std::string &out) = 0;
    virtual long start() = 0;
    virtual long stop() = 0;
    virtual long close() = 0;
    virtual long setPause(bool pause) = 0;
    // Opened, before start. With follow set, an opened endpoint that goes away no longer ends
    // the capture: it goes on from the default endpoint of the same flow (a microphone from
    // the default source, the system sound from the default sink's loopback), in the format
    // of the open, or in silence while there is none, and back on the opened endpoint when it
    // returns; onCaptureEndpointChanged tells each change. 0, 1 when not opened.
    virtual long setFollowDefault(bool follow);
};

// Process-wide endpoint state notifications (one registration at a time). The notification
// runs on the service's own thread: Open and Close must not be called from inside it.
class LDSOUNDCAP_EXPORT LdEndPointNotifySrv
{
public:
    static long Open(IEndPointChangedNotify *notify);
    static long Close();
};

LDSOUNDCAP_EXPORT long CreateInstance(ILdSoundCapSrv **out);
LDSOUNDCAP_EXPORT void DestoryInstance(ILdSoundCapSrv **p);
LDSOUNDCAP_EXPORT long ListDevices(std::list<AudioDevInfo> &list, eAudioDataFlow flow);
LDSOUNDCAP_EXPORT int OpenLog(const char *path, int level);

} // namespace SoundCapAPI
} // namespace LdAudio
