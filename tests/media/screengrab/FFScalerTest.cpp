/*
 * Checks how CFFScaler converts packed BGRA frames into I420 buffers, where a full Y plane is
 * followed by quarter-size U and V planes. It also checks the size CScreenSrv::convertToI420
 * reports for a captured rectangle. Each source frame is red on its left half and blue on its
 * right. Reading one sample per half in every plane therefore checks both the colour conversion
 * and each plane's offset.
 */
#include "CFFScaler.h"
#include "ScreenGrabFakes.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <vector>

namespace {

// Packed BGRA: the left half one colour, the right half another (0xAARRGGBB).
std::vector<uint8_t> twoColourFrame(int w, int h, uint32_t left, uint32_t right)
{
    std::vector<uint8_t> frame(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = x < w / 2 ? left : right;
            uint8_t *p = &frame[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // The 0xAARRGGBB value is split into bytes B, G, R, then alpha is forced to 0xFF.
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
            p[3] = 0xFF;
        }
    return frame;
}

struct Yuv
{
    int y, u, v;
};

// BT.601 limited range, what libswscale gives for BGRA to YUV420P by default.
constexpr Yuv kRed { 81, 90, 240 };
constexpr Yuv kBlue { 41, 240, 110 };

void expectNear(int got, int want, const char *what)
{
    // A tolerance of 3 allows for rounding in the conversion.
    EXPECT_LE(std::abs(got - want), 3) << what << ": got " << got << ", want " << want;
}

constexpr uint8_t kGuardByte = 0xA5;

// Source size -> destination size, with the colours read back from each half.
struct ScaleCase
{
    const char *name;
    int srcW, srcH, dstW, dstH;
};

// Names the case in test listings.
void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScalerTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScalerTest, PlanesSitAtTheirOffsets)
{
    const ScaleCase &c = GetParam();
    const std::vector<uint8_t> src = twoColourFrame(c.srcW, c.srcH, 0xFFFF0000, 0xFF0000FF);
    // I420 takes 1.5 bytes per pixel; 64 x 32 gives 2048 Y bytes plus 512 each for U and V, 3072
    // in all.
    const size_t size = size_t(c.dstW) * size_t(c.dstH) * 3 / 2;
    std::vector<uint8_t> dst(size + 64, kGuardByte);
    CFFScaler scaler;
    scaler.setDstSize(c.dstW, c.dstH);
    // Success returns the destination height; 3 is the same format code the capture service
    // reports below.
    ASSERT_EQ(scaler.scale(3, c.srcW, c.srcH, c.srcW * 4, src.data(), dst.data()), c.dstH);

    const int w = c.dstW, h = c.dstH;
    const uint8_t *yPlane = dst.data();
    const uint8_t *uPlane = yPlane + w * h;
    const uint8_t *vPlane = yPlane + w * h * 5 / 4;
    const int row = h / 2;
    // Columns 2 and w - 3 keep clear of the colour edge at w / 2, where scaling blends the halves.
    expectNear(yPlane[row * w + 2], kRed.y, "Y left");
    expectNear(yPlane[row * w + w - 3], kBlue.y, "Y right");
    // Chroma planes are half width and half height. Row 16 of a 64 x 32 frame is chroma row 8,
    // which starts 8 * 32 = 256 bytes into its plane.
    const int chromaRow = row / 2 * (w / 2);
    expectNear(uPlane[chromaRow + 1], kRed.u, "U left");
    expectNear(uPlane[chromaRow + w / 2 - 2], kBlue.u, "U right");
    expectNear(vPlane[chromaRow + 1], kRed.v, "V left");
    expectNear(vPlane[chromaRow + w / 2 - 2], kBlue.v, "V right");
    for (size_t i = size; i < dst.size(); ++i)
        ASSERT_EQ(dst[i], kGuardByte) << "write past the I420 frame at " << i;
}

const ScaleCase kScaleCases[] = {
    { "SameSize", 64, 32, 64, 32 },
    { "Downscale", 128, 64, 64, 32 },
    { "FullHd", 1920, 1080, 1920, 1080 },
};

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalerTest, ::testing::ValuesIn(kScaleCases), [](const auto &info) { return std::string(info.param.name); });

TEST(ScalerContext, FailsWithoutADestinationSize)
{
    const std::vector<uint8_t> src = twoColourFrame(16, 16, 0xFFFF0000, 0xFF0000FF);
    std::vector<uint8_t> dst(16 * 16 * 3 / 2);
    CFFScaler scaler;
    // Without setDstSize the call returns -10; the same call returns the height once a size is
    // set.
    EXPECT_EQ(scaler.scale(3, 16, 16, 64, src.data(), dst.data()), -10);
    scaler.setDstSize(16, 16);
    EXPECT_EQ(scaler.scale(3, 16, 16, 64, src.data(), dst.data()), 16);
}

TEST(ConvertToI420, ReturnsTheI420SizeOfTheCaptureRectangle)
{
    FakeService fakes;
    fakes.primary->results = "F";
    std::unique_ptr<CScreenSrv> service = fakes.make();
    ASSERT_EQ(service->init(0), 0);
    const RECT rect { 8, 8, 8 + 96, 8 + 50 };
    service->setCaptureRect(&rect);
    RecordingCallBack callBack;
    service->setCallBack(&callBack);
    service->captureTick(); // sets the output size to the capture size
    ASSERT_EQ(callBack.frames(), 1u);
    const ScreenFrameInfo info = callBack.lastInfo;
    EXPECT_EQ(info.width, 96);
    EXPECT_EQ(info.height, 50);
    EXPECT_EQ(info.stride, 96 * 4);
    EXPECT_EQ(info.format, 3);
    const std::vector<uint8_t> src = twoColourFrame(96, 50, 0xFFFF0000, 0xFF0000FF);
    std::vector<uint8_t> dst(96 * 50 * 3 / 2);
    // 96 x 50 gives 4800 Y bytes and 1200 each for U and V, 7200 in all.
    EXPECT_EQ(service->convertToI420(&info, src.data(), dst.data()), 96 * 50 * 3 / 2);
}

} // namespace
