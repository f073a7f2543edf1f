#include "ui/board.h"

#include <QPainter>

#include "ui/main_window.h"

namespace {

const char *const BOARD_STYLE = "QFrame { background-color: #0c0e14; border: 2px solid #2e384d; border-radius: 8px; }";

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

void VorblokBoard::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
}

void VorblokBoard::draw_cell(QPainter &, qreal, qreal, qreal, qreal, const QColor &) { }
