#pragma once

#include <list>
#include <string>

// One audio endpoint as the recorder lists it.
struct KsAudioDeviceRecord
{
    std::string id;
    std::string name; // friendly name
    std::string description;
    int state = 0;
    int flow = 0; // 0 render, 1 capture
    bool isDefault = false;
};

// Appends every active endpoint of both flows; the capture library's result (0 on success;
// on failure nothing is appended).
long listAudioDevices(std::list<KsAudioDeviceRecord> &out);
