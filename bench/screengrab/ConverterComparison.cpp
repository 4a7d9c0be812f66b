/*
 * Builds one fixed 1920x1080 BGRA picture, converts it to I420 through the scaler with each
 * converter in turn, and prints per-frame thread CPU time and PSNR against a floating-point
 * reference. The reference is computed once from the same picture and shared by both measurements,
 * so their quality figures compare directly. compareConverters is the only entry point and returns
 * nothing.
 */
#include "ConverterComparison.h"

#include "BenchSupport.h"
#include "CFFScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <time.h>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRuns = 60;

// Screen-like content: smooth gradients, hard-edged coloured boxes, thin lines and a noisy
// patch (photographs, text), all fixed so every run converts the same picture.
std::vector<uint8_t> screenPicture()
{
    std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
    // A fixed seed for this linear congruential generator makes the noisy patch identical on every
    // call; the top byte of the state (0..255) is used as the channel value.
    uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24);
    };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int r = x * 255 / kWidth, g = y * 255 / kHeight, b = 255 - r;
            // Boxes of 160x120 wherever the sum of the cell indices is divisible by 3; the cell at
            // x 0..159, y 0..119 becomes r 0, g 0, b 200.
            if ((x / 160 + y / 120) % 3 == 0) {
                r = (x / 160) * 37 % 256;
                g = (y / 120) * 71 % 256;
                b = 200;
            }
            // Lines every 97 columns and every 53 rows alternate black and white by the parity of
            // x + y, giving single-pixel contrast that the 2x2 chroma mean flattens.
            if (x % 97 == 0 || y % 53 == 0)
                r = g = b = (x + y) % 2 ? 255 : 0;
            // The bottom-right 619x479 block (x 1301..1919, y 601..1079) is pure noise and
            // overrides boxes and lines there.
            if (x > 1300 && y > 600)
                r = noise(), g = noise(), b = noise();
            uint8_t *p = &bgra[(size_t(y) * kWidth + x) * 4];
            p[0] = uint8_t(b);
            p[1] = uint8_t(g);
            p[2] = uint8_t(r);
            p[3] = 255;
        }
    }
    return bgra;
}

// BT.601 limited range in floating point; chroma from the mean of each 2x2 block.
std::vector<double> referenceI420(const std::vector<uint8_t> &bgra)
{
    const size_t luma = size_t(kWidth) * kHeight;
    std::vector<double> out(luma * 3 / 2);
    // Channel index 0 is blue, 1 green and 2 red, matching the BGRA byte order written above.
    auto at = [&](int x, int y, int c) { return double(bgra[(size_t(y) * kWidth + x) * 4 + c]); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            out[size_t(y) * kWidth + x]
                = 16.0 + 219.0 * (0.299 * at(x, y, 2) + 0.587 * at(x, y, 1) + 0.114 * at(x, y, 0)) / 255.0;
    double *u = &out[luma];
    double *v = &out[luma * 5 / 4];
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    r += at(2 * x + dx, 2 * y + dy, 2) / 4;
                    g += at(2 * x + dx, 2 * y + dy, 1) / 4;
                    b += at(2 * x + dx, 2 * y + dy, 0) / 4;
                }
            // Chroma is taken from the averaged 2x2 colour and scaled by 224 around 128, so pure
            // blue (b 255) gives U = 128 + 112 = 240.
            u[size_t(y) * (kWidth / 2) + x] = 128.0 + 224.0 * (-0.168736 * r - 0.331264 * g + 0.5 * b) / 255.0;
            v[size_t(y) * (kWidth / 2) + x] = 128.0 + 224.0 * (0.5 * r - 0.418688 * g - 0.081312 * b) / 255.0;
        }
    return out;
}

double psnr(const std::vector<uint8_t> &got, const std::vector<double> &want, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double d = double(got[i]) - want[i];
        sum += d * d;
    }
    const double mse = sum / double(count);
    // An exact match would make the logarithm infinite, so it is capped at 99 dB.
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

void measure(const char *name, CFFScaler::Converter converter, const std::vector<uint8_t> &bgra,
    const std::vector<double> &reference)
{
    CFFScaler scaler;
    scaler.setConverter(converter);
    scaler.setDstSize(kWidth, kHeight);
    std::vector<uint8_t> i420(size_t(kWidth) * kHeight * 3 / 2);
    std::vector<double> ms;
    // Thread CPU rather than wall time is measured, so being preempted does not count; the PSNR
    // figures come from the last run's output.
    for (int i = 0; i < kRuns; ++i) {
        const double before = BenchSupport::threadCpuMs();
        // The source stride is kWidth * 4 bytes because the picture's rows are packed with no
        // padding.
        scaler.scale(3, kWidth, kHeight, kWidth * 4, bgra.data(), i420.data());
        ms.push_back(BenchSupport::threadCpuMs() - before);
    }
    std::sort(ms.begin(), ms.end());
    const size_t luma = size_t(kWidth) * kHeight;
    // I420 planes: Y at 0 (luma bytes), U at luma (luma / 4), V at luma * 5 / 4 (luma / 4).
    const double y = psnr(i420, reference, 0, luma);
    const double u = psnr(i420, reference, luma, luma / 4);
    const double v = psnr(i420, reference, luma * 5 / 4, luma / 4);
    const double all = psnr(i420, reference, 0, luma * 3 / 2);
    std::printf("  %-10s median %.2f ms per frame (min %.2f); PSNR Y %.1f U %.1f V %.1f all %.1f dB\n", name,
        ms[ms.size() / 2], ms.front(), y, u, v, all);
}

} // namespace

void compareConverters()
{
    const std::vector<uint8_t> bgra = screenPicture();
    const std::vector<double> reference = referenceI420(bgra);
    std::printf("BGRA -> I420 at %dx%d, %d runs, against a floating-point BT.601 reference:\n", kWidth, kHeight, kRuns);
    measure("libyuv", CFFScaler::Converter::Fastest, bgra, reference);
    measure("libswscale", CFFScaler::Converter::SwScale, bgra, reference);
}
