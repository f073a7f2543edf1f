#include "ui/board.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/main_window.h"

namespace {

const char *const BOARD_STYLE = "QFrame { background-color: #0c0e14; border: 2px solid #2e384d; border-radius: 8px; }";

const QColor GRID_LINE_COLOR(35, 43, 62, 140);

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

// Copies `count` device rows of `layer` from row `from` on to row `to` on.
void copy_rows(QImage &layer, int from, int to, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(layer.scanLine(to + i), layer.constScanLine(from + i), size_t(layer.bytesPerLine()));
}

// The inner lines only: the frame's border stands along the outer edges. The pixels are those of one antialiased
// stroke per line, but Qt hands a stroke of more than a few dozen rows to its painting threads, at many times the
// cost of its pixels. So what is alike is drawn once and copied: every device row of the vertical lines (drawn over
// the top row alone, whose flat ends cover it as the whole stroke does), and every horizontal line that lies a
// whole number of device rows below the first (its rows, the vertical lines under them included). At pixel ratios
// that put the lines between device pixels a copy may differ from the stroke by one level.
void draw_grid_lines(QImage &layer, int width, qreal cell_w, qreal cell_h)
{
    const qreal ratio = layer.devicePixelRatio();
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen vertical_pen(GRID_LINE_COLOR, 1, Qt::SolidLine);
    vertical_pen.setCapStyle(Qt::FlatCap);
    painter.setPen(vertical_pen);
    for (int c = 1; c < VorblokBoard::BOARD_WIDTH; ++c) {
        const int x = int(c * cell_w);
        painter.drawLine(QPointF(x, 0), QPointF(x, 1 / ratio));
    }
    painter.end();
    for (int row = 1; row < layer.height(); ++row)
        copy_rows(layer, 0, row, 1);

    // A line on whole device rows is copied from the first, if that one lies on whole rows too; a copy must not
    // reach into the rows of a neighbouring line.
    const auto on_device_rows = [ratio](int y) { return y * ratio == std::floor(y * ratio); };
    const int first_y = int(cell_h);
    const int band_top = std::max(0, int(std::floor((first_y - 0.5) * ratio)));
    const int band_rows = std::min(layer.height(), int(std::ceil((first_y + 0.5) * ratio))) - band_top;
    const bool copies_fit = on_device_rows(first_y) && std::floor(cell_h) * ratio >= band_rows;
    QVector<int> shifts;
    painter.begin(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(GRID_LINE_COLOR, 1, Qt::SolidLine));
    for (int r = 1; r < VorblokBoard::BOARD_HEIGHT; ++r) {
        const int y = int(r * cell_h);
        const int shift = int((y - first_y) * ratio);
        if (r > 1 && copies_fit && on_device_rows(y) && band_top + band_rows + shift <= layer.height())
            shifts.append(shift);
        else
            painter.drawLine(0, y, width, y);
    }
    painter.end();
    for (const int shift : shifts)
        copy_rows(layer, band_top, band_top + shift, band_rows);
}

// A translucent fill and a dashed outline, without the block's gradient and highlights.
void draw_ghost_cell(QPainter &painter, qreal bx, qreal by, qreal w, qreal h, const QColor &ghost_color)
{
    painter.setBrush(QColor(ghost_color.red(), ghost_color.green(), ghost_color.blue(), GHOST_FILL_ALPHA));
    painter.setPen(QPen(ghost_color.lighter(GHOST_PEN_LIGHTER), GHOST_PEN_WIDTH, Qt::DashLine));
    painter.drawRoundedRect(QRectF(bx + 1, by + 1, w - 2, h - 2), BLOCK_RADIUS, BLOCK_RADIUS);
}

// A transparent layer of `size` logical pixels at the board's pixel ratio, with the painter set up as on the board.
QImage transparent_layer(const QSizeF &size, qreal pixel_ratio)
{
    QImage layer((size * pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixel_ratio);
    layer.fill(Qt::transparent);
    return layer;
}

// When every cell corner falls on a whole device pixel, a cell drawn once at the origin and blitted lands pixel
// for pixel where drawing it in place would; otherwise the antialiasing would differ, and cells are drawn live.
bool cells_on_device_pixels(qreal cell_w, qreal cell_h, qreal pixel_ratio)
{
    const qreal w = cell_w * pixel_ratio;
    const qreal h = cell_h * pixel_ratio;
    return w == std::floor(w) && h == std::floor(h);
}

// Blits the cell's cached image for `color`, drawing it with `draw` the first time; `draw` paints one cell with
// its top-left corner at the given point.
template<typename Draw>
void paint_cell(QPainter &painter, QHash<QRgb, QImage> &cache, bool cached, qreal pixel_ratio, const QRectF &cell,
    const QColor &color, Draw draw)
{
    if (!cached) {
        draw(painter, cell.topLeft());
        return;
    }
    auto it = cache.find(color.rgba());
    if (it == cache.end()) {
        QImage layer = transparent_layer(cell.size(), pixel_ratio);
        QPainter layer_painter(&layer);
        layer_painter.setRenderHint(QPainter::Antialiasing);
        draw(layer_painter, QPointF(0, 0));
        layer_painter.end();
        it = cache.insert(color.rgba(), layer);
    }
    painter.drawImage(cell.topLeft(), *it);
}

// A particle fades and shrinks together as its life runs down.
void draw_particles(QPainter &painter, const std::vector<Particle> &particles)
{
    painter.setPen(Qt::NoPen);
    for (const Particle &p : particles) {
        painter.setBrush(QColor(p.color.red(), p.color.green(), p.color.blue(), int(255 * p.life)));
        painter.drawEllipse(QPointF(p.x, p.y), p.size * p.life, p.size * p.life);
    }
}

// At most one veil: the pause first, else the game over. `fill` covers the whole board with a translucent colour.
template<typename Fill> void draw_veil(QPainter &painter, const MainWindow &window, const QRect &rect, Fill fill)
{
    if (window.is_paused) {
        fill(PAUSE_VEIL_COLOR);
        painter.setPen(PAUSE_TEXT_COLOR);
        painter.setFont(QFont(VEIL_FONT_FAMILY, PAUSE_FONT_PT, QFont::Bold));
        painter.drawText(rect, Qt::AlignCenter, PAUSE_TEXT);
    } else if (!window.is_playing && window.game_over) {
        fill(GAME_OVER_VEIL_COLOR);
        painter.setPen(GAME_OVER_TITLE_COLOR);
        painter.setFont(QFont(VEIL_FONT_FAMILY, GAME_OVER_TITLE_PT, QFont::Bold));
        painter.drawText(
            QRect(0, GAME_OVER_TITLE_TOP, rect.width(), GAME_OVER_TITLE_HEIGHT), Qt::AlignCenter, GAME_OVER_TITLE);
        painter.setPen(GAME_OVER_HINT_COLOR);
        painter.setFont(QFont(VEIL_FONT_FAMILY, GAME_OVER_HINT_PT, QFont::Normal));
        painter.drawText(
            QRect(0, GAME_OVER_HINT_TOP, rect.width(), GAME_OVER_HINT_HEIGHT), Qt::AlignCenter, GAME_OVER_HINT);
    }
}

} // namespace

VorblokBoard::VorblokBoard(MainWindow *main_window, QWidget *parent)
    : QFrame(parent)
    , main_window(main_window)
    , grid(empty_grid())
    , piece_x(0)
    , piece_y(0)
{
    setFixedSize(320, 640);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(BOARD_STYLE);
}

// Every paint draws the whole well from the current state, in layers from the bottom up; only the caches of
// unchanging layers are written.
void VorblokBoard::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal cell_w = qreal(width()) / BOARD_WIDTH;
    const qreal cell_h = qreal(height()) / BOARD_HEIGHT;
    refresh_caches(devicePixelRatioF());
    const bool cached = cells_on_device_pixels(cell_w, cell_h, cache_pixel_ratio);

