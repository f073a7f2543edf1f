#include "ui/main_window.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

// Difficulty follows play time alone. First level-up after 60s, then threshold decreases by 2s per level
// (minimum 30s).
double MainWindow::get_level_threshold(int lvl) const
{
    return std::max(30.0, 60.0 - (lvl - 1) * 2.0);
}

// Speed multiplier = min(10, level^1.1 + 0.1*floor(level/5)).
double MainWindow::get_speed_multiplier(int lvl) const
{
    const double raw = std::pow(double(lvl), 1.1) + 0.1 * std::floor(double(lvl) / 5.0);
    return std::min(10.0, raw);
}

// Computes gravity tick interval from speed multiplier. Truncated, not rounded: 466.52 ms is 466 ms. The capped
// multiplier keeps it at 100 ms or more.
int MainWindow::get_tick_interval() const
{
    return static_cast<int>(1000.0 / get_speed_multiplier(level));
}

void MainWindow::second_tick()
{
    if (!is_playing || is_paused)
        return;

    total_time_elapsed += 1.0;
    level_time_elapsed += 1.0;

    if (level_time_elapsed >= get_level_threshold(level)) {
        ++level;
        level_time_elapsed = 0.0;
        // On the running timer this also restarts the countdown, even when the interval stays the same.
        game_timer->setInterval(get_tick_interval());
    }

    update_stats_ui();
}
