/*
 * Exported entry points: CreateInstance allocates an LdAudioMixManager behind the ILdMixSrv
 * interface, and DestoryInstance deletes it and nulls the caller's pointer.
 */
#include "LdMixAPI.h"

#include "LdAudioMixManager.h"

namespace LdAudio {
namespace PrepostAPI {

IPrepostNotify::~IPrepostNotify() = default;
ILdMixSrv::ILdMixSrv() = default;
ILdMixSrv::~ILdMixSrv() = default;

long CreateInstance(ILdMixSrv **out)
{
    if (!out)
        return -1;
    *out = new LdAudioMixManager();
    return 0;
}

void DestoryInstance(ILdMixSrv **p)
{
    if (!p || !*p)
        return;
    delete *p;
    *p = nullptr;
}

int OpenLog(const char *, int)
{
    return 0;
}

} // namespace PrepostAPI
} // namespace LdAudio
