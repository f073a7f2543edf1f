/*
 * Paints a board's state back to front: grid lines, locked cells, ghost, falling piece, particles,
 * and last the pause or game-over veil with its text. The cells, piece and particles come from the
 * board, while the flags that decide which layers appear come from its window. LiteralBoard wraps
 * this drawing in a widget and holds only a reference to the board it shows, so that board must
 * outlive it.
 */
#include "support/literal_paint.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include "rules/pieces.h"
#include "ui/main_window.h"

namespace {

// One bevelled block, drawn here on its own rather than through the board's, so that the comparison checks the
// block's look and not only how the board caches it.
void draw_block(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &color)
{
    // Inset by one pixel on each side: a 32-pixel cell at (96, 320) gets a 30 by 30 block starting
    // at (97, 321).
    const QRectF rect(x + 1, y + 1, w - 2, h - 2);
    QLinearGradient grad(rect.topLeft(), rect.bottomRight());
    grad.setColorAt(0.0, color.lighter(135));
    grad.setColorAt(0.7, color);
    grad.setColorAt(1.0, color.darker(140));
    painter.setBrush(grad);
    painter.setPen(QPen(color.darker(170), 1));
    painter.drawRoundedRect(rect, 3, 3);

    // Drawn after the fill and outline so that the translucent white lies on top, two pixels
    // inside the block's edge.
    painter.setPen(QPen(QColor(255, 255, 255, 140), 1));
    painter.drawLine(QPointF(rect.left() + 2, rect.top() + 2), QPointF(rect.right() - 2, rect.top() + 2));
    painter.drawLine(QPointF(rect.left() + 2, rect.top() + 2), QPointF(rect.left() + 2, rect.bottom() - 2));
}

} // namespace

void paint_literal(QPainter &painter, const VorblokBoard &board)
{
    const MainWindow &window = *board.main_window;
    const int width = board.width();
    const int height = board.height();
    const QRect rect = board.rect();
    painter.setRenderHint(QPainter::Antialiasing);

    // Kept fractional, so a width of 315 over 10 columns gives cells of 31.5 pixels.
    const qreal cell_w = qreal(width) / VorblokBoard::BOARD_WIDTH;
    const qreal cell_h = qreal(height) / VorblokBoard::BOARD_HEIGHT;

    const QPen grid_pen(QColor(35, 43, 62, 140), 1, Qt::SolidLine);
    painter.setPen(grid_pen);
    for (int c = 1; c < VorblokBoard::BOARD_WIDTH; ++c) {
        const int x = int(c * cell_w);
        painter.drawLine(x, 0, x, height);
    }
    for (int r = 1; r < VorblokBoard::BOARD_HEIGHT; ++r) {
        const int y = int(r * cell_h);
        painter.drawLine(0, y, width, y);
    }

    for (int r = 0; r < VorblokBoard::BOARD_HEIGHT; ++r) {
        for (int c = 0; c < VorblokBoard::BOARD_WIDTH; ++c) {
            const QString &color_name = board.grid[r][c];
            if (!color_name.isEmpty())
                draw_block(painter, c * cell_w, r * cell_h, cell_w, cell_h, QColor(color_name));
        }
    }

    const bool has_piece = !board.current_piece.isEmpty();
    // Pausing hides the ghost but not the falling piece, whose condition below leaves is_paused
    // out.
    if (has_piece && window.is_playing && !window.is_paused) {
        const int ghost_y = board.get_ghost_y();
        const QColor ghost_color = PIECES[board.current_type].color;
        for (const QPoint &cell : board.current_piece) {
            const qreal bx = (board.piece_x + cell.x()) * cell_w;
            const qreal by = (ghost_y + cell.y()) * cell_h;
            painter.setBrush(QColor(ghost_color.red(), ghost_color.green(), ghost_color.blue(), 35));
            painter.setPen(QPen(ghost_color.lighter(120), 1.5, Qt::DashLine));
            painter.drawRoundedRect(QRectF(bx + 1, by + 1, cell_w - 2, cell_h - 2), 3, 3);
        }
    }

    // Comes after the ghost, so a piece at rest covers its own landing mark.
    if (has_piece && window.is_playing) {
        const QColor color = PIECES[board.current_type].color;
        for (const QPoint &cell : board.current_piece)
            draw_block(painter, (board.piece_x + cell.x()) * cell_w, (board.piece_y + cell.y()) * cell_h, cell_w,
                cell_h, color);
    }

    for (const Particle &p : board.particles) {
        // Life scales both opacity and radius, so it must stay within 0 to 1: at 0.5 the alpha is
        // int(127.5) = 127 and the radius is half of size.
        painter.setBrush(QColor(p.color.red(), p.color.green(), p.color.blue(), int(255 * p.life)));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(p.x, p.y), p.size * p.life, p.size * p.life);
    }

    // Pause takes precedence over game over. A window that is neither playing nor over gets no
    // veil.
    if (window.is_paused) {
        painter.fillRect(rect, QColor(0, 0, 0, 160));
        painter.setPen(QColor(255, 255, 255));
        painter.setFont(QFont("Segoe UI", 20, QFont::Bold));
        painter.drawText(rect, Qt::AlignCenter, "PAUSED\nPress P to Resume");
    } else if (!window.is_playing && window.game_over) {
        painter.fillRect(rect, QColor(10, 0, 0, 190));
        painter.setPen(QColor(255, 60, 60));
        painter.setFont(QFont("Segoe UI", 22, QFont::Bold));
        painter.drawText(QRect(0, 200, width, 60), Qt::AlignCenter, "GAME OVER");
        painter.setPen(QColor(200, 210, 230));
        painter.setFont(QFont("Segoe UI", 11, QFont::Normal));
        painter.drawText(QRect(0, 270, width, 40), Qt::AlignCenter, "Press 'NEW GAME' to restart");
    }
}

LiteralBoard::LiteralBoard(const VorblokBoard &source)
    : VorblokBoard(source.main_window)
    , source(source)
{ }

void LiteralBoard::paintEvent(QPaintEvent *event)
{
    // Calls QFrame's handler and not VorblokBoard's, which leaves only the styled frame
    // underneath. It must finish before the painter opens, since a widget takes one active painter
    // at a time.
    QFrame::paintEvent(event);
    QPainter painter(this);
    paint_literal(painter, source);
}
