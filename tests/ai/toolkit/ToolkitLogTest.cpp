/*
 * Tests ToolkitLog's file layout, old-day cleanup and thread safety with a clock set by hand. Each
 * line goes into a per-day folder under the data home, in one file per hour. A line is a bracketed
 * hour:minute:second:millisecond stamp, the fixed separator bytes, the text and CRLF. The first
 * line of a new day deletes the folder of the day exactly three days earlier, and lines written
 * from two threads must never interleave.
 */
#include "ToolkitLog.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Bytes written between the time stamp and each message; the tests compare them byte for byte.
const std::string kSeparator = "\xA3\xBA\xA1\xF4  \xA9\xA5\xA9\xA5\xA9\xA5\xA9\xA5\xA1\xB7 ";

// A clock the test moves by hand.
struct ManualClock
{
    // Shared, so every clock made by clock() reads the same time point; setting *now moves all of
    // them at once.
    std::shared_ptr<std::chrono::system_clock::time_point> now
        = std::make_shared<std::chrono::system_clock::time_point>();
    ToolkitClock clock() const
    {
        // The lambda holds its own copy of the shared pointer, so the time point stays alive even
        // if the ManualClock is destroyed first.
        auto shared = now;
        return [shared] { return *shared; };
    }
};

TEST(ToolkitLogTest, HoursGoToTheirOwnFilesByteForByte)
{
    ToolkitScope scope;
    ManualClock manual;
    ToolkitLog log(manual.clock());
    *manual.now = utcTime(2024, 5, 6, 9, 59, 59, 999);
    // One millisecond before 10:00 the line belongs to the 09 file, and the next line lands in the
    // 10 file.
    log.write("detectFace in");
    *manual.now = utcTime(2024, 5, 6, 10, 0, 0, 0);
    // The message bytes must reach the file unchanged, with no re-encoding.
    log.write("{\"PersonId\":\"\xE5\xBC\xA0\"}");

    const std::string day = scope.dataHome() + "/Pendra/TAICloudInterface/2024-05-06";
    EXPECT_EQ(readTextFile(day + "/2024-05-06-09.log"), "[09:59:59:999]" + kSeparator + "detectFace in\r\n");
    EXPECT_EQ(readTextFile(day + "/2024-05-06-10.log"),
        "[10:00:00:000]" + kSeparator + "{\"PersonId\":\"\xE5\xBC\xA0\"}\r\n");
}

TEST(ToolkitLogTest, FirstLineOfADayRemovesTheDayExactlyThreeDaysBefore)
{
    ToolkitScope scope;
    const std::string base = scope.dataHome() + "/Pendra/TAICloudInterface";
    // Three dated folders around the target day: for 2024-05-06 only 05-03 is exactly three days
    // back.
    for (const char *old : { "2024-05-02", "2024-05-03", "2024-05-04" }) {
        std::filesystem::create_directories(base + "/" + old);
        writeTextFile(base + "/" + old + "/" + old + "-08.log", "old");
    }
    ManualClock manual;
    ToolkitLog log(manual.clock());
    *manual.now = utcTime(2024, 5, 6, 0, 0, 0, 1);
    // The first write of the day triggers the cleanup.
    log.write("first");
    EXPECT_FALSE(std::filesystem::exists(base + "/2024-05-03"));
    EXPECT_TRUE(std::filesystem::exists(base + "/2024-05-02"));
    EXPECT_TRUE(std::filesystem::exists(base + "/2024-05-04"));

    // Later lines of the same day clean nothing.
    std::filesystem::create_directories(base + "/2024-05-03");
    *manual.now = utcTime(2024, 5, 6, 12, 0, 0);
    // Same day as the last write, so no cleanup runs and the recreated 05-03 folder survives.
    log.write("later");
    EXPECT_TRUE(std::filesystem::exists(base + "/2024-05-03"));
}

TEST(ToolkitLogTest, LinesFromTwoThreadsStayWhole)
{
    ToolkitScope scope;
    ManualClock manual;
    *manual.now = utcTime(2024, 5, 6, 8, 0, 0);
    // All writes share one stamp, so every line from a thread is identical and any mixing shows up
    // as an unmatched byte.
    ToolkitLog log(manual.clock());
    const int perThread = 200;
    std::vector<std::thread> writers;
    for (const char *message : { "detectFace in", "searchFace in" }) {
        writers.emplace_back([&log, message] {
            for (int i = 0; i < perThread; ++i)
                log.write(message);
        });
    }
    for (auto &writer : writers)
        writer.join();
    const std::string text = readTextFile(scope.dataHome() + "/Pendra/TAICloudInterface/2024-05-06/2024-05-06-08.log");
    const std::string detect = "[08:00:00:000]" + kSeparator + "detectFace in\r\n";
    const std::string search = "[08:00:00:000]" + kSeparator + "searchFace in\r\n";
    size_t detects = 0, searches = 0, pos = 0;
    // Walks the file matching one whole line at each position; anything else means a write was
    // split or interleaved.
    while (pos < text.size()) {
        if (text.compare(pos, detect.size(), detect) == 0) {
            ++detects;
            pos += detect.size();
        } else if (text.compare(pos, search.size(), search) == 0) {
            ++searches;
            pos += search.size();
        } else {
            ADD_FAILURE() << "broken line at " << pos;
            break;
        }
    }
    EXPECT_EQ(detects, size_t(perThread));
    EXPECT_EQ(searches, size_t(perThread));
}

} // namespace
