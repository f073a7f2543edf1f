/*
 * Fills the one piece table during static initialisation, with a list that keeps the order and a
 * hash for lookup, and answers any type the hash lacks with one shared empty entry.
 */
#include "rules/pieces.h"

PieceTable::PieceTable()
{
    // Each call fills both containers, so every key in the list is also found in the hash.
    const auto add = [this](const PieceType &type, Cells coords, QColor color, int dim) {
        order.append(type);
        entries.insert(type, PieceEntry{std::move(coords), color, dim});
    };
    add("I", {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, QColor(0, 240, 240), 4);
    add("O", {{1, 0}, {2, 0}, {1, 1}, {2, 1}}, QColor(240, 240, 0), 4);
    add("T", {{1, 0}, {0, 1}, {1, 1}, {2, 1}}, QColor(160, 0, 240), 3);
    add("S", {{1, 0}, {2, 0}, {0, 1}, {1, 1}}, QColor(0, 240, 0), 3);
    add("Z", {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, QColor(240, 0, 0), 3);
    add("J", {{0, 0}, {0, 1}, {1, 1}, {2, 1}}, QColor(33, 100, 243), 3);
    add("L", {{2, 0}, {0, 1}, {1, 1}, {2, 1}}, QColor(255, 140, 0), 3);
}

const PieceEntry &PieceTable::operator[](const PieceType &type) const
{
    // No cells and no box: whatever asks for an unknown type gets nothing to place or draw.
    static const PieceEntry NO_PIECE;
    const auto it = entries.constFind(type);
    return it != entries.constEnd() ? *it : NO_PIECE;
}

const PieceTable PIECES;
