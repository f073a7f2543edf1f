#pragma once

#include <QString>
#include <QtGlobal>

// "1,234,567": digits grouped in threes by commas whatever the system's locale, so the texts never change with it.
QString group_thousands(qint64 value);

// "mm:ss" with at least two digits of minutes, never turning into hours; a fraction of a second is dropped.
QString minutes_seconds(double seconds);
