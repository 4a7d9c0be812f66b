#pragma once

#include <cstdint>

// Sound positions in whole samples; sample n sounds at n x 10^6 / rate µs. A time t falls in
// sample floor(t x rate / 10^6), and the earliest whole-µs time in sample n is
// ceil(n x 10^6 / rate): the two round-trip exactly, so pieces asked for by time join without a
// sample lost or repeated.
namespace KsAudioSamples {

// The sample a time falls in.
int64_t sampleAt(int64_t timeUs, int rate);
// The first sample that sounds at or after a time.
int64_t sampleFrom(int64_t timeUs, int rate);
// The earliest whole microsecond that falls in a sample.
int64_t timeOf(int64_t sample, int rate);

} // namespace KsAudioSamples
