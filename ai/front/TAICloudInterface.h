#pragma once

#include <cstddef>
#include <string>

#if defined(TAICLOUDINTERFACE_BUILD)
#define TAICLOUDINTERFACE_EXPORT __attribute__((visibility("default")))
#else
#define TAICLOUDINTERFACE_EXPORT
#endif

// The face functions of the back end that config.txt's "algorithtype" names, forwarded
// unchanged; 1 when no back end or no such function is there.
extern "C" {
TAICLOUDINTERFACE_EXPORT int creatPerson(std::string uid, std::string image);
TAICLOUDINTERFACE_EXPORT int detectFace(std::string image, std::string *answer);
TAICLOUDINTERFACE_EXPORT int searchFace(
    std::string image, std::string schoolCode, std::string phoneNum, std::string *answer);
}
