#include "ui/main_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>

#include <algorithm>
#include <cmath>

#include "ui/numbers.h"

namespace {

constexpr int PROGRESS_MAX = 100;

} // namespace

// Rewrites every display from the current fields; numbers never follow the system's locale.
void MainWindow::update_stats_ui()
{
    lbl_score->setText(QStringLiteral("Score: ") + group_thousands(score));
    lbl_high_score->setText(QStringLiteral("High Score: ") + group_thousands(std::max(high_score, score)));
    lbl_lines->setText(QStringLiteral("Lines Cleared: ") + QString::number(lines_cleared));
    lbl_level->setText(QStringLiteral("Level: ") + QString::number(level));

    const double mult = get_speed_multiplier(level);
    lbl_speed_mult->setText(QStringLiteral("Speed Mult: ") + QString::number(mult, 'f', 2) + QStringLiteral("x"));

    const double threshold = get_level_threshold(level);
    const double remaining = std::max(0.0, threshold - level_time_elapsed);
    lbl_next_lvl_time->setText(
        QStringLiteral("Next Level In: ") + QString::number(qint64(std::trunc(remaining))) + QStringLiteral("s"));

    // Divided first, then scaled: level 6 at 29 s gives just under 58, shown as 57.
    const int prog = int(level_time_elapsed / threshold * 100);
    level_prog_bar->setValue(std::min(PROGRESS_MAX, prog));

    lbl_timer->setText(QStringLiteral("Time: ") + minutes_seconds(total_time_elapsed));
}
