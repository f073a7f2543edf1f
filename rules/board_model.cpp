#include "ui/board.h"

// Every row is a list of its own, so writing one cell never reaches another row.
QVector<QVector<QString>> VorblokBoard::empty_grid()
{
    QVector<QVector<QString>> grid;
    grid.reserve(BOARD_HEIGHT);
    for (int r = 0; r < BOARD_HEIGHT; ++r)
        grid.append(QVector<QString>(BOARD_WIDTH));
    return grid;
}

void VorblokBoard::clear_board()
{
    grid = empty_grid();
    current_piece.clear();
    current_type.clear();
    particles.clear();
    update();
}

// The side walls and the floor collide, and so does a locked cell; there is no ceiling, so a cell above
// the top row collides only with a side wall and the grid is never read for it.
bool VorblokBoard::check_collision(const Cells &piece, int offset_x, int offset_y) const
{
    for (const QPoint &cell : piece) {
        const int board_x = offset_x + cell.x();
        const int board_y = offset_y + cell.y();
        if (board_x < 0 || board_x >= BOARD_WIDTH || board_y >= BOARD_HEIGHT)
            return true;
        if (board_y >= 0 && !grid[board_y][board_x].isEmpty())
            return true;
    }
    return false;
}

// The starting row is never tested, so the answer is never above piece_y; the floor ends the loop.
int VorblokBoard::get_ghost_y() const
{
    if (current_piece.isEmpty())
        return piece_y;
    int ghost_y = piece_y;
    while (!check_collision(current_piece, piece_x, ghost_y + 1))
        ++ghost_y;
    return ghost_y;
}

void VorblokBoard::place_at_spawn(const PieceType &type)
{
    const PieceEntry &entry = PIECES[type];
    current_type = type;
    current_piece = entry.coords; // a copy of its own: the table never changes through the board
    piece_x = (BOARD_WIDTH - entry.dim) / 2;
    piece_y = 0;
}
