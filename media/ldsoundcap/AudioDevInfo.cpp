/*
 * Gives AudioDevInfo value semantics over its five owned C strings. The copy constructor
 * deep-copies each string, and assignment copies into a temporary and swaps pointers so that the
 * temporary's destructor frees the old strings. The destructor releases them with delete[].
 */
#include "LdSoundCapAPI.h"

#include <cstring>

namespace LdAudio {
namespace SoundCapAPI {

namespace {

char *copyText(const char *s)
{
    if (!s)
        return nullptr;
    // The length includes the terminator so the copy is a complete C string; a null source stays
    // null.
    const size_t n = std::strlen(s) + 1;
    char *copy = new char[n];
    std::memcpy(copy, s, n);
    return copy;
}

} // namespace

AudioDevInfo::AudioDevInfo()
    : id(nullptr)
    , instanceId(nullptr)
    , friendlyName(nullptr)
    , description(nullptr)
    , service(nullptr)
    , state(0)
    , flow(-1)
    , isDefault(0)
{ }

AudioDevInfo::AudioDevInfo(const AudioDevInfo &other)
    : id(copyText(other.id))
    , instanceId(copyText(other.instanceId))
    , friendlyName(copyText(other.friendlyName))
    , description(copyText(other.description))
    , service(copyText(other.service))
    , state(other.state)
    , flow(other.flow)
    , isDefault(other.isDefault)
{ }

AudioDevInfo &AudioDevInfo::operator=(const AudioDevInfo &other)
{
    if (this != &other) {
        // If an allocation throws while copying, this object is left unchanged.
        AudioDevInfo copy(other);
        std::swap(id, copy.id);
        std::swap(instanceId, copy.instanceId);
        std::swap(friendlyName, copy.friendlyName);
        std::swap(description, copy.description);
        std::swap(service, copy.service);
        state = other.state;
        flow = other.flow;
        isDefault = other.isDefault;
    }
    return *this;
}

AudioDevInfo::~AudioDevInfo()
{
    delete[] id;
    delete[] instanceId;
    delete[] friendlyName;
    delete[] description;
    delete[] service;
}

} // namespace SoundCapAPI
} // namespace LdAudio
