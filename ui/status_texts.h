#pragma once

#include <QString>
#include <QtGlobal>

// The status labels' texts, each prefix written once: the labels are created with them and every refresh writes
// them again. Numbers never follow the system's locale.
QString score_text(qint64 score);
QString high_score_text(qint64 best);
QString lines_text(int lines);
QString level_text(int level);
QString speed_text(double multiplier);
QString next_level_text(double seconds_left);
QString timer_text(double seconds_played);
