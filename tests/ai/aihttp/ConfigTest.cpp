/*
 * Pins down the text-file reader Config. Table-driven cases write one config.txt into a temporary
 * folder and read one key, using "=" as the delimiter and "#" as the comment mark. Separate tests
 * then check integer reads and the exception for a missing file.
 */
#include "Config.h"
#include "AiTestFiles.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *name;
    const char *file;
    const char *key;
    const char *expected; // nullptr: absent, the default comes back
};

class ConfigTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ConfigTextTest, ReadsValue)
{
    const TextCase &c = GetParam();
    TempFolder folder;
    const std::string path = folder.path() + "/config.txt";
    writeTextFile(path, c.file);
    const Config config(path, "=", "#");
    // A null expected value means the key is absent, so the default comes back.
    EXPECT_EQ(config.read(c.key, "<default>"), c.expected ? c.expected : "<default>");
}

// The rules the cases pin down: a line splits at its first delimiter and both sides are trimmed,
// and a later duplicate key wins. A key with an empty value takes the next line. Lines without a
// delimiter extend the value, joined by line feeds, until a blank line. Comment-only lines are
// skipped without ending the value.
const TextCase kTextCases[] = {
    { "SecondDelimiterStays", "url = http://h/?a=b\n", "url", "http://h/?a=b" },
    { "CommentAndBlanksGo", "host = example.test   # the API host\n", "host", "example.test" },
    { "RepeatedKeyKeepsSecond", "k = one\nk = two\n", "k", "two" },
    { "EmptyValueTakesNextLine", "k =\ncontinued\n", "k", "continued" },
    { "ContinuationJoinsWithLineFeed", "k = first\nsecond\nnext = 1\n", "k", "first\nsecond" },
    { "BlankLineEndsContinuation", "k = first\n\nsecond\n", "k", "first" },
    { "CommentOnlyLineDoesNotEnd", "k = first\n# note\nsecond\n", "k", "first\nsecond" },
    { "LineAfterContinuationIsParsed", "k = first\nsecond\nnext = 1\n", "next", "1" },
    { "EmptyKey", "= orphan\n", "", "orphan" },
    { "KeysAreCaseSensitive", "Host = a\nhost = b\n", "Host", "a" },
    { "CarriageReturnTrimmed", "k = v\r\n", "k", "v" },
    { "CommentedKeyAbsent", "# k = v\n", "k", nullptr },
    { "LineWithoutDelimiterIgnored", "just text\n", "just text", nullptr },
};

// Test names come from the name field, so each entry must be a valid identifier part, without
// spaces.
INSTANTIATE_TEST_SUITE_P(Config, ConfigTextTest, ::testing::ValuesIn(kTextCases),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

TEST(ConfigTest, IntegersReadTheLeadingNumber)
{
    TempFolder folder;
    const std::string path = folder.path() + "/config.txt";
    // Integers take the leading number after blanks: 12ab gives 12, ab12 gives 0 rather than the
    // default, and 99999999999 is clamped to 2147483647.
    writeTextFile(path, "digits = 12ab\nletters = ab12\nblanks =   7\nnegative = -3\nhuge = 99999999999\n");
    const Config config(path, "=", "#");
    EXPECT_EQ(config.read("digits", 5), 12);
    EXPECT_EQ(config.read("letters", 5), 0);
    EXPECT_EQ(config.read("blanks", 5), 7);
    EXPECT_EQ(config.read("negative", 5), -3);
    EXPECT_EQ(config.read("huge", 5), 2147483647);
    EXPECT_EQ(config.read("missing", 5), 5);
}

TEST(ConfigTest, MissingFileThrowsWithItsName)
{
    TempFolder folder;
    const std::string path = folder.path() + "/none.txt";
    try {
        Config config(path, "=", "#");
        FAIL() << "no exception";
    } catch (const Config::File_not_found &error) {
        // The exception carries the path exactly as given.
        EXPECT_EQ(error.filename, path);
    }
}

} // namespace
