#pragma once

#include <QFrame>
#include <QString>
#include <QVector>

#include <vector>

#include "rules/pieces.h"
#include "ui/board_layers.h"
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

    static void draw_cell(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &color);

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
    // The layers drawn from the board's own state, in painting order.
    void draw_locked_cells(QPainter &painter, qreal cell_w, qreal cell_h);
    void draw_ghost(QPainter &painter, qreal cell_w, qreal cell_h);
    void draw_falling_piece(QPainter &painter, qreal cell_w, qreal cell_h);

    BoardLayers layers;
};
