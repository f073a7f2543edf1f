#pragma once

#include "ui/board.h"

class QPainter;

// The board's drawing exactly as the game describes it, step by step: every layer antialiased and drawn afresh,
// nothing cached. The reference that the board's own, faster paint is compared with, pixel for pixel and in time.
// Paints everything after the base frame; the painter must be open on a widget or image of the board's size.
void paint_literal(QPainter &painter, const VorblokBoard &board);

// A board that paints `source`'s state literally: its own styled frame, then paint_literal. Same size and sheet
// as the board, so render() or grab() of the two compare like for like.
class LiteralBoard : public VorblokBoard
{
public:
    explicit LiteralBoard(const VorblokBoard &source);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const VorblokBoard &source;
};
