#include "ui/board_layers.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/board.h"

namespace {

const QColor GRID_LINE_COLOR(35, 43, 62, 140);

// A transparent layer of `size` logical pixels at the board's pixel ratio.
QImage transparent_layer(const QSizeF &size, qreal pixel_ratio)
{
    QImage layer((size * pixel_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(pixel_ratio);
    layer.fill(Qt::transparent);
    return layer;
}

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
void build_grid_lines(QImage &layer, int width, qreal cell_w, qreal cell_h)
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

} // namespace

BoardLayers::BoardLayers(CellPainter block_painter, CellPainter ghost_painter)
    : block_painter(block_painter)
    , ghost_painter(ghost_painter)
{ }

void BoardLayers::prepare(const QSize &board_size, qreal pixel_ratio, const QSizeF &cell)
{
    if (board_size == this->board_size && pixel_ratio == this->pixel_ratio)
        return;
    this->board_size = board_size;
    this->pixel_ratio = pixel_ratio;
    this->cell = cell;
    // When every cell corner falls on a whole device pixel, a cell drawn once at the origin and blitted lands pixel
    // for pixel where drawing it in place would; otherwise the antialiasing would differ, and cells are drawn live.
    const QSizeF device_cell = cell * pixel_ratio;
    cells_on_device_pixels = device_cell.width() == std::floor(device_cell.width())
        && device_cell.height() == std::floor(device_cell.height());
    grid_lines = QImage();
    blocks.clear();
    ghosts.clear();
    veils.clear();
}

void BoardLayers::draw_grid_lines(QPainter &painter)
{
    if (grid_lines.isNull()) {
        grid_lines = transparent_layer(board_size, pixel_ratio);
        build_grid_lines(grid_lines, board_size.width(), cell.width(), cell.height());
    }
    painter.drawImage(QPointF(0, 0), grid_lines);
}

void BoardLayers::draw_block(QPainter &painter, qreal x, qreal y, const QColor &color)
{
    draw_cached_cell(painter, blocks, block_painter, x, y, color);
}

void BoardLayers::draw_ghost(QPainter &painter, qreal x, qreal y, const QColor &color)
{
    draw_cached_cell(painter, ghosts, ghost_painter, x, y, color);
}

// A translucent fill of the whole board costs several times the blit of a layer filled once with that colour.
void BoardLayers::fill_veil(QPainter &painter, const QColor &color)
{
    QImage &veil = veils[color.rgba()];
    if (veil.isNull()) {
        veil = transparent_layer(board_size, pixel_ratio);
        veil.fill(color);
    }
    painter.drawImage(QPointF(0, 0), veil);
}

void BoardLayers::draw_cached_cell(
    QPainter &painter, QHash<QRgb, QImage> &images, CellPainter paint_cell, qreal x, qreal y, const QColor &color)
{
    if (!cells_on_device_pixels) {
        paint_cell(painter, x, y, cell.width(), cell.height(), color);
        return;
    }
    auto image = images.find(color.rgba());
    if (image == images.end()) {
        QImage layer = transparent_layer(cell, pixel_ratio);
        QPainter layer_painter(&layer);
        layer_painter.setRenderHint(QPainter::Antialiasing);
        paint_cell(layer_painter, 0, 0, cell.width(), cell.height(), color);
        layer_painter.end();
        image = images.insert(color.rgba(), layer);
    }
    painter.drawImage(QPointF(x, y), *image);
}
