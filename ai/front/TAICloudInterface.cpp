/*
 * Exports the three face functions with C linkage and forwards each call, through one process-wide
 * registry, to the back end named in config.txt.
 */
#include "TAICloudInterface.h"

#include "AlgorithmRegistry.h"

namespace {

AlgorithmRegistry g_registry;

// Nothing leaves an export: whatever goes wrong in the front is "no back end".
const int kUnavailable = 1;

// The type is reread from config.txt on every call, so a changed setting switches back end on the
// next call. An empty or unloadable name gives an empty record.
AlgorithmLibrary currentLibrary()
{
    return g_registry.loadAlgorithmLibrary(AlgorithmRegistry::readAlgorithmType());
}

} // namespace

extern "C" {

int creatPerson(std::string uid, std::string image)
{
    try {
        const AlgorithmLibrary library = currentLibrary();
        return library.creatPerson ? library.creatPerson(uid, image) : kUnavailable;
    } catch (...) {
        return kUnavailable;
    }
}

int detectFace(std::string image, std::string *answer)
{
    try {
        const AlgorithmLibrary library = currentLibrary();
        return library.detectFace ? library.detectFace(image, answer) : kUnavailable;
    } catch (...) {
        return kUnavailable;
    }
}

int searchFace(std::string image, std::string schoolCode, std::string phoneNum, std::string *answer)
{
    try {
        const AlgorithmLibrary library = currentLibrary();
        return library.searchFace ? library.searchFace(image, schoolCode, phoneNum, answer) : kUnavailable;
    } catch (...) {
        return kUnavailable;
    }
}
}
