#include "ui/numbers.h"

#include <cmath>

QString group_thousands(qint64 value)
{
    const bool negative = value < 0;
    // Work on the unsigned magnitude so the smallest qint64 has a magnitude too.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString minutes_seconds(double seconds)
{
    const double mins = std::trunc(std::floor(seconds / 60.0));
    double secs = std::fmod(seconds, 60.0);
    if (secs < 0.0)
        secs += 60.0; // the floor remainder, as for the minutes
    return QStringLiteral("%1:%2")
        .arg(qint64(mins), 2, 10, QLatin1Char('0'))
        .arg(qint64(std::trunc(secs)), 2, 10, QLatin1Char('0'));
}
