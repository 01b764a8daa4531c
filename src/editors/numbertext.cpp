/*
 * Turns doubles into field text and field text into bounded integers; the three formatters write a
 * non-finite value as zero.
 */
#include "editors/numbertext.h"

#include "common/numberparser.h"

#include <cmath>

namespace NumberText {

QString fixed3(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    const QString text = QString::number(value, 'f', 3);
    // -0.0004 rounds to "-0.000", so the sign can only be removed after formatting.
    return text == QStringLiteral("-0.000") ? QStringLiteral("0.000") : text;
}

QString upToFiveDecimals(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    QString text = QString::number(value, 'f', 5);
    // The decimal point stops the loop before the whole part's zeros: "100.00000" becomes "100."
    // and then "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString general(double value)
{
    return QString::number(std::isfinite(value) ? value : 0.0, 'g', 15);
}

qint64 truncated(const QString& text, qint64 low, qint64 high)
{
    return NumberParser::clampToInteger(NumberParser::toDouble(text), low, high);
}

} // namespace NumberText
