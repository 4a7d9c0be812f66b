#pragma once

#include <cstdint>
#include <map>

// The codec numbers the frames it is given 0, 1, 2 ... and stamps each packet with the
// numbers of the frames it shows (presentation) and decodes at (decoding). This turns them
// into the times those frames were taken, in ms, so a packet leaves with the picture's own
// time. Decoding stamps before the first frame (the codec's reordering delay) lie a frame
// period apart before it; decoding stamps always rise.
class KsPacketStamps
{
public:
    struct Stamps
    {
        int64_t pts;
        int64_t dts;
    };

    // The frame the codec got as number index was taken at takenMs.
    void add(int64_t index, int64_t takenMs, double frameRate);
    // The stamps of a packet the codec stamped pts and dts.
    Stamps take(int64_t pts, int64_t dts);
    // A new codec context: the frames the old one held are gone, its numbers start again.
    void clearFrames();
    // A new recording.
    void restart();

private:
    int64_t frameTime(std::map<int64_t, int64_t> &map, int64_t number) const;

    std::map<int64_t, int64_t> m_ptsTaken;
    std::map<int64_t, int64_t> m_dtsTaken;
    bool m_haveFirst = false;
    int64_t m_firstIndex = 0;
    int64_t m_firstMs = 0;
    double m_periodMs = 40.0;
    int64_t m_lastDts = INT64_MIN;
};
