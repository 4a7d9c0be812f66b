#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Encodes I420 pictures to baseline JPEG (4:2:0) with libjpeg-turbo, reusing one compressor.
class JpegEncoder
{
public:
    explicit JpegEncoder(int quality = 80);
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder &) = delete;
    JpegEncoder &operator=(const JpegEncoder &) = delete;

    // Width must be a multiple of 16 (the compressor reads whole blocks of every row).
    // Returns false and leaves *out empty on failure.
    bool encode(const uint8_t *y, int strideY, const uint8_t *u, int strideU, const uint8_t *v, int strideV, int width,
        int height, std::vector<uint8_t> *out);

private:
    struct Compressor;
    std::unique_ptr<Compressor> m_c;
    int m_quality;
};
