/*
 * Checks the board as data, without painting: the piece table, the grid, collisions, the ghost row
 * and clearing. The tests write the board's fields directly or through set_rows, then call the
 * method under test and compare. A function ending in _data supplies the rows for the test of the
 * same name, which fetches its columns by name. The well is 10 columns by 20 rows, with row 0 at
 * the top.
 */
#include <QtTest>

#include "rules/pieces.h"
#include "support/fixture.h"
#include "ui/board.h"
#include "ui/main_window.h"

class BoardModelTest : public WindowTest
{
    Q_OBJECT

private slots:
    void pieceTableHoldsTheSevenKindsInOrder()
    {
        QCOMPARE(PIECES.keys(), QStringList({"I", "O", "T", "S", "Z", "J", "L"}));
        for (const QString &type : PIECES.keys()) {
            QCOMPARE(PIECES[type].coords.size(), 4);
            QCOMPARE(PIECES[type].dim, (type == "I" || type == "O") ? 4 : 3);
        }
        QCOMPARE(PIECES["T"].coords, Cells({{1, 0}, {0, 1}, {1, 1}, {2, 1}}));
        QCOMPARE(PIECES["I"].coords, Cells({{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    }

    void unknownPieceTypeHasNothingToPlace_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("no piece") << QString();
        QTest::newRow("lower-case letter") << QStringLiteral("t");
        QTest::newRow("not a letter of the table") << QStringLiteral("Q");
    }

    void unknownPieceTypeHasNothingToPlace()
    {
        QFETCH(QString, type);
        const PieceEntry &entry = PIECES[type];
        QVERIFY(entry.coords.isEmpty());
        QVERIFY(!entry.color.isValid());
        QCOMPARE(entry.dim, 0);
        // Asked after the lookup above, so a lookup that inserted the missing key would fail here.
        QVERIFY(!PIECES.contains(type));
    }

    void lockedCellColourNames_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("I") << "I" << "#00f0f0";
        QTest::newRow("O") << "O" << "#f0f000";
        QTest::newRow("T") << "T" << "#a000f0";
        QTest::newRow("S") << "S" << "#00f000";
        QTest::newRow("Z") << "Z" << "#f00000";
        QTest::newRow("J") << "J" << "#2164f3";
        QTest::newRow("L") << "L" << "#ff8c00";
    }
    void lockedCellColourNames()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        // These strings are what the grid stores for a locked cell. QColor::name() leaves the
        // alpha out, so it is checked separately.
        QCOMPARE(PIECES[type].color.name(), name);
        QCOMPARE(PIECES[type].color.alpha(), 255);
    }

    void startsEmptyWithTheWidgetSetUp()
    {
        QCOMPARE(board->size(), QSize(320, 640));
        // Equal minimum and maximum sizes mean that the widget has a fixed size.
        QCOMPARE(board->minimumSize(), board->maximumSize());
        QCOMPARE(board->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(board->styleSheet(),
                 QString("QFrame { background-color: #0c0e14; border: 2px solid #2e384d; border-radius: 8px; }"));
        QCOMPARE(board->main_window, fx->window.get());
        QCOMPARE(board->grid.size(), VorblokBoard::BOARD_HEIGHT);
        for (const auto &row : board->grid) {
            QCOMPARE(row.size(), VorblokBoard::BOARD_WIDTH);
            for (const QString &cell : row)
                QVERIFY(cell.isEmpty());
        }
        QVERIFY(board->current_piece.isEmpty());
        QVERIFY(board->current_type.isEmpty());
        QCOMPARE(board->piece_x, 0);
        QCOMPARE(board->piece_y, 0);
        QVERIFY(board->particles.empty());
    }

    void writingOneCellChangesNoOther()
    {
        // Checking the whole grid after one write would reveal rows that share their storage.
        board->grid[7][4] = "#a000f0";
        for (int r = 0; r < VorblokBoard::BOARD_HEIGHT; ++r)
            for (int c = 0; c < VorblokBoard::BOARD_WIDTH; ++c)
                QCOMPARE(board->grid[r][c].isEmpty(), !(r == 7 && c == 4));
    }

    void collision_data()
    {
        QTest::addColumn<QStringList>("rows"); // bottom rows of the grid
        QTest::addColumn<Cells>("piece");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("collides");
        // With a single cell at the piece's origin, x and y are directly the column and row being
        // tested.
        const Cells one{{0, 0}};
        QTest::newRow("inside an empty well") << QStringList() << one << 4 << 10 << false;
        QTest::newRow("left wall") << QStringList() << one << -1 << 10 << true;
        QTest::newRow("right wall") << QStringList() << one << 10 << 10 << true;
        QTest::newRow("floor") << QStringList() << one << 4 << 20 << true;
        QTest::newRow("row 19 free") << QStringList() << one << 4 << 19 << false;
        QTest::newRow("row 19 occupied") << QStringList{"....X....."} << one << 4 << 19 << true;
        // Two strings fill rows 18 and 19, so the locked cell is at column 0 of row 18.
        QTest::newRow("locked cell") << QStringList{"X.........", ".........."} << one << 0 << 18 << true;
        QTest::newRow("above the top, inside the walls") << QStringList() << one << 4 << -3 << false;
        QTest::newRow("above the top, left wall") << QStringList() << one << -1 << -3 << true;
        QTest::newRow("above the top, right wall") << QStringList() << one << 10 << -1 << true;
        // With no cells there is nothing to collide, even at a position far outside the well.
        QTest::newRow("empty cell list") << QStringList() << Cells() << -5 << 40 << false;
        // The upper cell is in row 19, still inside; the lower one would be in row 20, and one
        // such cell is enough.
        QTest::newRow("lowest cell below the floor")
            << QStringList() << Cells({{0, 0}, {0, 1}}) << 9 << 19 << true;
    }
    void collision()
    {
        QFETCH(QStringList, rows);
        QFETCH(Cells, piece);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, collides);
        set_rows(*board, rows);
        QCOMPARE(board->check_collision(piece, x, y), collides);
    }

    void aboveTheTopNeverReadsTheGrid()
    {
        // With the whole grid filled, any lookup of a row inside the well reports a collision.
        for (auto &row : board->grid)
            row.fill("#f00000");
        // The T covers two rows. At y = -2 they are -2 and -1, both above the grid; at y = -1 the
        // lower one is row 0, which is filled.
        QVERIFY(!board->check_collision(PIECES["T"].coords, 3, -2));
        QVERIFY(board->check_collision(PIECES["T"].coords, 3, -1));
    }

    void ghostRowOfEveryPieceInAnEmptyWell_data()
    {
        QTest::addColumn<QString>("type");
        for (const QString &type : PIECES.keys())
            QTest::newRow(qPrintable(type)) << type;
    }
    void ghostRowOfEveryPieceInAnEmptyWell()
    {
        QFETCH(QString, type);
        board->current_type = type;
        board->current_piece = PIECES[type].coords;
        board->piece_x = 3;
        board->piece_y = 0;
        // Spawn cells reach down to the second row of the box, so at 18 the lowest ones lie in row
        // 19. The next check makes sure that asking for the ghost does not move the piece.
        QCOMPARE(board->get_ghost_y(), 18);
        QCOMPARE(board->piece_y, 0);
    }

    void ghostOfARestingPieceIsItsOwnRow()
    {
        // Only row 19 is filled. The T's lower cells are at y + 1, so 17 puts them in row 18, and
        // 18 would put them in the locked row.
        set_rows(*board, {"...XXX...."});
        board->current_type = "T";
        board->current_piece = PIECES["T"].coords;
        board->piece_x = 3;
        board->piece_y = 17;
        QCOMPARE(board->get_ghost_y(), 17);
        board->piece_y = 12;
        QCOMPARE(board->get_ghost_y(), 17);
    }

    void ghostNeverRisesAboveAnOverlappingPiece()
    {
        // The last argument is the grid row of the last string, so these fill rows 0 and 1,
        // exactly where the O stands. The search starts at the piece's own row and must not move
        // up to look for room.
        set_rows(*board, {"XXXXXXXXXX", "XXXXXXXXXX"}, 1);
        board->current_type = "O";
        board->current_piece = PIECES["O"].coords;
        board->piece_x = 3;
        board->piece_y = 0;
        QCOMPARE(board->get_ghost_y(), 0);
    }

    void ghostWithoutAPieceIsPieceY()
    {
        // An empty cell list collides nowhere, so a search that simply went down until a collision
        // would not end. The second half shows that the cells decide this, not the type.
        board->piece_y = 7;
        QCOMPARE(board->get_ghost_y(), 7);
        board->current_type = "I";
        board->current_piece = Cells();
        QCOMPARE(board->get_ghost_y(), 7);
    }

    void clearBoardKeepsThePiecePosition()
    {
        set_rows(*board, {"XXXXXXXXX.", "X........."});
        board->current_type = "S";
        board->current_piece = PIECES["S"].coords;
        board->piece_x = 5;
        board->piece_y = 11;
        board->particles.emplace_back(10.0, 10.0, QColor(0, 229, 255));
        board->clear_board();
        QCOMPARE(grid_rows(*board), QStringList(20, ".........."));
        QVERIFY(board->current_piece.isEmpty());
        QVERIFY(board->current_type.isEmpty());
        QVERIFY(board->particles.empty());
        // Only the position outlives the clearing, so code that places the next piece must set it.
        QCOMPARE(board->piece_x, 5);
        QCOMPARE(board->piece_y, 11);
    }
};

// QTEST_MAIN creates the application object that widgets need. The moc output is included after
// the class because a Q_OBJECT class defined in a .cpp file needs its generated code compiled
// along with it.
QTEST_MAIN(BoardModelTest)
#include "tst_board_model.moc"
