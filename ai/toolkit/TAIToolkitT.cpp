#include "TAIToolkitT.h"

#include "FaceOperations.h"
#include "FaceToolkit.h"

namespace {

// Built while the library loads; its constructor throws nothing.
FaceToolkit g_toolkit;

// Nothing may leave an export: a request that could not be made is code 3.
const int kRequestFailed = 3;

} // namespace

extern "C" {

int creatPerson(std::string uid, std::string image)
{
    try {
        return FaceOperations(g_toolkit).creatPerson(uid, image);
    } catch (...) {
        return kRequestFailed;
    }
}

int detectFace(std::string image, std::string *answer)
{
    try {
        return FaceOperations(g_toolkit).detectFace(image, answer);
    } catch (...) {
        return kRequestFailed;
    }
}

int searchFace(std::string image, std::string schoolCode, std::string phoneNum, std::string *answer)
{
    try {
        return FaceOperations(g_toolkit).searchFace(image, schoolCode, phoneNum, answer);
    } catch (...) {
        return kRequestFailed;
    }
}
}
