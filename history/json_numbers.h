#pragma once

// The 64-bit range of the history's numbers, shared by the store's high score and the dialog's score column.

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

// A whole real as a 64-bit integer, when it fits.
inline std::optional<qint64> exact_int64(double value)
{
    // 2^63, exact as a double: every whole double below it in size converts to a 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    if (std::trunc(value) == value && value >= -limit && value < limit)
        return qint64(value);
    return std::nullopt;
}

// A value as a 64-bit integer when it is a whole number that fits: an integer of the file, or a real without a
// fraction. Anything else (an unsigned value beyond qint64, a fraction, a text) gives nothing.
inline std::optional<qint64> exact_int64(const nlohmann::ordered_json &value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        if (number <= quint64(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float())
        return exact_int64(value.get<double>());
    return std::nullopt;
}
