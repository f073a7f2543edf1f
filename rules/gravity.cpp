#include "ui/main_window.h"

#include <QColor>
#include <QVector>

#include <algorithm>

#include "ui/board.h"

namespace {

// Points for rows cleared at once, before the level factor. One lock fills at most four rows.
const int SCORE_TABLE[] = {0, 100, 300, 500, 800};
constexpr int MAX_ROWS_AT_ONCE = 4;

const QColor CLEAR_PARTICLE_COLOR(0, 229, 255);

bool row_is_full(const QVector<QString> &row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const QString &cell) { return !cell.isEmpty(); });
}

} // namespace

// No lock delay: the first step that finds the piece resting locks it.
void MainWindow::game_tick()
{
    if (!is_playing || is_paused)
        return;

    if (!board->check_collision(board->current_piece, board->piece_x, board->piece_y + 1)) {
        ++board->piece_y;
        board->update();
    } else {
        lock_piece();
    }
}

// The rows are cleared and scored before the next spawn, so a game that ends on that spawn records them.
void MainWindow::lock_piece()
{
    const QString color_name = PIECES[board->current_type].color.name();
    for (const QPoint &cell : board->current_piece) {
        const int bx = board->piece_x + cell.x();
        const int by = board->piece_y + cell.y();
        if (by >= 0 && by < VorblokBoard::BOARD_HEIGHT && bx >= 0 && bx < VorblokBoard::BOARD_WIDTH)
            board->grid[by][bx] = color_name;
    }

    clear_lines();
    spawn_piece();
    board->update();
}

void MainWindow::clear_lines()
{
    QVector<int> lines_to_clear;
    for (int r = 0; r < VorblokBoard::BOARD_HEIGHT; ++r) {
        if (row_is_full(board->grid[r]))
            lines_to_clear.append(r);
    }

    const int num_lines = int(lines_to_clear.size());
    if (num_lines == 0)
        return;

    // Top row first: removing a row and adding one on top leaves every row below it at its index, so the
    // later indices still name full rows and each burst starts where its row stood before the clear.
    for (const int r : lines_to_clear) {
        board->add_particles(r, CLEAR_PARTICLE_COLOR);
        board->grid.removeAt(r);
        board->grid.insert(0, QVector<QString>(VorblokBoard::BOARD_WIDTH));
    }

    const int base_points = SCORE_TABLE[std::min(num_lines, MAX_ROWS_AT_ONCE)];
    const qint64 earned = qint64(base_points) * level;
    score += earned;
    lines_cleared += num_lines;

    update_stats_ui();
}
