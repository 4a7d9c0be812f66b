#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IKsMediaPacket;

// Encoded test material made on the fly: moving video through libx264, a 440 Hz stereo
// tone through FFmpeg's AAC encoder. Stamps follow the packet records' rules.
namespace SyntheticMedia {

struct Unit
{
    bool video = false;
    bool key = false;
    int64_t pts = 0;
    int64_t dts = 0;
    int32_t timeBaseDen = 1;
    int32_t rateNum = 0;
    int32_t rateDen = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> data;

    double seconds() const { return double(pts) / timeBaseDen; }
};

// frames frames at rateNum/rateDen fps: time base 1/rateNum, frame n stamped n x rateDen.
std::vector<Unit> encodeVideo(int width, int height, int rateNum, int rateDen, int frames, int gop);
// AAC frames of 1024 samples covering seconds, stamped in samples from 0.
std::vector<Unit> encodeAudio(double seconds, int sampleRate = 44100, int channels = 2);
// Both lists merged in time order (video first on equal times).
std::vector<Unit> interleave(const std::vector<Unit> &video, const std::vector<Unit> &audio);

// Fills a packet taken from the pool: type, payload and info record.
void fillPacket(IKsMediaPacket *packet, const Unit &unit);

// The SPS NAL unit (without start code) of the first Annex-B key frame; empty when none.
std::vector<uint8_t> annexBSps(const std::vector<uint8_t> &accessUnit);
// The first SPS inside an avcC record; empty when the record is malformed.
std::vector<uint8_t> avccSps(const uint8_t *avcc, int size);

} // namespace SyntheticMedia

// What libavformat and MediaInfo read back from a written file.
namespace MediaProbe {

struct Stream
{
    std::string codec; // "h264", "aac", ...
    int64_t packets = 0; // counted by reading the file
    double seconds = 0; // the stream's own duration
    double firstStamp = 0; // the presentation stamp of its first packet, on the file's time line
    std::vector<uint8_t> extradata;
};

struct File
{
    bool opened = false;
    std::vector<Stream> streams;
    double seconds = 0; // the container's duration

    const Stream *find(const char *codec) const;
};

File probe(const std::string &path);

// Every packet of the file through FFmpeg's decoders, as a player would.
struct Decoded
{
    bool opened = false;
    int64_t videoFrames = 0;
    int64_t audioFrames = 0;
    int errors = 0; // packets or frames a decoder refused, and read errors other than the end
    double videoEnd = 0; // seconds from the file's start to the last picture's end
    double audioEnd = 0;
};
Decoded decode(const std::string &path);
// The general "Duration" MediaInfo reports, in ms; -1 when it cannot read the file.
int64_t mediaInfoDurationMs(const std::string &path);

} // namespace MediaProbe
