// A client process of the sharing service for tests: opens the camera named by its first
// argument through the proxy (and closes it again when the second is "close"), prints
// "opened <camera id>" (or "failed"), then waits to be ended.
#include "TUSBSharedPS.h"

#include <cstdio>
#include <locale>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const std::string arg = argc > 1 ? argv[1] : "";
    const std::wstring hardwareId(arg.begin(), arg.end()); // ASCII ids only
    std::shared_ptr<IUsbSharedHelper> helper = createUsbSharedHelperPS();
    std::wstring cameraId;
    const bool close = argc > 2 && std::string(argv[2]) == "close";
    if (helper->openCamera(hardwareId, cameraId) && (!close || helper->closeCamera(cameraId)))
        std::printf("opened %s\n", std::string(cameraId.begin(), cameraId.end()).c_str());
    else
        std::printf("failed\n");
    std::fflush(stdout);
    pause();
    return 0;
}
