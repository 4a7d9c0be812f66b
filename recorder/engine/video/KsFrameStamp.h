#pragma once

#include "KsFrameRate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Places a recording's pictures on its frame grid: slot n shows from n / rate seconds on the
// recording clock, and every tool that reads the file by its frame rate finds one picture per
// slot at most.
//
// A picture takes the slot nearest the time it was taken, reckoned from the phase at which the
// pictures come: a capture timer ticks at a fixed offset from the grid, and rounding at the
// grid's own half-way points would split pictures that come near them between two slots (one
// lost, one empty) at every tick that is a millisecond late. So the half-way point lies half a
// frame from where the pictures usually come, and the stamp of an on-time picture is off its
// time by the same for every picture: about half a frame at most, a little more while the
// phase wavers around half a frame, where the offset keeps its side of the slot.
//
// A picture whose slot is taken is dropped: the older picture is already encoded, and moving
// the new one to the next slot would carry its lateness on to every picture after it.
class KsFrameStamp
{
public:
    static constexpr int64_t kDrop = -1;
    // Pictures whose phase is looked at: about a second at the screen's rate.
    static constexpr int kPhaseWindow = 25;

    // The slot of a picture taken at takenMs on the recording clock, or kDrop. The first
    // picture of a recording fixes the grid's rate (rate is read only then) and shows from
    // slot 0, so that the picture starts with the sound.
    int64_t place(int64_t takenMs, KsFrameRate rate);
    // A new recording: the grid starts again.
    void restart();
    // The pictures come at another phase from now on (after a pause, the clock resumes at
    // some point between two ticks): the phase is learnt again, the slots go on.
    void resume();

    // The recording's rate; {0, 1} before its first picture.
    KsFrameRate rate() const { return m_rate; }

    // The camera's time-stamp base, kept for its log and snapshots: max(base, trunc(rate x
    // clock / 1000 - index)), except that the base stays put before any frame counted.
    static int64_t advance(int64_t base, double frameRate, int64_t clockMs, int64_t index, bool anyCounted);

private:
    void learnPhase(double position);
    // The usual phase (0 <= phase < 1): the median of the recent pictures' positions between
    // two slots, taken around the last estimate so that a phase near a slot does not split.
    double phaseOf() const;

    KsFrameRate m_rate;
    int64_t m_last = kDrop;
    double m_phase = 0.0;
    // Subtracted from a picture's position before rounding: the phase moved by whole frames,
    // kept near its last value.
    double m_offset = 0.0;
    std::vector<double> m_recent;
    size_t m_next = 0;
};
