#include "ui/numbers.h"

#include <QLocale>

#include <cmath>

QString group_thousands(qint64 value)
{
    // The C locale groups with commas once its default number options are back; the system's locale never counts.
    static const QLocale grouping = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c;
    }();
    return grouping.toString(value);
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
