// A second client process of the sharing service: opens a camera through the capture factory,
// reads images and prints the counter of each ("counter <n>", or "failed"), then closes. Exit
// code 0 when every read succeeded; with "recover" among the further arguments, when the last
// one did (the service may go away in between). "block" reads through the frame block instead
// of the shared frame; "stepped" reads the first picture at once and each later one when a line
// comes on the standard input, retrying it until a picture comes (so the test decides when the
// process lets go of what it maps).
#include "FramePattern.h"
#include "TCaptureFactory.h"
#include "TSharedFrameBlock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool hasOption(int argc, char *argv[], const char *option)
{
    for (int i = 5; i < argc; ++i)
        if (std::string(argv[i]) == option)
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5)
        return 2;
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), reads = std::atoi(argv[4]);
    const bool recover = hasOption(argc, argv, "recover");
    const bool viaBlock = hasOption(argc, argv, "block");
    const bool stepped = hasOption(argc, argv, "stepped");
    std::shared_ptr<TCapture> capture = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    if (!capture)
        return 3;
    if (viaBlock ? !capture->openCamera(argv[1]) : capture->openCameraGetHandle(argv[1], width, height) != 0)
        return 3;
    std::vector<uint8_t> block(FrameBlock::kSize);
    const auto *frame = reinterpret_cast<const TSharedFrameBlock *>(block.data());
    const auto readOne = [&](uint32_t *counter) {
        const bool read = viaBlock ? capture->readFrame(block.data()) : capture->readImage(block.data(), 88) == 0;
        return read && FramePattern::readCounter({ frame->pixels, frame->width, frame->height, 3, false }, counter);
    };
    int failures = 0;
    bool lastRead = false;
    for (int i = 0; i < reads; ++i) {
        std::string line;
        if (stepped && i > 0 && !std::getline(std::cin, line))
            break;
        uint32_t counter = 0;
        lastRead = readOne(&counter);
        // A guard against a hang only: a restarted service has its picture within seconds.
        for (int attempt = 0; stepped && !lastRead && attempt < 300; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            lastRead = readOne(&counter);
        }
        if (lastRead) {
            std::printf("counter %u\n", counter);
        } else {
            std::printf("failed\n");
            ++failures;
        }
        std::fflush(stdout);
        if (!stepped)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    capture->closeCamera();
    return (recover ? lastRead : failures == 0) ? 0 : 4;
}