    if (grid_lines.isNull()) {
        grid_lines = transparent_layer(size(), cache_pixel_ratio);
        draw_grid_lines(grid_lines, width(), cell_w, cell_h);
    }
    painter.drawImage(QPointF(0, 0), grid_lines);

    const auto block = [this, cell_w, cell_h](const QColor &color) {
        return [this, cell_w, cell_h, color](
                   QPainter &p, const QPointF &at) { draw_cell(p, at.x(), at.y(), cell_w, cell_h, color); };
    };
    const auto cell_rect
        = [cell_w, cell_h](int column, int row) { return QRectF(column * cell_w, row * cell_h, cell_w, cell_h); };

    for (int r = 0; r < BOARD_HEIGHT; ++r) {
        for (int c = 0; c < BOARD_WIDTH; ++c) {
            const QString &color_name = grid[r][c];
            if (!color_name.isEmpty()) {
                const QColor color(color_name);
                paint_cell(painter, blocks, cached, cache_pixel_ratio, cell_rect(c, r), color, block(color));
            }
        }
    }

    const bool has_piece = !current_piece.isEmpty();
    if (has_piece && main_window->is_playing && !main_window->is_paused) {
        const int ghost_y = get_ghost_y();
        const QColor ghost_color = PIECES[current_type].color;
        const auto ghost = [cell_w, cell_h, ghost_color](QPainter &p, const QPointF &at) {
            draw_ghost_cell(p, at.x(), at.y(), cell_w, cell_h, ghost_color);
        };
        for (const QPoint &cell : current_piece)
            paint_cell(painter, ghosts, cached, cache_pixel_ratio, cell_rect(piece_x + cell.x(), ghost_y + cell.y()),
                ghost_color, ghost);
    }

    // Still drawn under the pause veil, unlike its ghost.
    if (has_piece && main_window->is_playing) {
        const QColor color = PIECES[current_type].color;
        for (const QPoint &cell : current_piece)
            paint_cell(painter, blocks, cached, cache_pixel_ratio, cell_rect(piece_x + cell.x(), piece_y + cell.y()),
                color, block(color));
    }

    draw_particles(painter, particles);
    // A translucent fill of the whole board costs several times the blit of a layer filled once with that colour.
    const auto fill_veil = [this, &painter](const QColor &color) {
        QImage &veil = veils[color.rgba()];
        if (veil.isNull()) {
            veil = transparent_layer(size(), cache_pixel_ratio);
            veil.fill(color);
        }
        painter.drawImage(QPointF(0, 0), veil);
    };
    draw_veil(painter, *main_window, rect(), fill_veil);
}

// The caches hold pixels for one size and pixel ratio; either changing empties them.
void VorblokBoard::refresh_caches(qreal pixel_ratio)
{
    if (cache_size == size() && cache_pixel_ratio == pixel_ratio)
        return;
    cache_size = size();
    cache_pixel_ratio = pixel_ratio;
    grid_lines = QImage();
    blocks.clear();
    ghosts.clear();
    veils.clear();
}

// A bevelled block one pixel inside its cell: diagonal light-to-dark fill, darker outline, two highlights.
void VorblokBoard::draw_cell(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &color) const
{
    const QRectF rect(x + 1, y + 1, w - 2, h - 2);
    QLinearGradient grad(rect.topLeft(), rect.bottomRight());
    grad.setColorAt(0.0, color.lighter(BLOCK_LIGHTER));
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
