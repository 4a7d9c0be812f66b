#pragma once

#include <string>

using CreatPersonFunction = int (*)(std::string, std::string);
using DetectFaceFunction = int (*)(std::string, std::string *);
using SearchFaceFunction = int (*)(std::string, std::string, std::string, std::string *);

// One loaded back end and the addresses of its face functions (each may be null).
struct AlgorithmLibrary
{
    void *module = nullptr;
    CreatPersonFunction creatPerson = nullptr;
    DetectFaceFunction detectFace = nullptr;
    SearchFaceFunction searchFace = nullptr;
};
