/*
 * Checks what happens when a piece comes to rest: a gravity step moves it down or locks it,
 * locking writes its colour into the grid, full rows are cleared and scored, and the next piece
 * spawns. The tests set up the well and the falling piece by hand, call game_tick, lock_piece or
 * clear_lines, and compare the grid as rows of text. That setup has to follow start_game, which
 * empties the grid and spawns a piece of its own.
 */
#include <QLabel>
#include <QtTest>

#include "history/score_manager.h"
#include "rules/pieces.h"
#include "support/fixture.h"
#include "support/paint_counter.h"
#include "ui/board.h"
#include "ui/main_window.h"

namespace {

// The I piece turned once: column 2 of its box, rows 0 to 3.
const Cells VERTICAL_I = {{2, 0}, {2, 1}, {2, 2}, {2, 3}};

const QString EMPTY_ROW = "..........";

// The whole grid as text rows, from the rows given for the bottom of the well.
QStringList well(const QStringList &bottom_rows)
{
    // Pads with empty rows on top up to the board height, so an empty list stands for an empty
    // well.
    return QStringList(VorblokBoard::BOARD_HEIGHT - bottom_rows.size(), EMPTY_ROW) + bottom_rows;
}

} // namespace

class GravityTest : public WindowTest
{
    Q_OBJECT

private slots:
    void pieceFallsOneRowThenLocksOnTheNextStep()
    {
        window->start_game();
        // The T fills rows 0 and 1 of its box. At y 17 it covers rows 17 and 18, so one step is
        // left before it reaches the bottom row, 19.
        place(*board, "T", PIECES["T"].coords, 3, 17);

        window->game_tick();
        QCOMPARE(board->piece_y, 18);
        QCOMPARE(grid_rows(*board), well({}));

        window->game_tick();
        QCOMPARE(grid_rows(*board), well({"....X.....", "...XXX...."}));
        for (const QPoint &cell : QVector<QPoint> {{4, 18}, {3, 19}, {4, 19}, {5, 19}})
            QCOMPARE(board->grid[cell.y()][cell.x()], QString("#a000f0"));
        // The next piece is already falling from the top.
        QCOMPARE(board->piece_y, 0);
        QCOMPARE(board->current_piece, PIECES[board->current_type].coords);
        QVERIFY(window->is_playing);
    }

    void lockOverwritesCellsAndSkipsThoseOutsideTheGrid()
    {
        window->start_game();
        // Puts another colour in the way at column 5, where the piece will lock (x 3 plus box
        // column 2). With y -2 its cells fall on rows -2 to 1. The colour written follows the type
        // "T", not the shape.
        board->grid[1][5] = PIECES["I"].color.name();
        // Two of the four cells stand above the top row.
        place(*board, "T", VERTICAL_I, 3, -2);

        window->lock_piece();

        QCOMPARE(board->grid[0][5], QString("#a000f0"));
        QCOMPARE(board->grid[1][5], QString("#a000f0"));
        QCOMPARE(grid_rows(*board), QStringList({".....X....", ".....X...."}) + QStringList(18, EMPTY_ROW));
    }

    // The points are 100, 300, 500 or 800 for one to four rows, times the level: two rows at level
    // 3 give 900, four at level 2 give 1600.
    void fullRowsAreClearedAndScored_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("lines");

