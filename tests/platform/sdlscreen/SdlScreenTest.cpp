/*
 * Checks the SDL screen functions in two modes. With SdlScreenHeadless enabled, devices draw
 * nothing and instead count pictures and keep the last one as a QImage. The fixture clears that
 * state before each test and switches it off after. PaddedI420 builds I420 input with a luma ramp
 * and padded rows, so the tests can show that pitched input gives the same picture as packed
 * input. The widget test turns headless mode off and checks that a real device paints into the
 * native Qt widget whose window id it was given.
 */
#include <SdlScreenHeadless.h>
#include <sdlscreen.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An I420 picture of width x height whose Y plane rises left to right, with pad bytes at the
// end of every row; chroma grey.
struct PaddedI420
{
    PaddedI420(int w, int h, int pad)
        : width(w)
        , height(h)
    {
        lines[0] = w + pad;
        lines[1] = lines[2] = (w + 1) / 2 + pad;
        // Whole planes are filled first, chroma with 128 and luma with 0xEE, so after the ramp is
        // written only the luma pad bytes still hold 0xEE.
        for (int i = 0; i < 3; ++i)
            planes[i].assign(size_t(lines[i]) * size_t(i ? (h + 1) / 2 : h), i ? 128 : 0xEE); // 0xEE: padding
        // Luma runs from 16 at x = 0 to just under 216. At width 64, x = 60 gives 16 + 12000/64 =
        // 16 + 187 = 203.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                planes[0][size_t(y) * lines[0] + x] = uint8_t(16 + x * 200 / w);
    }
    // Refreshes raw from the vectors on each call, so the pointers stay valid only while this
    // object lives and its planes are not resized. Until the first call, raw holds only nulls.
    const uint8_t *const *pointers()
    {
        for (int i = 0; i < 3; ++i)
            raw[i] = planes[i].data();
        return raw;
    }
    int width, height;
    int lines[3];
    std::vector<uint8_t> planes[3];
    const uint8_t *raw[3] = {};
};

class platform_sdlscreen : public ::testing::Test
{
protected:
    // Headless mode is switched on and its counters cleared before each test, so counts from one
    // test do not carry into the next.
    void SetUp() override
    {
        SdlScreenHeadless::setEnabled(true);
        SdlScreenHeadless::reset();
    }
    // Turned off again so that tests outside this fixture do not inherit headless drawing.
    void TearDown() override { SdlScreenHeadless::setEnabled(false); }
};

} // namespace

TEST_F(platform_sdlscreen, HeadlessDevicesCountPicturesAndKeepTheLast)
{
    // A null window gives no device even in headless mode, while a non-null value such as 1 is
    // accepted as a window.
    EXPECT_EQ(CreateVideoDeivce(nullptr, 0), nullptr);
    void *device = CreateVideoDeivce(reinterpret_cast<void *>(uintptr_t(1)), 0);
    ASSERT_NE(device, nullptr);
    PaddedI420 picture(64, 36, 16);
    DisplayI420PitchedVideo(device, picture.pointers(), picture.lines, 64, 36);
    // This I420 call has a null device and is expected to draw nothing, which is why the count
    // after the RGB picture is two, not three.
    DisplayI420Video(nullptr, picture.raw[0], picture.raw[1], picture.raw[2], 64, 36);

    // Every pixel holds the same ARGB value, so pixel(5, 5) of the kept picture must match it
    // exactly.
    std::vector<uint32_t> rgb(32 * 18);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = 0xff102030u;
    DisplayRGB32Video(device, reinterpret_cast<const uint8_t *>(rgb.data()), 32, 18);
    EXPECT_EQ(SdlScreenHeadless::pictureCount(), 2);
    EXPECT_EQ(SdlScreenHeadless::lastPicture().size(), QSize(32, 18));
    EXPECT_EQ(SdlScreenHeadless::lastPicture().pixel(5, 5), 0xff102030u);
    DestroyVideoDevice(device);
}

// Padded and packed copies of one picture must give equal images, and the luma must rise from left
// to right, which would not hold if pad bytes were read as pixels.
TEST_F(platform_sdlscreen, LineSizesAreHonoured)
{
    void *device = CreateVideoDeivce(reinterpret_cast<void *>(uintptr_t(1)), 0);
    PaddedI420 padded(64, 36, 16);
    DisplayI420PitchedVideo(device, padded.pointers(), padded.lines, 64, 36);
    const QImage fromPadded = SdlScreenHeadless::lastPicture();
    PaddedI420 packed(64, 36, 0);
    // Called only to fill raw; the returned pointer array is not needed here.
    packed.pointers();
    DisplayI420Video(device, packed.raw[0], packed.raw[1], packed.raw[2], 64, 36);
    const QImage fromPacked = SdlScreenHeadless::lastPicture();
    ASSERT_EQ(fromPadded.size(), QSize(64, 36));
    EXPECT_EQ(fromPadded, fromPacked);
    EXPECT_LT(qGray(fromPacked.pixel(2, 10)), qGray(fromPacked.pixel(60, 10))); // the ramp, not the padding
    DestroyVideoDevice(device);
}

TEST(platform_sdlscreen_widget, PaintsIntoTheWidgetOfTheWindowOnly)
{
    // This test has no fixture and needs real rendering, so headless mode is switched off by hand.
    // A value that is no window here must give no device.
    SdlScreenHeadless::setEnabled(false);
    EXPECT_EQ(CreateVideoDeivce(reinterpret_cast<void *>(uintptr_t(0x7fffff)), 0), nullptr);
    QWidget widget;
    widget.resize(64, 36);
    // A native window gives the widget a window id of its own for CreateVideoDeivce to draw into.
    widget.setAttribute(Qt::WA_NativeWindow);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    void *device = CreateVideoDeivce(reinterpret_cast<void *>(widget.winId()), 0);
    ASSERT_NE(device, nullptr);
    QTest::qWait(50); // the presenter attaches on the GUI thread
    std::vector<uint32_t> rgb(32 * 18, 0xff00ff00u);
    DisplayRGB32Video(device, reinterpret_cast<const uint8_t *>(rgb.data()), 32, 18);
    // Polls the grabbed widget for up to five seconds. Point (40, 20) lies outside the 32x18
    // picture but inside the 64x36 widget, so the picture must be drawn larger than its own size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.grab().toImage().pixel(40, 20) == 0xff00ff00u; }, 5000));
    DestroyVideoDevice(device);
}
