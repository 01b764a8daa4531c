/*
 * Checks how leading numbers are read from free text and how doubles are turned into integers
 * without overflow.
 */
#include "common/numberparser.h"

#include <gtest/gtest.h>
#include <limits>

TEST(NumberParser, ReadsTheNumberAtTheStartOfTheText)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: "1.9:30" gives 1.9,
    // and "3e" gives 3 because its exponent has no digits. Text without a leading number gives 0.
    const Case cases[] = {
        {"", 0},    {"abc", 0},  {"  42", 42}, {"+7", 7}, {"-1.5", -1.5}, {"1.9:30", 1.9}, {"3e2", 300}, {"3e", 3},
        {"3e+", 3}, {".5", 0.5}, {"5.", 5},    {".", 0},  {"-", 0},       {"12abc", 12},   {"nan", 0},   {"1,5", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NumberParser::toDouble(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(NumberParser, IntegersTruncateTowardZeroAndSaturate)
{
    EXPECT_EQ(NumberParser::toInteger(QStringLiteral("1.9")), 1);
    EXPECT_EQ(NumberParser::toInteger(QStringLiteral("-1.9")), -1);
    EXPECT_EQ(NumberParser::toInteger(QStringLiteral("1e30")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(NumberParser::toInteger(QStringLiteral("-1e30")), std::numeric_limits<qint64>::min());
}

TEST(NumberParser, ClampsBeforeConverting)
{
    EXPECT_EQ(NumberParser::clampToInteger(40000.0, -32768, 32767), 32767);
    EXPECT_EQ(NumberParser::clampToInteger(-1e300, 0, 255), 0);
    // NaN counts as 0 and is then clamped: 0 lies within -5 to 5, but is raised to 1 in the range
    // 1 to 5.
    EXPECT_EQ(NumberParser::clampToInteger(std::numeric_limits<double>::quiet_NaN(), -5, 5), 0);
    EXPECT_EQ(NumberParser::clampToInteger(std::numeric_limits<double>::quiet_NaN(), 1, 5), 1);
}
