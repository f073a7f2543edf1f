#pragma once

#include <QColor>
#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

// A piece type is one of the letters I, O, T, S, Z, J, L; the empty text is "no piece".
using PieceType = QString;

// Cells are [x, y] offsets inside a piece's square box, y growing downward.
// An empty list stands for "no falling piece".
using Cells = QVector<QPoint>;

struct PieceEntry
{
    Cells coords; // spawn orientation
    QColor color;
    int dim = 0; // side of the piece's box
};

// The seven piece kinds, keys kept in the order I, O, T, S, Z, J, L (a sorted map would lose it).
class PieceTable
{
public:
    PieceTable();

    const QStringList &keys() const { return order; }
    bool contains(const PieceType &type) const { return entries.contains(type); }
    // An unknown type, "no piece" among them, gives an entry with no cells, an invalid colour and no box.
    const PieceEntry &operator[](const PieceType &type) const;

private:
    QStringList order;
    QHash<PieceType, PieceEntry> entries;
};

// Fixed once, before the application object exists, and never changed afterwards.
extern const PieceTable PIECES;
