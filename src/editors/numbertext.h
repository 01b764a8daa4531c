#pragma once

#include <QString>
#include <QtGlobal>

// The number forms the editing dialogs write into their fields, all in the C
// locale so that the shared parser reads them back whatever the user's locale.
namespace NumberText {

// Exactly three decimals, rounded: 12.345 "12.345", 3.5 "3.500". A value that
// rounds to zero never shows a minus sign.
QString fixed3(double value);

// At most five decimals, none shown when they are all zero: 1 "1", 0.5 "0.5".
QString upToFiveDecimals(double value);

// The general form: up to 15 significant digits, no trailing zeros.
QString general(double value);

// The value of a typed field truncated toward zero into [low, high].
qint64 truncated(const QString& text, qint64 low, qint64 high);

// The ranges of the cart record's Int16 and Int32 fields.
constexpr qint64 int16Low = -32768;
constexpr qint64 int16High = 32767;
constexpr qint64 int32Low = -2147483648LL;
constexpr qint64 int32High = 2147483647LL;

} // namespace NumberText
