// A second client process of the sharing service: opens a camera through the capture factory,
// reads images and prints the counter of each ("counter <n>", or "failed"), then closes. Exit
// code 0 when every read succeeded; with a fifth argument "recover", when the last one did (the
// service may go away in between).
#include "FramePattern.h"
#include "TCaptureFactory.h"
#include "TSharedFrameBlock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 5)
        return 2;
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), reads = std::atoi(argv[4]);
    const bool recover = argc > 5 && std::string(argv[5]) == "recover";
    std::shared_ptr<TCapture> capture = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    if (!capture || capture->openCameraGetHandle(argv[1], width, height) != 0)
        return 3;
    std::vector<uint8_t> block(FrameBlock::kSize);
    const auto *frame = reinterpret_cast<const TSharedFrameBlock *>(block.data());
    int failures = 0;
    bool lastRead = false;
    for (int i = 0; i < reads; ++i) {
        uint32_t counter = 0;
        lastRead = capture->readImage(block.data(), 88) == 0
            && FramePattern::readCounter({ frame->pixels, frame->width, frame->height, 3, false }, &counter);
        if (lastRead) {
            std::printf("counter %u\n", counter);
        } else {
            std::printf("failed\n");
            ++failures;
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    capture->closeCamera();
    return (recover ? lastRead : failures == 0) ? 0 : 4;
}
