#include "ui/main_window.h"

#include "ui/board.h"
#include "ui/piece_preview.h"

namespace {

// Sideways only, the same for every piece and every turn; the first that fits wins.
const int KICKS[] = {0, -1, 1, -2, 2};

constexpr int SOFT_DROP_POINTS = 1;
constexpr int HARD_DROP_POINTS_PER_ROW = 2;

// One column sideways when the piece fits there; a blocked shift asks for no repaint.
void shift(VorblokBoard &board, int dx)
{
    if (board.check_collision(board.current_piece, board.piece_x + dx, board.piece_y))
        return;
    board.piece_x += dx;
    board.update();
}

} // namespace

void MainWindow::move_left()
{
    shift(*board, -1);
}

void MainWindow::move_right()
{
    shift(*board, 1);
}

// A soft drop never locks: a piece that rests waits for the next gravity step or a hard drop.
void MainWindow::soft_drop()
{
    if (board->check_collision(board->current_piece, board->piece_x, board->piece_y + 1))
        return;
    ++board->piece_y;
    score += SOFT_DROP_POINTS;
    update_stats_ui();
    board->update();
}

// Clockwise inside the piece's box: [x, y] becomes [dim - 1 - y, x]. The O piece has no exception, so its
// square moves within its box from turn to turn.
void MainWindow::rotate_piece()
{
    if (board->current_piece.isEmpty() || !is_playing || is_paused)
        return;

    const int dim = PIECES[board->current_type].dim;
    Cells rotated;
    rotated.reserve(board->current_piece.size());
    for (const QPoint &cell : std::as_const(board->current_piece))
        rotated.append(QPoint(dim - 1 - cell.y(), cell.x()));

    for (const int kick : KICKS) {
        if (!board->check_collision(rotated, board->piece_x + kick, board->piece_y)) {
            board->piece_x += kick;
            board->current_piece = rotated;
            board->update();
            return;
        }
    }
}

// Instant drop + lock with scoring points.
void MainWindow::hard_drop()
{
    if (!is_playing || is_paused || board->current_piece.isEmpty())
        return;

    const int ghost_y = board->get_ghost_y();
    const int drop_distance = ghost_y - board->piece_y;
    board->piece_y = ghost_y;
    // Counted before the lock adds the points of any rows it clears.
    score += qint64(drop_distance) * HARD_DROP_POINTS_PER_ROW;
    update_stats_ui();
    lock_piece();
}

// One hold per piece: a piece that came into play through a hold cannot itself be held.
void MainWindow::hold_action()
{
    if (!can_hold || !is_playing || is_paused)
        return;

    const PieceType current = board->current_type;
    if (hold_piece.isEmpty()) {
        hold_piece = current;
        hold_preview->set_piece(hold_piece);
        spawn_piece();
    } else {
        const PieceType prev_hold = hold_piece;
        hold_piece = current;
        hold_preview->set_piece(hold_piece);
        // Unlike a spawn, the place is not tested.
        board->place_at_spawn(prev_hold);
    }

    can_hold = false;
    board->update();
}
