/*
 * Checks that SoundCapFormatMap::map turns an EndpointFormat's tag and sample width into a
 * SoundCapFormat sample-format code. On success it must copy channels, rate, width and block
 * alignment unchanged. A rejected tag must return an error and leave the output as it was. A
 * parameterised table drives the tag and width pairs, and a separate test maps the float32 stream
 * format.
 */
#include "SoundCapFormatMap.h"
#include "SoundCapErrors.h"

#include <gtest/gtest.h>

using LdAudio::SoundCapAPI::SoundCapFormat;

namespace {

struct FormatCase
{
    const char *name;
    EndpointFormat::Tag tag;
    int bits;
    long expectedResult;
    int expectedFormat;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class SoundCapFormatMapping : public testing::TestWithParam<FormatCase>
{
};

TEST_P(SoundCapFormatMapping, TagAndWidthGiveTheFormatCode)
{
    const FormatCase &c = GetParam();
    EndpointFormat f;
    f.tag = c.tag;
    f.channels = 2;
    f.sampleRate = 48000;
    f.bitsPerSample = c.bits;
    // Two channels times bits / 8, so 16 bits gives 4 bytes, 24 bits gives 6 and 8 bits gives 2.
    f.blockAlign = 2 * c.bits / 8;
    // Filling the fields with 77 lets a failed map be told apart from one that wrote zeros.
    SoundCapFormat out { 77, 77, 77, 77, 77 };
    EXPECT_EQ(SoundCapFormatMap::map(f, &out), c.expectedResult);
    if (c.expectedResult != 0) {
        EXPECT_EQ(out.sampleFormat, 77) << "untouched on failure";
        return;
    }
    EXPECT_EQ(out.sampleFormat, c.expectedFormat);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.sampleRate, 48000);
    EXPECT_EQ(out.bitsPerSample, c.bits);
    EXPECT_EQ(out.blockAlign, 2 * c.bits / 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundCapFormatMapping,
    testing::Values(FormatCase { "Pcm8", EndpointFormat::Pcm, 8, 0, 0 },
        FormatCase { "Pcm16", EndpointFormat::Pcm, 16, 0, 1 }, FormatCase { "Pcm32", EndpointFormat::Pcm, 32, 0, 2 },
        FormatCase { "Pcm24", EndpointFormat::Pcm, 24, 0, -1 },
        FormatCase { "ExtensiblePcm16", EndpointFormat::ExtensiblePcm, 16, 0, 1 },
        FormatCase { "ExtensiblePcm24", EndpointFormat::ExtensiblePcm, 24, 0, -1 },
        FormatCase { "ExtensibleFloat", EndpointFormat::ExtensibleFloat, 32, 0, 3 },
        FormatCase { "PlainFloatTag", EndpointFormat::Float, 32, SoundCapErrors::UnsupportedFormat, 0 },
        FormatCase { "OtherTag", EndpointFormat::Other, 16, SoundCapErrors::UnsupportedFormat, 0 }),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(SoundCapFormatMapping, StreamFormatIsStereoFloatWithEightByteFrames)
{
    SoundCapFormat out {};
    ASSERT_EQ(SoundCapFormatMap::map(EndpointFormat::float32(48000, 2), &out), 0);
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.sampleRate, 48000);
    EXPECT_EQ(out.sampleFormat, 3);
    EXPECT_EQ(out.bitsPerSample, 32);
    // Two channels of 4-byte 32-bit samples give the 8-byte frame.
    EXPECT_EQ(out.blockAlign, 8);
}

} // namespace
