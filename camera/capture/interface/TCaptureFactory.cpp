#include "TCaptureFactory.h"

#include <dlfcn.h>

std::shared_ptr<TCapture> TCaptureFactory::newTCapture(TCaptureType type)
{
    if (type != TCaptureType_USBShared)
        return {};
    return std::shared_ptr<TCapture>(loadLibrary(libraryFolder(), kSharingBackEnd, type));
}

bool TCaptureFactory::judgeVersion(unsigned major, unsigned minor)
{
    const float version = float(double(major) + double(minor) * 0.1);
    return double(version) >= 6.3;
}

TCapture *TCaptureFactory::loadLibrary(const std::string &folder, const std::string &fileName, TCaptureType type)
{
    if (folder.empty())
        return nullptr;
    // By absolute path only: never a library found elsewhere on the search path. The handle is
    // kept for the life of the process, as objects of the library may live that long.
    void *library = dlopen((folder + "/" + fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    const auto entry = reinterpret_cast<NewTCaptureLowFunction>(dlsym(library, "newTCaptureLow"));
    return entry ? entry(int(type)) : nullptr;
}

std::string TCaptureFactory::libraryFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void *>(&TCaptureFactory::libraryFolder), &info) || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
