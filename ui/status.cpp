/*
 * Turns the game's fields into the texts and the progress value on the side panels. The text
 * functions are shared with init_ui, so starting labels and later refreshes have the same wording.
 */
#include "ui/main_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <algorithm>
#include <cmath>

#include "ui/numbers.h"
#include "ui/status_texts.h"

namespace {

constexpr int PROGRESS_MAX = 100;

} // namespace

QString score_text(qint64 score)
{
    return QStringLiteral("Score: ") + group_thousands(score);
}

QString high_score_text(qint64 best)
{
    return QStringLiteral("High Score: ") + group_thousands(best);
}

QString lines_text(int lines)
{
    return QStringLiteral("Lines Cleared: ") + QString::number(lines);
}

QString level_text(int level)
{
    return QStringLiteral("Level: ") + QString::number(level);
}

// Two decimals are always shown, so 1.5 reads "1.50x".
QString speed_text(double multiplier)
{
    return QStringLiteral("Speed Mult: ") + QString::number(multiplier, 'f', 2) + QStringLiteral("x");
}

// Whole seconds in practice; a fraction would be dropped, not rounded.
QString next_level_text(double seconds_left)
{
    return QStringLiteral("Next Level In: ") + QString::number(qint64(std::trunc(seconds_left))) + QStringLiteral("s");
}

// Fractions are dropped, so 75.9 seconds read "Time: 01:15".
QString timer_text(double seconds_played)
{
    return QStringLiteral("Time: ") + minutes_seconds(seconds_played);
}

// Rewrites every display from the current fields.
void MainWindow::update_stats_ui()
{
    lbl_score->setText(score_text(score));
    // A running score that beats the record shows at once as the high score, while the high_score
    // field stays as it was.
    lbl_high_score->setText(high_score_text(std::max(high_score, score)));
    lbl_lines->setText(lines_text(lines_cleared));
    lbl_level->setText(level_text(level));

    const double mult = get_speed_multiplier(level);
    lbl_speed_mult->setText(speed_text(mult));

    // Also the divisor for the progress below, so it must not be zero.
    const double threshold = get_level_threshold(level);
    // Time beyond the threshold shows as 0 seconds left, not as a negative number.
    const double remaining = std::max(0.0, threshold - level_time_elapsed);
    lbl_next_lvl_time->setText(next_level_text(remaining));

    // Divided first, then scaled: level 6 at 29 s gives just under 58, shown as 57.
    const int prog = int(level_time_elapsed / threshold * 100);
    // Capped because the elapsed time can pass the threshold, which would exceed 100.
    level_prog_bar->setValue(std::min(PROGRESS_MAX, prog));

    lbl_timer->setText(timer_text(total_time_elapsed));
}
