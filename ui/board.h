#pragma once

#include <QFrame>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <vector>

#include "rules/pieces.h"
#include "ui/particles.h"

class MainWindow;
class QPainter;

// The well: its grid of locked cells, the falling piece and the line-clear particles, and their drawing.
class VorblokBoard : public QFrame
{
    Q_OBJECT

public:
    static constexpr int BOARD_WIDTH = 10;
    static constexpr int BOARD_HEIGHT = 20;

    explicit VorblokBoard(MainWindow *main_window, QWidget *parent = nullptr);

    static QVector<QVector<QString>> empty_grid();

    void clear_board();
    bool check_collision(const Cells &piece, int offset_x, int offset_y) const;
    int get_ghost_y() const;
    // The piece of that type at the top, centred, in spawn orientation; whether it fits is the caller's question.
    void place_at_spawn(const PieceType &type);

    void add_particles(int row, const QColor &color);
    void update_particles();

    void draw_cell(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &color) const;

    MainWindow *main_window;
    // Row 0 is the top; an empty text is an empty cell, otherwise the colour name of the piece locked there.
    QVector<QVector<QString>> grid;
    Cells current_piece;
    PieceType current_type;
    int piece_x;
    int piece_y;
    std::vector<Particle> particles;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What never changes between frames is drawn once, exactly as it would be drawn live, and blitted: the grid
    // lines, one block and one ghost cell per colour, and the veils' fills. Valid for one size and pixel ratio.
    void refresh_caches(qreal pixel_ratio);

    QSize cache_size;
    qreal cache_pixel_ratio = 0.0;
    QImage grid_lines;
    QHash<QRgb, QImage> blocks;
    QHash<QRgb, QImage> ghosts;
    QHash<QRgb, QImage> veils;
};
