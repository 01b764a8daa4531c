/*
 * Pins down the static text helpers of App: seconds to clock text and back, the order of titles,
 * and file extensions. They need no App object, so the tests use no fixture, and most are a table
 * of inputs with their expected results.
 */
#include "app/app.h"

#include <gtest/gtest.h>
#include <limits>

TEST(TimeText, WholeSecondsShowAsTimeOfDay)
{
    struct Case {
        qint64 seconds;
        const char* text;
    };
    // Times wrap at 86400 seconds and negative ones count back from midnight: 93784 is 86400 +
    // 7384, shown as 02:03:04, and -1 is 23:59:59. The smallest qint64 is included because its
    // negation does not fit the type.
    const Case cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {61, "00:01:01"},
        {3599, "00:59:59"},
        {3600, "01:00:00"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},
        {93784, "02:03:04"},
        {-1, "23:59:59"},
        {-86401, "23:59:59"},
        {std::numeric_limits<qint64>::min(), "08:29:52"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::SecondsToTimeString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TimeText, FractionalSecondsRoundToTheNearestMillisecond)
{
    struct Case {
        double seconds;
        const char* text;
    };
    // Rounding has to come before the split into fields, so that a carry runs through them:
    // 59.9996 rounds to 60.000 and shows as 00:01:00.000, while 86399.9999 rounds to a full day
    // and wraps to midnight.
    const Case cases[] = {
        {0, "00:00:00.000"},          {0.0004, "00:00:00.000"},   {1.5, "00:00:01.500"},     {59.9, "00:00:59.900"},
        {61.25, "00:01:01.250"},      {3723.007, "01:02:03.007"}, {86399.5, "23:59:59.500"}, {59.9996, "00:01:00.000"},
        {86399.9999, "00:00:00.000"}, {-0.25, "23:59:59.750"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::SecondsToFractionalTimeString(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TimeText, FractionalTimeOfNoNumberIsMidnight)
{
    // Neither value has a defined conversion to an integer, so both need a case of their own.
    EXPECT_EQ(App::SecondsToFractionalTimeString(std::numeric_limits<double>::quiet_NaN()),
              QStringLiteral("00:00:00.000"));
    EXPECT_EQ(App::SecondsToFractionalTimeString(std::numeric_limits<double>::infinity()),
              QStringLiteral("00:00:00.000"));
}

TEST(TimeText, TypedTimesReadBackAsSeconds)
{
    struct Case {
        const char* text;
        qint64 timeString;
        qint64 hoursFirst;
    };
    // timeString weighs fields from the right and stops at the first empty one: "1:30" is 90, but
    // "1::5" is 1. hoursFirst weighs them from the left and takes an empty field as zero: 5400 and
    // 3605. A field holding a space is not empty, so " :5" gives 5 and 300. A sign belongs to its
    // own field, so "-1:30" is -60 + 30. Fields after the third are ignored.
    const Case cases[] = {
        {"", 0, 0},         {"45", 45, 162000},      {"1:30", 90, 5400},    {"1:02:03", 3723, 3723},
        {"0:75", 75, 4500}, {"1.9", 1, 3600},        {"2:", 2, 7200},       {":30", 0, 1800},
        {"1::5", 1, 3605},  {"1:2:3:4", 3723, 3723}, {"-1:30", -30, -1800}, {"abc", 0, 0},
        {" :5", 5, 300},    {"1: :", 60, 3600},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(App::TimeStringToSeconds(text), c.timeString) << "TimeStringToSeconds " << c.text;
        EXPECT_EQ(App::StringToSeconds(text), c.hoursFirst) << "StringToSeconds " << c.text;
    }
}

TEST(TimeText, HugeTypedTimesSaturateInsteadOfWrapping)
{
    // The first two inputs overflow when multiplied, by 3600 and by 60. The third overflows only
    // in the sum, 60 plus the largest qint64.
    EXPECT_EQ(App::StringToSeconds(QStringLiteral("9999999999999999")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(App::TimeStringToSeconds(QStringLiteral("-999999999999999999:0")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(App::TimeStringToSeconds(QStringLiteral("1:9223372036854775807")), std::numeric_limits<qint64>::max());
}

TEST(TimeText, TitleOrderComparesUpperCaseCodePoints)
{
    struct Case {
        const char* a;
        const char* b;
        bool after;
    };
    // An empty a counts as after any b, even an empty one. When one text begins the other, the
    // answer is false both ways round. Digits compare as characters, so "Z9" comes after "Z10".
    const Case cases[] = {
        {"banana", "Apple", true}, {"apple", "Banana", false},
        {"abc", "ABC", false},     {"ab", "abc", false},
        {"abc", "ab", false},      {"", "x", true},
        {"x", "", false},          {"", "", true},
        {"Z9", "Z10", true},       {"\xc3\xa9t\xc3\xa9", "Zoo", true}, // É lies above every basic Latin letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::MyStrCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.after)
            << "'" << c.a << "' after '" << c.b << "'";
}

TEST(TimeText, OnlyThreeCharacterExtensionsAreRecognised)
{
    struct Case {
        const char* name;
        const char* extension;
    };
    // Length is counted in characters, not bytes: the last extension has three letters but takes
    // five bytes in UTF-8.
    const Case cases[] = {
        {"song.mp3", ".mp3"}, {"a.wav", ".wav"},
        {".wav", ".wav"},     {"take.aiff", ""},
        {"wav", ""},          {"README", ""},
        {"clip.m4a", ".m4a"}, {"caf\xc3\xa9.\xc3\xa9t\xc3\xa9", ".\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::GetFileExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension)) << c.name;
}