        const QString full = "XXXXXXXXXX";
        QTest::newRow("one row") << QStringList {"X.X.......", full} << 1 << QStringList {"X.X......."} << 100 << 1;
        QTest::newRow("two rows at level 1")
            << QStringList {"XX........", full, full} << 1 << QStringList {"XX........"} << 300 << 2;
        QTest::newRow("two rows at level 3")
            << QStringList {"XX........", full, full} << 3 << QStringList {"XX........"} << 900 << 2;
        QTest::newRow("three rows") << QStringList {full, full, full} << 1 << QStringList {} << 500 << 3;
        QTest::newRow("four rows at level 2")
            << QStringList {".X........", full, full, full, full} << 2 << QStringList {".X........"} << 1600 << 4;
        QTest::newRow("rows 17 and 19 around a row 18 that is not full")
            << QStringList {"X.........", full, "XX.XXXXXXX", full} << 1 << QStringList {"X.........", "XX.XXXXXXX"}
            << 300 << 2;
        QTest::newRow("nine cells are not full")
            << QStringList {"XXXXXXXXX.", ".XXXXXXXXX"} << 1 << QStringList {"XXXXXXXXX.", ".XXXXXXXXX"} << 0 << 0;
    }
    void fullRowsAreClearedAndScored()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, level);
        QFETCH(QStringList, after);
        QFETCH(int, points);
        QFETCH(int, lines);
        window->start_game();
        // Score and line count start above zero, so the test can tell adding from overwriting.
        window->score = 40;
        window->lines_cleared = 2;
        window->level = level;
        set_rows(*board, rows);

        window->clear_lines();

        QCOMPARE(grid_rows(*board), well(after));
        QCOMPARE(window->score, 40 + points);
        QCOMPARE(window->lines_cleared, 2 + lines);
        // Each removed row must be replaced by an empty one of full width at the top, or the grid
        // would shrink.
        QCOMPARE(board->grid.size(), VorblokBoard::BOARD_HEIGHT);
        for (const auto &row : board->grid)
            QCOMPARE(row.size(), VorblokBoard::BOARD_WIDTH);
    }

    void burstsAreAskedTopRowFirstAtTheRowsBeforeTheClear()
    {
        window->start_game();
        set_rows(*board, {"XXXXXXXXXX", "X.........", "XXXXXXXXXX"});

        window->clear_lines();

        QCOMPARE(int(board->particles.size()), 60);
        for (int i = 0; i < 60; ++i) {
            // Each cleared row gives 30 particles at its middle, 32 * row + 16: 560 for row 17,
            // then 624 for row 19. No event loop runs in between, so fx_timer can't fire before
            // the check.
            QCOMPARE(board->particles[i].y, i < 30 ? 32.0 * 17 + 16 : 32.0 * 19 + 16);
            QCOMPARE(board->particles[i].color, QColor(0, 229, 255));
        }
    }

    void lockThatCompletesNoRowScoresNothingAndRefreshesNoLabel()
    {
        window->start_game();
        set_rows(*board, {"XXXXXXXX.."});
        // The O covers columns 8 and 9 in rows 17 and 18. lock_piece doesn't ask for support, so
        // the gap below in row 19 stays open and the row isn't full.
        place(*board, "O", PIECES["O"].coords, 7, 17);
        window->score = 25;
        // A marker text that any refresh of the label would replace.
        window->lbl_score->setText("untouched");
        window->lbl_lines->setText("untouched");

        window->lock_piece();

        QCOMPARE(grid_rows(*board), well({"........XX", "........XX", "XXXXXXXX.."}));
        QCOMPARE(window->score, 25);
        QCOMPARE(window->lines_cleared, 0);
        QCOMPARE(window->lbl_score->text(), QString("untouched"));
        QCOMPARE(window->lbl_lines->text(), QString("untouched"));
    }

    // The clear is scored before the next spawn finds no room, so the recorded game holds its points.
    void lockWhoseNextPieceDoesNotFitScoresItsRowsFirst()
    {
        QVERIFY(show_window());
        window->start_game();
        // Rows 0 and 1 move down one row with the clear and still block every spawn.
        set_rows(*board, {"...XXXX...", "...XXXX..."}, 1);
        set_rows(*board, {"XXXXXXXXX."});
        // The piece stands in column 9 on rows 16 to 19 and fills the last gap of row 19. Once
        // that row is gone, its other three cells drop to rows 17 to 19.
        place(*board, "I", VERTICAL_I, 7, 16);
        PaintCounter counter(board);
        counter.settle();

        // The piece already rests on the floor, so this single step locks it, clears the row,
        // scores 100 and then fails to spawn.
        window->game_tick();

        QVERIFY(window->game_over);
        QCOMPARE(window->score, 100);
        QCOMPARE(window->lines_cleared, 1);
        QCOMPARE(grid_rows(*board),
            QStringList({EMPTY_ROW, "...XXXX...", "...XXXX..."}) + QStringList(14, EMPTY_ROW)
                + QStringList(3, ".........X"));
        const auto &history = window->score_manager->history;
        QCOMPARE(int(history.size()), 1);
        QCOMPARE(history[0]["score"].get<qint64>(), 100);
        QCOMPARE(history[0]["lines"].get<int>(), 1);
        QVERIFY(counter.paints() >= 1);
    }
};

QTEST_MAIN(GravityTest)
#include "tst_gravity.moc"
