#include "ui/main_window.h"

#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

#include "history/score_manager.h"
#include "ui/board.h"
#include "ui/piece_preview.h"

namespace {

constexpr int CLOCK_INTERVAL_MS = 1000;

} // namespace

// The starting values of one game; the flags and the high score are not a game's own.
void MainWindow::reset_game_fields()
{
    score = 0;
    lines_cleared = 0;
    level = 1;
    level_time_elapsed = 0.0;
    total_time_elapsed = 0.0;
    can_hold = true;
    hold_piece.clear();
    bag.clear();
    next_queue.clear();
}

void MainWindow::reset_game_state()
{
    reset_game_fields();

    hold_preview->set_piece(PieceType());
    next_preview->set_piece(PieceType());

    update_stats_ui();
}

// One set of the seven types, in an order drawn from the process-wide generator; it is never seeded with a
// fixed value, so no two runs deal alike.
void MainWindow::fill_bag()
{
    QStringList types = PIECES.keys();
    std::shuffle(types.begin(), types.end(), *QRandomGenerator::global());
    bag.append(types);
}

// Refilled before it drops below seven, so every take finds a whole set behind the front of the bag.
PieceType MainWindow::get_next_piece_type()
{
    while (bag.size() < 7)
        fill_bag();
    return bag.takeFirst();
}

void MainWindow::spawn_piece()
{
    if (next_queue.isEmpty())
        next_queue.append(get_next_piece_type());
    current_type = next_queue.takeFirst();
    next_queue.append(get_next_piece_type());
    next_preview->set_piece(next_queue.first());

    board->place_at_spawn(current_type);

    can_hold = true;

    // The blocked piece stays where it is, over the locked cells; it never enters the grid.
    if (board->check_collision(board->current_piece, board->piece_x, board->piece_y))
        game_over_event();
}

// No guard: a game in progress is dropped without a record.
void MainWindow::start_game()
{
    board->clear_board();
    reset_game_state();

    is_playing = true;
    is_paused = false;
    game_over = false;

    spawn_piece();

    game_timer->start(get_tick_interval());
    sec_timer->start(CLOCK_INTERVAL_MS);

    board->setFocus();
    board->update();
}

// Both timers restart with full countdowns on resume, so the part of a second played before a pause is lost.
void MainWindow::pause_game()
{
    if (!is_playing || game_over)
        return;

    is_paused = !is_paused;
    if (is_paused) {
        game_timer->stop();
        sec_timer->stop();
    } else {
        game_timer->start(get_tick_interval());
        sec_timer->start(CLOCK_INTERVAL_MS);
    }

    board->update();
}

void MainWindow::game_over_event()
{
    is_playing = false;
    game_over = true;

    game_timer->stop();
    sec_timer->stop();

    score_manager->add_record(score, level, lines_cleared, total_time_elapsed);
    high_score = score_manager->get_high_score();

    update_stats_ui();
    board->update();
}
