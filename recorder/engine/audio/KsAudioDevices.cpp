/*
 * Copies the capture library's list of devices of every flow into KsAudioDeviceRecord entries
 * appended to out. If the library returns an error, nothing is appended.
 */
#include "KsAudioDeviceRecord.h"
#include "LdSoundCapAPI.h"

namespace {

// Null library strings become empty strings.
std::string text(const char *s)
{
    return s ? std::string(s) : std::string();
}

} // namespace

long listAudioDevices(std::list<KsAudioDeviceRecord> &out)
{
    std::list<LdAudio::SoundCapAPI::AudioDevInfo> devices;
    const long rc = LdAudio::SoundCapAPI::ListDevices(devices, LdAudio::SoundCapAPI::eAll);
    if (rc != 0)
        return rc;
    for (const LdAudio::SoundCapAPI::AudioDevInfo &d : devices) {
        KsAudioDeviceRecord r;
        r.id = text(d.id);
        r.name = text(d.friendlyName);
        r.description = text(d.description);
        r.state = static_cast<int>(d.state);
        r.flow = d.flow;
        r.isDefault = d.isDefault != 0;
        out.push_back(std::move(r));
    }
    return rc;
}
