#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QSizeF>

class QPainter;

// The board's layers that never change between frames, drawn once exactly as they would be drawn live and then
// blitted: the grid lines, one block and one ghost cell per colour, and the veils' fills. They hold pixels for
// one board size and pixel ratio; a frame of another size or ratio empties them.
class BoardLayers
{
public:
    // Paints one cell of size (w, h) in `color` with its top-left corner at (x, y).
    using CellPainter = void (*)(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &color);

    BoardLayers(CellPainter block_painter, CellPainter ghost_painter);

    // The geometry of the frame about to be painted; every layer drawn before it was for another is dropped.
    void prepare(const QSize &board_size, qreal pixel_ratio, const QSizeF &cell);

    // The inner grid lines over the whole board.
    void draw_grid_lines(QPainter &painter);
    // One block or one ghost cell with its top-left corner at (x, y).
    void draw_block(QPainter &painter, qreal x, qreal y, const QColor &color);
    void draw_ghost(QPainter &painter, qreal x, qreal y, const QColor &color);
    // Covers the whole board, border and corners included, with a translucent colour.
    void fill_veil(QPainter &painter, const QColor &color);

private:
    void draw_cached_cell(
        QPainter &painter, QHash<QRgb, QImage> &images, CellPainter paint_cell, qreal x, qreal y, const QColor &color);

    CellPainter block_painter;
    CellPainter ghost_painter;
    QSize board_size;
    qreal pixel_ratio = 0.0;
    QSizeF cell;
    bool cells_on_device_pixels = false;
    QImage grid_lines;
    QHash<QRgb, QImage> blocks;
    QHash<QRgb, QImage> ghosts;
    QHash<QRgb, QImage> veils;
};
