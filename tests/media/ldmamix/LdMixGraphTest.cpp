/*
 * Checks the filter graph that LdAudioMixManager builds at init, read back as text through
 * graph().option(filter, option). The graph has one source per input, named in0, in1 and so on, an
 * amix carrying the inputs' weights, and an afmt stage set to the output format. A second
 * parameterised suite checks that init refuses bad arguments and then reports no built graph. A
 * last test checks that uninit clears the graph so init can build again with another input count.
 */
#include "LdAudioMixManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using LdAudio::PrepostAPI::AudioFormatRecord;

namespace {

// Bytes per frame follow from channels and bits: 2 channels of 32 bits give 8.
AudioFormatRecord input(int channels, int rate, int format, int bits, int weight)
{
    return AudioFormatRecord { -1, 0, channels, rate, format, bits, channels * bits / 8, weight };
}

// Format 8 is the one afmt reports as fltp in the first case.
AudioFormatRecord aacOutput(int channels = 2, int rate = 44100)
{
    return AudioFormatRecord { 86018, 64000, channels, rate, 8, -1, -1, 0 };
}

struct GraphCase
{
    const char *name;
    std::vector<AudioFormatRecord> inputs;
    // filter name -> option -> expected text
    std::map<std::string, std::map<std::string, std::string>> expected;
};

void PrintTo(const GraphCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixGraphOptions : public testing::TestWithParam<GraphCase>
{
};

// Only the options a case lists are compared, so a case can check a subset of a filter's options.
TEST_P(MixGraphOptions, FiltersCarryTheOptionTexts)
{
    const GraphCase &c = GetParam();
    LdAudioMixManager mixer;
    const AudioFormatRecord out = aacOutput();
    ASSERT_EQ(mixer.init(static_cast<int>(c.inputs.size()), c.inputs.data(), &out), 0);
    for (const auto &filter : c.expected)
        for (const auto &option : filter.second)
            EXPECT_EQ(mixer.graph().option(filter.first.c_str(), option.first.c_str()), option.second)
                << filter.first << "." << option.first;
}

// The cases map format 0 to u8, 1 to s16, 2 to s32 and 3 to flt, and 1, 2 and 6 channels to mono,
// stereo and 5.1. weights prints each weight followed by a space.
INSTANTIATE_TEST_SUITE_P(Cases, MixGraphOptions,
    testing::Values(
        GraphCase { "MicrophoneAndSystemSound", { input(2, 48000, 3, 32, 9), input(2, 44100, 1, 16, 1) },
            { { "in0",
                  { { "sample_rate", "48000" }, { "sample_fmt", "flt" }, { "channel_layout", "stereo" },
                      { "channels", "2" }, { "time_base", "1/48000" } } },
                { "in1",
                    { { "sample_rate", "44100" }, { "sample_fmt", "s16" }, { "channel_layout", "stereo" },
                        { "time_base", "1/44100" } } },
                // amix keeps "longest" as its first duration constant, 0.
                { "amix", { { "inputs", "2" }, { "weights", "9 1 " }, { "duration", "0" } } },
                { "afmt",
                    { { "sample_fmts", "fltp" }, { "sample_rates", "44100" }, { "channel_layouts", "stereo" } } } } },
        GraphCase { "OneMonoSource", { input(1, 16000, 2, 32, 1) },
            { { "in0", { { "sample_fmt", "s32" }, { "channel_layout", "mono" }, { "channels", "1" } } },
                { "amix", { { "inputs", "1" }, { "weights", "1 " } } } } },
        GraphCase { "ThreeEqualSources",
            { input(2, 48000, 3, 32, 1), input(1, 48000, 3, 32, 1), input(6, 48000, 0, 8, 2) },
            { { "in2", { { "sample_fmt", "u8" }, { "channel_layout", "5.1" } } },
                { "amix", { { "inputs", "3" }, { "weights", "1 1 2 " } } } } }),
    [](const testing::TestParamInfo<GraphCase> &info) { return std::string(info.param.name); });

struct InitCase
{
    const char *name;
    std::vector<AudioFormatRecord> inputs;
    AudioFormatRecord output;
    bool nullInputs;
    bool expectBuilt;
};

void PrintTo(const InitCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixInit : public testing::TestWithParam<InitCase>
{
};

// rc == 0 must match isBuilt, so a refused init leaves no graph behind; a null input array must
// give exactly -1.
TEST_P(MixInit, RefusesBadRecordsAndKeepsNoGraph)
{
    const InitCase &c = GetParam();
    LdAudioMixManager mixer;
    const int rc = mixer.init(static_cast<int>(c.inputs.size()), c.nullInputs ? nullptr : c.inputs.data(), &c.output);
    EXPECT_EQ(rc == 0, c.expectBuilt) << rc;
    EXPECT_EQ(mixer.graph().isBuilt(), c.expectBuilt);
    if (c.nullInputs) {
        EXPECT_EQ(rc, -1);
    }
}

// Format 99, output format 77, zero channels and an empty input list are each refused; only Valid
// builds a graph.
INSTANTIATE_TEST_SUITE_P(Cases, MixInit,
    testing::Values(InitCase { "NullInputs", { input(2, 48000, 3, 32, 1) }, aacOutput(), true, false },
        InitCase { "NoInputs", {}, aacOutput(), false, false },
        InitCase { "UnknownInputFormat", { input(2, 48000, 99, 32, 1) }, aacOutput(), false, false },
        InitCase { "NoInputChannels", { input(0, 48000, 3, 32, 1) }, aacOutput(), false, false },
        InitCase { "UnknownOutputFormat", { input(2, 48000, 3, 32, 1) },
            AudioFormatRecord { 86018, 64000, 2, 44100, 77, -1, -1, 0 }, false, false },
        InitCase { "Valid", { input(2, 48000, 3, 32, 1) }, aacOutput(), false, true }),
    [](const testing::TestParamInfo<InitCase> &info) { return std::string(info.param.name); });

TEST(MixInit, UninitForgetsTheInputsSoInitCanRunAgain)
{
    LdAudioMixManager mixer;
    const AudioFormatRecord in[] = { input(2, 48000, 3, 32, 9), input(2, 48000, 3, 32, 1) };
    const AudioFormatRecord out = aacOutput();
    ASSERT_EQ(mixer.init(2, in, &out), 0);
    EXPECT_EQ(mixer.uninit(), 0);
    EXPECT_FALSE(mixer.graph().isBuilt());
    // After two inputs, a re-init with one must show amix with 1 input, so uninit dropped the old
    // inputs.
    ASSERT_EQ(mixer.init(1, in, &out), 0);
    EXPECT_EQ(mixer.graph().option("amix", "inputs"), "1");
}

} // namespace
