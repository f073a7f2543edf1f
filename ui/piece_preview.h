#pragma once

#include <QFrame>
#include <QString>

#include "rules/pieces.h"

// A small box that shows its caption and, when given one, a piece in its spawn orientation.
class PiecePreview : public QFrame
{
    Q_OBJECT

public:
    explicit PiecePreview(const QString &title = QStringLiteral("PREVIEW"), QWidget *parent = nullptr);

    void set_piece(const PieceType &piece_type);

    QString title;
    PieceType piece_type;

protected:
    void paintEvent(QPaintEvent *event) override;
};
