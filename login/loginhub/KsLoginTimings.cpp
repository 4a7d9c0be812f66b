/*
 * Each wait is a function that reads its environment variable again on every call and otherwise
 * returns a built-in default. A changed variable therefore takes effect at the next use, with
 * nothing cached.
 */
#include "KsLoginTimings.h"

#include <QByteArray>

namespace {

// Returns fallback when the variable is unset, not an integer, zero or negative: "0" and "-5" give
// the default just as "abc" does.
int positiveFromEnv(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

int KsLoginTimings::requestTimeoutMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_TIMEOUT_MS", 30000);
}

int KsLoginTimings::searchIntervalMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_SEARCH_MS", 1000);
}

int KsLoginTimings::upanLoginDelayMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_UPAN_DELAY_MS", 3000);
}

int KsLoginTimings::toastLifetimeMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_TOAST_MS", 3000);
}

int KsLoginTimings::userQueryDelayMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_QUERY_MS", 300);
}

int KsLoginTimings::paintDelayMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_PAINT_MS", 100);
}

int KsLoginTimings::codePollIntervalMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_POLL_MS", 3000);
}

int KsLoginTimings::avatarTimeoutMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_AVATAR_TIMEOUT_MS", 10000);
}

int KsLoginTimings::faceEnableDelayMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_FACE_ENABLE_MS", 1000);
}

int KsLoginTimings::orgRedirectDelayMs()
{
    return positiveFromEnv("TAVO_LOGINHUB_ORG_REDIRECT_MS", 1000);
}
