#include "ui/piece_preview.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRect>

namespace {

const char *const PREVIEW_STYLE
    = "QFrame { background-color: #12151c; border: 2px solid #232936; border-radius: 8px; }";
constexpr int PREVIEW_WIDTH = 130;
constexpr int PREVIEW_HEIGHT = 110;

const QColor CAPTION_COLOR(150, 160, 180);
const char *const CAPTION_FONT = "Segoe UI";
constexpr int CAPTION_POINT_SIZE = 8;
constexpr int CAPTION_TOP = 6;
constexpr int CAPTION_HEIGHT = 20;

constexpr int CELL_SIZE = 18;
// The top of a four-cell box; smaller boxes sit half a cell lower for each missing cell, so every box is
// centred on the same point.
constexpr double BOX_TOP = 32.0;
constexpr int BOX_CELLS = 4;
constexpr double CORNER_RADIUS = 3.0;
constexpr int SHADE_FACTOR = 130;
constexpr int OUTLINE_FACTOR = 180;
const QColor HIGHLIGHT_COLOR(255, 255, 255, 120);

} // namespace

PiecePreview::PiecePreview(const QString &title, QWidget *parent)
    : QFrame(parent)
    , title(title)
{
    setFixedSize(PREVIEW_WIDTH, PREVIEW_HEIGHT);
    setStyleSheet(PREVIEW_STYLE);
}

// Any value is taken: one that is no piece shows the caption alone.
void PiecePreview::set_piece(const PieceType &piece_type)
{
    this->piece_type = piece_type;
    update();
}

void PiecePreview::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(CAPTION_COLOR);
    painter.setFont(QFont(CAPTION_FONT, CAPTION_POINT_SIZE, QFont::Bold));
    painter.drawText(QRect(0, CAPTION_TOP, width(), CAPTION_HEIGHT), Qt::AlignCenter, title);

    if (piece_type.isEmpty() || !PIECES.contains(piece_type))
        return;

    // The spawn orientation straight from the table: turns on the board never reach a preview.
    const PieceEntry &piece = PIECES[piece_type];
    const double offset_x = (width() - piece.dim * CELL_SIZE) / 2.0;
    const double offset_y = BOX_TOP + ((BOX_CELLS - piece.dim) * CELL_SIZE) / 2.0;
    for (const QPoint &cell : piece.coords) {
        const int rx = int(offset_x + cell.x() * CELL_SIZE);
        const int ry = int(offset_y + cell.y() * CELL_SIZE);

        QLinearGradient gradient(rx, ry, rx + CELL_SIZE, ry + CELL_SIZE);
        gradient.setColorAt(0, piece.color.lighter(SHADE_FACTOR));
        gradient.setColorAt(1, piece.color.darker(SHADE_FACTOR));
        painter.setBrush(gradient);
        painter.setPen(QPen(piece.color.darker(OUTLINE_FACTOR), 1));
        painter.drawRoundedRect(rx, ry, CELL_SIZE - 1, CELL_SIZE - 1, CORNER_RADIUS, CORNER_RADIUS);

        painter.setPen(QPen(HIGHLIGHT_COLOR, 1));
        painter.drawLine(rx + 2, ry + 2, rx + CELL_SIZE - 3, ry + 2);
    }
}
