// The log's in-memory buffer: all lines by default; with a limit the oldest are dropped, the newest
// always kept in order.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"

namespace {

TEST(LogBuffer, ALimitKeepsTheNewestLinesInOrderAndNeverMoreThanTheLimit) {
    struct Case {
        size_t limit;
        int writes;
    } cases[] = {{0, 50}, {10, 9}, {10, 10}, {10, 11}, {10, 57}, {1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " / " + std::to_string(c.writes));
        engine::Log log;
        log.SetQuiet(true);
        log.SetBufferLimit(c.limit);
        for (int i = 0; i < c.writes; ++i) log.Write("line " + std::to_string(i));
        const auto& lines = log.lines();
        if (c.limit == 0) {
            EXPECT_EQ(lines.size(), static_cast<size_t>(c.writes));
        } else {
            EXPECT_LE(lines.size(), c.limit);
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "line " + std::to_string(c.writes - 1));
        // Consecutive: nothing in the middle is lost.
        const int first = c.writes - static_cast<int>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "line " + std::to_string(first + static_cast<int>(i)));
    }
}

}  // namespace
