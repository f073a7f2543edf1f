/*
 * Paints the board widget from its own grid and piece and from the window's flags. Each paint
 * works out the cell size, prepares the cached layers for it, then draws grid lines, locked
 * blocks, ghost, falling piece, particles and veil through one painter, so whatever comes later
 * covers what came before. The constructor hands the two cell painters to the layers, so blocks
 * and ghosts reach the screen through that cache.
 */
#include "ui/board.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include "ui/main_window.h"

namespace {

const char *const BOARD_STYLE = "QFrame { background-color: #0c0e14; border: 2px solid #2e384d; border-radius: 8px; }";

constexpr int GHOST_FILL_ALPHA = 35;
constexpr int GHOST_PEN_LIGHTER = 120;
constexpr qreal GHOST_PEN_WIDTH = 1.5;

constexpr qreal BLOCK_RADIUS = 3.0;
constexpr int BLOCK_LIGHTER = 135;
constexpr int BLOCK_DARKER = 140;
constexpr int BLOCK_OUTLINE_DARKER = 170;
const QColor BLOCK_HIGHLIGHT_COLOR(255, 255, 255, 140);

const QColor PAUSE_VEIL_COLOR(0, 0, 0, 160);
const QColor PAUSE_TEXT_COLOR(255, 255, 255);
const char *const PAUSE_TEXT = "PAUSED\nPress P to Resume";
constexpr int PAUSE_FONT_PT = 20;

const QColor GAME_OVER_VEIL_COLOR(10, 0, 0, 190);
const QColor GAME_OVER_TITLE_COLOR(255, 60, 60);
const char *const GAME_OVER_TITLE = "GAME OVER";
constexpr int GAME_OVER_TITLE_PT = 22;
constexpr int GAME_OVER_TITLE_TOP = 200;
constexpr int GAME_OVER_TITLE_HEIGHT = 60;
const QColor GAME_OVER_HINT_COLOR(200, 210, 230);
const char *const GAME_OVER_HINT = "Press 'NEW GAME' to restart";
constexpr int GAME_OVER_HINT_PT = 11;
constexpr int GAME_OVER_HINT_TOP = 270;
constexpr int GAME_OVER_HINT_HEIGHT = 40;

const char *const VEIL_FONT_FAMILY = "Segoe UI";

// A translucent fill and a dashed outline, without the block's gradient and highlights.
void draw_ghost_cell(QPainter &painter, qreal bx, qreal by, qreal w, qreal h, const QColor &ghost_color)
{
    // The colour is rebuilt from its three channels so that the ghost's own alpha, 35 of 255,
    // replaces the piece's.
    painter.setBrush(QColor(ghost_color.red(), ghost_color.green(), ghost_color.blue(), GHOST_FILL_ALPHA));
    painter.setPen(QPen(ghost_color.lighter(GHOST_PEN_LIGHTER), GHOST_PEN_WIDTH, Qt::DashLine));
    // The 1.5-pixel pen reaches 0.75 pixels beyond this rectangle, so the one-pixel inset keeps
    // the outline inside the cell.
    painter.drawRoundedRect(QRectF(bx + 1, by + 1, w - 2, h - 2), BLOCK_RADIUS, BLOCK_RADIUS);
}

// A particle fades and shrinks together as its life runs down.
void draw_particles(QPainter &painter, const std::vector<Particle> &particles)
{
    // Without this each disc would be outlined in whatever pen the painter holds.
    painter.setPen(Qt::NoPen);
    for (const Particle &p : particles) {
        // Life starts at 1.0 and only falls, and update_particles erases the dead before the
        // repaint, so the alpha stays within 0 to 255; a life of 0.5 gives 127.
        painter.setBrush(QColor(p.color.red(), p.color.green(), p.color.blue(), int(255 * p.life)));
        painter.drawEllipse(QPointF(p.x, p.y), p.size * p.life, p.size * p.life);
    }
}

// At most one veil: the pause first, else the game over.
void draw_veil(QPainter &painter, const MainWindow &window, const QRect &rect, BoardLayers &layers)
{
    // A window that is neither paused nor flagged game_over gets no veil, even when nothing is
    // being played.
    if (window.is_paused) {
        layers.fill_veil(painter, PAUSE_VEIL_COLOR);
        painter.setPen(PAUSE_TEXT_COLOR);
        painter.setFont(QFont(VEIL_FONT_FAMILY, PAUSE_FONT_PT, QFont::Bold));
        painter.drawText(rect, Qt::AlignCenter, PAUSE_TEXT);
    } else if (!window.is_playing && window.game_over) {
        layers.fill_veil(painter, GAME_OVER_VEIL_COLOR);
        painter.setPen(GAME_OVER_TITLE_COLOR);
        painter.setFont(QFont(VEIL_FONT_FAMILY, GAME_OVER_TITLE_PT, QFont::Bold));
        // The title's band runs from y 200 to 260 and the hint's from 270 to 310, both fixed for a
        // board 640 pixels high.
        painter.drawText(
            QRect(0, GAME_OVER_TITLE_TOP, rect.width(), GAME_OVER_TITLE_HEIGHT), Qt::AlignCenter, GAME_OVER_TITLE);
        painter.setPen(GAME_OVER_HINT_COLOR);
        painter.setFont(QFont(VEIL_FONT_FAMILY, GAME_OVER_HINT_PT, QFont::Normal));
        painter.drawText(
            QRect(0, GAME_OVER_HINT_TOP, rect.width(), GAME_OVER_HINT_HEIGHT), Qt::AlignCenter, GAME_OVER_HINT);
    }
}

} // namespace

