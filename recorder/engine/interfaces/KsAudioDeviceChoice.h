#pragma once

#include <string>

// One endpoint to capture, with its weight in the mix.
struct KsAudioDeviceChoice
{
    std::string deviceId;
    int weight = 1;
};
