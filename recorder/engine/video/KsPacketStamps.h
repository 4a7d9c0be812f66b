#pragma once

#include <cstdint>
#include <map>

// The codec numbers the pictures it is given 0, 1, 2 ... and stamps each packet with the
// numbers of the pictures it shows (presentation) and decodes at (decoding). This turns them
// into those pictures' slots on the recording's frame grid, so a packet leaves stamped in
// whole frames. Decoding stamps before a codec context's first picture (the codec's reordering
// delay) lie a slot apart before it; decoding stamps always rise, also across a new context.
class KsPacketStamps
{
public:
    struct Stamps
    {
        int64_t pts;
        int64_t dts;
    };

    // The picture the codec got as number `number` shows in slot `slot`.
    void add(int64_t number, int64_t slot);
    // The stamps, in slots, of a packet the codec stamped pts and dts.
    Stamps take(int64_t pts, int64_t dts);
    // A new codec context: the pictures the old one held are gone.
    void clearFrames();
    // A new recording.
    void restart();

private:
    int64_t slotOf(std::map<int64_t, int64_t> &map, int64_t number) const;

    std::map<int64_t, int64_t> m_ptsSlots;
    std::map<int64_t, int64_t> m_dtsSlots;
    bool m_haveFirst = false;
    int64_t m_firstNumber = 0;
    int64_t m_firstSlot = 0;
    int64_t m_lastDts = INT64_MIN;
};
