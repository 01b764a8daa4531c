/*
 * Converts between seconds and clock text, and holds helpers for comparing text and finding file
 * extensions. Formatting wraps into one day, so it does not reverse parsing outside 0 to 86399
 * seconds. Parsing splits on colons and adds the fields up, saturating at the limits of qint64.
 */
#include "app/app.h"

#include "common/numberparser.h"

#include <QStringList>
#include <QtNumeric>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 secondsPerDay = 86400;

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The first three ":"-separated fields; a field the text does not reach is empty.
QStringList timeFields(const QString& text)
{
    QStringList fields = text.split(QLatin1Char(':'));
    while (fields.size() < 3)
        fields.append(QString());
    return fields.mid(0, 3);
}

qint64 fieldValue(const QString& field)
{
    return NumberParser::toInteger(field);
}

qint64 saturated(bool negative)
{
    return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// Hours, minutes and seconds added up, saturating instead of wrapping.
qint64 hoursMinutesSeconds(qint64 hours, qint64 minutes, qint64 seconds)
{
    qint64 h = 0, m = 0, total = 0;
    if (qMulOverflow(hours, qint64(3600), &h))
        return saturated(hours < 0);
    if (qMulOverflow(minutes, qint64(60), &m))
        return saturated(minutes < 0);
    // Adding overflows only when both operands have the same sign, so the sign of either tells
    // which limit was passed.
    if (qAddOverflow(h, m, &total))
        return saturated(h < 0);
    if (qAddOverflow(total, seconds, &total))
        return saturated(seconds < 0);
    return total;
}

} // namespace

QString App::SecondsToTimeString(qint64 seconds)
{
    // The first remainder keeps the sign of seconds, so a day is added and the remainder taken
    // again: -1 becomes 86399, shown as 23:59:59. Reducing first also keeps the addition from
    // overflowing.
    const qint64 t = ((seconds % secondsPerDay) + secondsPerDay) % secondsPerDay;
    return twoDigits(t / 3600) + QLatin1Char(':') + twoDigits((t / 60) % 60) + QLatin1Char(':') + twoDigits(t % 60);
}

QString App::SecondsToFractionalTimeString(double seconds)
{
    // Rounding down keeps the fraction at 0 or above for negative times: -0.25 splits into -1 and
    // 0.75, shown as 23:59:59.750. Infinity and NaN are shown as 00:00:00.000.
    const double whole = std::isfinite(seconds) ? std::floor(seconds) : 0.0;
    const double fraction = std::isfinite(seconds) ? seconds - whole : 0.0;
    qint64 wholeSeconds = NumberParser::clampToInteger(whole, std::numeric_limits<qint64>::min(),
                                                       std::numeric_limits<qint64>::max());
    qint64 milliseconds = std::llround(fraction * 1000.0);
    // 0.9995 s and above round to 1000 ms, which belongs to the next second.
    if (milliseconds >= 1000) {
        milliseconds = 0;
        if (wholeSeconds < std::numeric_limits<qint64>::max())
            ++wholeSeconds;
    }
    return SecondsToTimeString(wholeSeconds) + QLatin1Char('.')
           + QStringLiteral("%1").arg(milliseconds, 3, 10, QLatin1Char('0'));
}

// The first field is hours however few fields there are, so the 1 in "1:30" counts 3600 seconds
// here but 60 in TimeStringToSeconds.
qint64 App::StringToSeconds(const QString& text)
{
    const QStringList f = timeFields(text);
    return hoursMinutesSeconds(fieldValue(f[0]), fieldValue(f[1]), fieldValue(f[2]));
}

// The first empty field decides the units: "90" is 90 seconds, "1:30" is 60 + 30 = 90 and
// "1:00:05" is 3605. An empty first field gives 0, whatever follows.
qint64 App::TimeStringToSeconds(const QString& text)
{
    const QStringList f = timeFields(text);
    if (f[0].isEmpty())
        return 0;
    if (f[1].isEmpty())
        return fieldValue(f[0]);
    if (f[2].isEmpty())
        return hoursMinutesSeconds(0, fieldValue(f[0]), fieldValue(f[1]));
    return hoursMinutesSeconds(fieldValue(f[0]), fieldValue(f[1]), fieldValue(f[2]));
}

bool App::MyStrCompare(const QString& a, const QString& b)
{
    // Comparing code points instead of UTF-16 units keeps characters outside the basic plane
    // whole.
    const QList<uint> upperA = a.toUpper().toUcs4();
    const QList<uint> upperB = b.toUpper().toUcs4();
    if (upperA.isEmpty())
        return true;
    if (upperB.isEmpty())
        return false;
    const qsizetype shorter = std::min(upperA.size(), upperB.size());
    for (qsizetype i = 0; i < shorter; ++i) {
        if (upperA[i] != upperB[i])
            return upperA[i] > upperB[i];
    }
    return false;
}

// Recognises only a dot and exactly three characters at the end: "song.wav" gives ".wav", while
// "song.aiff" gives an empty string.
QString App::GetFileExtension(const QString& name)
{
    const QList<uint> characters = name.toUcs4();
    const qsizetype n = characters.size();
    if (n < 4 || characters[n - 4] != u'.')
        return {};
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + n - 4, 4);
}
