/*
 * Starts and ends the media library's process environment; a null path leaves the settings'
 * default path.
 */
#include "IKsMediafeed.h"

#include <LdAVSource.h>

#include <cstring>

void initMediafeedEnv(const char *path)
{
    LdMEdia::LdAVSource::LdSettingInfo settings;
    if (path)
        std::strncpy(settings.path, path, sizeof(settings.path) - 1);
    LdMEdia::LdAVSource::InitEnv(settings);
}

void uninitMediafeedEnv()
{
    LdMEdia::LdAVSource::UninitEnv();
}
