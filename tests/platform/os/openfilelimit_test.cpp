/*
 * Lowers the soft limit on open files, checks that raising it reaches the hard limit, and restores
 * the saved limits.
 */
#include "platform/os/openfilelimit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(OpenFileLimitTest, RaisesTheSoftLimitToTheHardLimit)
{
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // The hard limit may itself be below 256, and a soft limit above it would be refused.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_max, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    EXPECT_EQ(OpenFileLimit::current(), low.rlim_cur);
    EXPECT_EQ(OpenFileLimit::raiseToHard(), saved.rlim_max);
    EXPECT_EQ(OpenFileLimit::current(), saved.rlim_max);
    setrlimit(RLIMIT_NOFILE, &saved);
}
