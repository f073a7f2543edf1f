#include "ui/piece_preview.h"

PiecePreview::PiecePreview(const QString &title, QWidget *parent)
    : QFrame(parent)
    , title(title)
{
    setFixedSize(130, 110);
}

void PiecePreview::set_piece(const PieceType &piece_type)
{
    this->piece_type = piece_type;
    update();
}

void PiecePreview::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
}