// The window pointer is followed unchecked on every paint, so it must not be null and must outlive
// the board's painting. The layers take plain function pointers, so draw_cell can't rely on a
// board object.
VorblokBoard::VorblokBoard(MainWindow *main_window, QWidget *parent)
    : QFrame(parent)
    , main_window(main_window)
    , grid(empty_grid())
    , piece_x(0)
    , piece_y(0)
    , layers(draw_cell, draw_ghost_cell)
{
    setFixedSize(320, 640);
    // The board takes focus by click and by Tab; key events it leaves unaccepted travel up to the
    // window.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(BOARD_STYLE);
}

// Every paint draws the whole well from the current state, in layers from the bottom up; only the layers that
// never change are drawn once and blitted.
void VorblokBoard::paintEvent(QPaintEvent *event)
{
    // The frame goes first, since the cells span the full widget and its border would otherwise
    // cover the outer ones.
    QFrame::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Converting before dividing keeps the fraction when the width is no multiple of the column
    // count.
    const qreal cell_w = qreal(width()) / BOARD_WIDTH;
    const qreal cell_h = qreal(height()) / BOARD_HEIGHT;
    // Must come before any layer is drawn, because the cached images fit one size and pixel ratio
    // only.
    layers.prepare(size(), devicePixelRatioF(), QSizeF(cell_w, cell_h));

    layers.draw_grid_lines(painter);
    draw_locked_cells(painter, cell_w, cell_h);
    // An empty piece skips both drawing calls, and with them the table lookup by current_type.
    const bool has_piece = !current_piece.isEmpty();
    if (has_piece && main_window->is_playing && !main_window->is_paused)
        draw_ghost(painter, cell_w, cell_h);
    // Still drawn under the pause veil, unlike its ghost.
    if (has_piece && main_window->is_playing)
        draw_falling_piece(painter, cell_w, cell_h);
    draw_particles(painter, particles);
    draw_veil(painter, *main_window, rect(), layers);
}

// A grid cell holds a colour name, or an empty string when free. With 32-pixel cells, row 19 and
// column 3 land at (96, 608).
void VorblokBoard::draw_locked_cells(QPainter &painter, qreal cell_w, qreal cell_h)
{
    for (int r = 0; r < BOARD_HEIGHT; ++r) {
        for (int c = 0; c < BOARD_WIDTH; ++c) {
            const QString &color_name = grid[r][c];
            if (!color_name.isEmpty())
                layers.draw_block(painter, c * cell_w, r * cell_h, QColor(color_name));
        }
    }
}

// Uses the falling piece's cells and columns; only the row differs, and it is fetched once for the
// whole piece.
void VorblokBoard::draw_ghost(QPainter &painter, qreal cell_w, qreal cell_h)
{
    const int ghost_y = get_ghost_y();
    const QColor ghost_color = PIECES[current_type].color;
    for (const QPoint &cell : current_piece) {
        const qreal bx = (piece_x + cell.x()) * cell_w;
        const qreal by = (ghost_y + cell.y()) * cell_h;
        layers.draw_ghost(painter, bx, by, ghost_color);
    }
}

// Cell offsets are added to the piece's position before scaling: piece_x 3 and offset 1 with
// 32-pixel cells give x 128. A negative row would fall above the widget and be clipped.
void VorblokBoard::draw_falling_piece(QPainter &painter, qreal cell_w, qreal cell_h)
{
    const QColor color = PIECES[current_type].color;
    for (const QPoint &cell : current_piece) {
        const qreal bx = (piece_x + cell.x()) * cell_w;
        const qreal by = (piece_y + cell.y()) * cell_h;
        layers.draw_block(painter, bx, by, color);
    }
}

// A bevelled block one pixel inside its cell: diagonal light-to-dark fill, darker outline, two highlights.
void VorblokBoard::draw_cell(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &color)
{
    const QRectF rect(x + 1, y + 1, w - 2, h - 2);
    QLinearGradient grad(rect.topLeft(), rect.bottomRight());
    grad.setColorAt(0.0, color.lighter(BLOCK_LIGHTER));
    // The plain colour sits past the middle, so the light part takes up more of the diagonal than
    // the dark.
    grad.setColorAt(0.7, color);
    grad.setColorAt(1.0, color.darker(BLOCK_DARKER));

    painter.setBrush(grad);
    painter.setPen(QPen(color.darker(BLOCK_OUTLINE_DARKER), 1));
    painter.drawRoundedRect(rect, BLOCK_RADIUS, BLOCK_RADIUS);

    painter.setPen(QPen(BLOCK_HIGHLIGHT_COLOR, 1));
    const QPointF corner(rect.left() + 2, rect.top() + 2);
    painter.drawLine(corner, QPointF(rect.right() - 2, rect.top() + 2));
    painter.drawLine(corner, QPointF(rect.left() + 2, rect.bottom() - 2));
}
