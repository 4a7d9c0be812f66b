#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class MediaDecoder;
struct AVFrame;

// Random access to a file's pictures: the picture shown at t is the one with the largest time
// at or before t. Sequential requests decode forward; a backward request or a jump of more
// than about a group of pictures seeks to the key frame before t. One caller at a time.
class LdVideoReader
{
public:
    struct Picture
    {
        std::shared_ptr<AVFrame> frame; // of the caller's own
        int64_t ptsUs = 0;
    };

    LdVideoReader();
    ~LdVideoReader();
    LdVideoReader(const LdVideoReader &) = delete;
    LdVideoReader &operator=(const LdVideoReader &) = delete;

    // Pixel format (AVPixelFormat), width and height; -1 keeps the source's.
    void setOutput(int pixelFormat, int width, int height);
    // False when the file has no decodable pictures.
    bool open(const QString &path, const std::function<bool()> &interrupt);
    int64_t durationUs() const;
    int width() const;
    int height() const;
    double frameRate() const;

    // An empty picture for a negative time, a file without pictures or a read error before
    // any picture was decoded.
    Picture pictureAt(int64_t timeUs);

private:
    struct Decoded;
    bool needsSeek(int64_t timeUs) const;
    void decodeUpTo(int64_t timeUs);
    Picture deliver();

    std::unique_ptr<MediaDecoder> m_decoder;
    std::unique_ptr<Decoded> m_current; // the last picture at or before the last request
    std::unique_ptr<Decoded> m_next; // the picture after it, when already decoded
    bool m_ended = false;
    int64_t m_lastKeyUs = -1;
    int64_t m_gopUs = 0;
    int m_outPixelFormat = -1;
    int m_outWidth = -1;
    int m_outHeight = -1;
};
