#pragma once

#include <string>

#if defined(TAITOOLKITT_BUILD)
#define TAITOOLKITT_EXPORT __attribute__((visibility("default")))
#else
#define TAITOOLKITT_EXPORT
#endif

// The face functions. C linkage with C++ strings by value: caller and library share one
// standard library. Result 0 writes the answer; any other code leaves it unchanged.
extern "C" {
TAITOOLKITT_EXPORT int creatPerson(std::string uid, std::string image);
TAITOOLKITT_EXPORT int detectFace(std::string image, std::string *answer);
TAITOOLKITT_EXPORT int searchFace(std::string image, std::string schoolCode, std::string phoneNum, std::string *answer);
}
