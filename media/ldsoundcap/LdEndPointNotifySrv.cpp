/*
 * Holds at most one process-wide endpoint state subscription, in a function-local static guarded
 * by a function-local mutex. Open drops any earlier registration, then builds a fresh connection
 * and subscription and installs them only when both succeed, so a failed Open leaves none. Close
 * just drops it.
 */
#include "LdSoundCapAPI.h"

#include "PulseContext.h"
#include "PulseSubscription.h"
#include "SoundCapErrors.h"

#include <memory>
#include <mutex>

namespace LdAudio {
namespace SoundCapAPI {

namespace {

// The one registration of the process: its own connection and subscription.
struct Registration
{
    PulseContext context;
    // Declared after context: members are built in order and destroyed in reverse, so the
    // subscription never outlives its connection.
    PulseSubscription subscription { context };
};

std::mutex &registrationLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<Registration> &registration()
{
    static std::unique_ptr<Registration> current;
    return current;
}

} // namespace

long LdEndPointNotifySrv::Open(IEndPointChangedNotify *notify)
{
    std::lock_guard<std::mutex> guard(registrationLock());
    registration().reset();
    auto fresh = std::make_unique<Registration>();
    if (fresh->context.connect("ldsoundcap-notify", "EndPointNotify") != 0)
        return SoundCapErrors::EnumeratorFailed;
    const int rc = fresh->subscription.open([notify](const std::string &name, uint32_t state) {
        // A null notify still opens the subscription; its notices are dropped.
        if (notify)
            notify->onEndPointStateChanged(name.c_str(), state);
    });
    if (rc != 0)
        return SoundCapErrors::NotificationFailed;
    registration() = std::move(fresh);
    return 0;
}

long LdEndPointNotifySrv::Close()
{
    std::lock_guard<std::mutex> guard(registrationLock());
    registration().reset();
    return 0;
}

} // namespace SoundCapAPI
} // namespace LdAudio
