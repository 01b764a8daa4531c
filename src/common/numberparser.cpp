/*
 * Reads numbers from free text without ever refusing it. The longest numeric prefix is copied out
 * as ASCII, converted to a double and, for integers, clamped and cut toward zero; text with no
 * number at its start gives 0.
 */
#include "common/numberparser.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace NumberParser {

namespace {

// ASCII digits only: QChar's own isDigit accepts other scripts too, and those would not survive
// the casts to char below.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The longest prefix of `text` after leading blanks that has the form of a number.
std::string numberPrefix(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string out;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        out += static_cast<char>(text[i++].unicode());
    int digits = 0;
    while (i < n && isDigit(text[i])) {
        out += static_cast<char>(text[i++].unicode());
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        std::string fraction = ".";
        int j = i + 1;
        while (j < n && isDigit(text[j])) {
            fraction += static_cast<char>(text[j++].unicode());
            ++digits;
        }
        // A point needs a digit on at least one side: "5." and ".5" are numbers, "." alone is not.
        if (digits > 0) {
            out += fraction;
            i = j;
        }
    }
    if (digits == 0)
        return {};
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        std::string exponent = "e";
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++].unicode());
        int expDigits = 0;
        while (j < n && isDigit(text[j])) {
            exponent += static_cast<char>(text[j++].unicode());
            ++expDigits;
        }
        // An exponent without digits is dropped, so "2e" and "2e+" both give 2.
        if (expDigits > 0)
            out += exponent;
    }
    return out;
}

} // namespace

double toDouble(const QString& text)
{
    const std::string prefix = numberPrefix(text);
    if (prefix.empty())
        return 0.0;
    // Qt sets the user's locale at start-up; the decimal point here is always '.'.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // Too large a number, such as "1e999", comes back as infinity, which clampToInteger turns into
    // the limit.
    const double value = strtod_l(prefix.c_str(), nullptr, cLocale);
    return std::isnan(value) ? 0.0 : value;
}

qint64 clampToInteger(double value, qint64 low, qint64 high)
{
    if (std::isnan(value))
        return (low <= 0 && 0 <= high) ? 0 : low;
    if (value <= static_cast<double>(low))
        return low;
    // The largest qint64 rounds up to 2^63 as a double, which no longer fits; testing with >=
    // keeps that value out of the cast below, where it would be undefined.
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<qint64>(value);
}

// Going through a double, whole numbers beyond 2^53 may lose their last digits.
qint64 toInteger(const QString& text)
{
    return clampToInteger(toDouble(text), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

} // namespace NumberParser
