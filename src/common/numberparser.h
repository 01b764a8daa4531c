#pragma once

#include <QString>
#include <QtGlobal>

// The one parser of numbers typed as text: leading blanks skipped, an optional
// sign, digits, an optional fraction and exponent; anything else ends the
// number and no digits at all give 0. It ignores the locale and never fails.
namespace NumberParser {

double toDouble(const QString& text);

// The text's value truncated toward zero and saturated to the 64-bit range.
qint64 toInteger(const QString& text);

// A double turned into an integer within [low, high]; NaN gives 0 when 0 is in
// range, else `low`.
qint64 clampToInteger(double value, qint64 low, qint64 high);

} // namespace NumberParser
