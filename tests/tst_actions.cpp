#include <QLabel>
#include <QtTest>

#include "history/score_manager.h"
#include "rules/pieces.h"
#include "support/fixture.h"
#include "support/paint_counter.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/piece_preview.h"

namespace {

const Cells VERTICAL_I = {{2, 0}, {2, 1}, {2, 2}, {2, 3}};
// The T turned once clockwise, its point to the right.
const Cells T_POINT_RIGHT = {{2, 1}, {1, 0}, {1, 1}, {1, 2}};

bool grid_is_empty(const VorblokBoard &board)
{
    for (const auto &row : board.grid)
        for (const QString &cell : row)
            if (!cell.isEmpty())
                return false;
    return true;
}

} // namespace

// The player's actions, driven by key presses on the focused board as a player makes them.
class ActionsTest : public WindowTest
{
    Q_OBJECT

private:
    std::unique_ptr<PaintCounter> counter;

    void press(int key) { QTest::keyClick(board, Qt::Key(key)); }

private slots:
    void init()
    {
        WindowTest::init();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->start_game();
        // A game that the gravity timer cannot move on while a test looks at it.
        window->game_timer->stop();
        window->sec_timer->stop();
        QVERIFY(board->hasFocus());
        counter = std::make_unique<PaintCounter>(board);
        counter->settle();
    }
    void cleanup()
    {
        counter.reset();
        WindowTest::cleanup();
    }

    void shiftMovesOneColumnWhenThePieceFits_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("x");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<int>("expected_x");
        QTest::newRow("left") << int(Qt::Key_Left) << 3 << QStringList() << 2;
        QTest::newRow("right") << int(Qt::Key_Right) << 3 << QStringList() << 4;
        QTest::newRow("left against the wall") << int(Qt::Key_Left) << 0 << QStringList() << 0;
        QTest::newRow("right against the wall") << int(Qt::Key_Right) << 7 << QStringList() << 7;
        QTest::newRow("right against a locked cell") << int(Qt::Key_Right) << 3 << QStringList {"......X..."} << 3;
    }
    void shiftMovesOneColumnWhenThePieceFits()
    {
        QFETCH(int, key);
        QFETCH(int, x);
        QFETCH(QStringList, stack);
        QFETCH(int, expected_x);
        set_rows(*board, stack);
        place(*board, "T", PIECES["T"].coords, x, 18);
        counter->settle();

        press(key);

        QCOMPARE(board->piece_x, expected_x);
        QCOMPARE(board->piece_y, 18);
        QCOMPARE(window->score, 0);
        QCOMPARE(counter->paints() > 0, expected_x != x);
    }

    void softDropMovesOneRowForOnePoint()
    {
        place(*board, "T", PIECES["T"].coords, 3, 5);
        press(Qt::Key_Down);
        press(Qt::Key_S);
        QCOMPARE(board->piece_y, 7);
        QCOMPARE(window->score, 2);
        QCOMPARE(window->lbl_score->text(), QString("Score: 2"));
        QVERIFY(counter->paints() >= 1);
        QVERIFY(grid_is_empty(*board));
    }

    // It neither scores nor locks: the next gravity step does.
    void softDropOntoTheStackScoresNothingAndDoesNotLock()
    {
        set_rows(*board, {"XXXXXXXX.."});
        place(*board, "T", PIECES["T"].coords, 3, 17);
        counter->settle();

        press(Qt::Key_Down);

        QCOMPARE(board->piece_y, 17);
        QCOMPARE(window->score, 0);
        QCOMPARE(board->current_type, QString("T"));
        QCOMPARE(grid_rows(*board).last(), QString("XXXXXXXX.."));
        QCOMPARE(counter->paints(), 0);

        window->game_tick();
        QCOMPARE(grid_rows(*board).mid(17), QStringList({"....X.....", "...XXX....", "XXXXXXXX.."}));
    }

    void rotationTurnsClockwiseInsideTheBox()
    {
        place(*board, "T", PIECES["T"].coords, 3, 5);
        press(Qt::Key_Up);
        QCOMPARE(board->current_piece, T_POINT_RIGHT);
        QCOMPARE(board->piece_x, 3);
        QVERIFY(counter->paints() >= 1);

        place(*board, "I", PIECES["I"].coords, 3, 5);
        press(Qt::Key_X);
        QCOMPARE(board->current_piece, VERTICAL_I);
        press(Qt::Key_W);
        QCOMPARE(board->current_piece, Cells({{3, 2}, {2, 2}, {1, 2}, {0, 2}}));
        // The table keeps the spawn orientation.
        QCOMPARE(PIECES["I"].coords, Cells({{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    }

    // A vertical I turned back to level at a wall: the first sideways offset that fits wins.
    void rotationKicksOffTheWalls_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("expected_x");
        QTest::newRow("left wall, fifth offset +2") << -2 << 0;
        QTest::newRow("right wall, second offset -1") << 7 << 6;
    }
    void rotationKicksOffTheWalls()
    {
        QFETCH(int, x);
        QFETCH(int, expected_x);
        place(*board, "I", VERTICAL_I, x, 5);
        press(Qt::Key_Up);
        QCOMPARE(board->piece_x, expected_x);
        QCOMPARE(board->piece_y, 5);
        QCOMPARE(board->current_piece, Cells({{3, 2}, {2, 2}, {1, 2}, {0, 2}}));
    }

    void rotationTriesTheLeftOffsetBeforeTheRight()
    {
        // A locked cell where the turned S would put its lowest cell; one column to either side is free.
        board->grid[7][5] = PIECES["Z"].color.name();
        place(*board, "S", PIECES["S"].coords, 3, 5);
        press(Qt::Key_Up);
        QCOMPARE(board->piece_x, 2);
        QCOMPARE(board->current_piece, Cells({{2, 1}, {2, 2}, {1, 0}, {1, 1}}));
    }

    // The T at column 3 turned to point right puts its lowest cell at row 7, column 4 + kick; the other cells have
    // room at every offset. So a locked cell in row 7 shuts out exactly one offset, and each row leaves two
    // offsets that fit: the first in the order 0, -1, +1, -2, +2 wins. With each neighbouring pair of that order
    // taken once, any other order, or a missing or an extra offset, lands elsewhere.
    void rotationTakesTheFirstKickThatFitsInItsOrder_data()
    {
        QTest::addColumn<QString>("row_7");
        QTest::addColumn<int>("expected_x");
        QTest::newRow("0 before -1") << "..X..XX..." << 3;
        QTest::newRow("-1 before +1") << "..X.X.X..." << 2;
        QTest::newRow("+1 before -2") << "...XX.X..." << 4;
        QTest::newRow("-2 before +2") << "...XXX...." << 1;
        QTest::newRow("+2 alone") << "..XXXX...." << 5;
        QTest::newRow("none of the five") << "..XXXXX..." << 3;
    }
    void rotationTakesTheFirstKickThatFitsInItsOrder()
    {
        QFETCH(QString, row_7);
        QFETCH(int, expected_x);
        set_rows(*board, {row_7}, 7);
        place(*board, "T", 3, 5);

        press(Qt::Key_Up);

        QCOMPARE(board->piece_x, expected_x);
        QCOMPARE(board->piece_y, 5);
        QCOMPARE(board->current_piece, row_7 == "..XXXXX..." ? PIECES["T"].coords : T_POINT_RIGHT);
    }

    void rotationWhereEveryOffsetCollidesChangesNothing()
    {
        // Resting on the floor, the turned T would reach below it at every offset.
        place(*board, "T", PIECES["T"].coords, 3, 18);
        counter->settle();
        press(Qt::Key_Up);
        QCOMPARE(board->current_piece, PIECES["T"].coords);
        QCOMPARE(board->piece_x, 3);
        QCOMPARE(counter->paints(), 0);
    }

    void squareMovesWithinItsBoxAndComesBackAfterFourTurns()
    {
        place(*board, "O", PIECES["O"].coords, 3, 5);
        const QVector<Cells> turns = {
            {{3, 1}, {3, 2}, {2, 1}, {2, 2}},
            {{2, 3}, {1, 3}, {2, 2}, {1, 2}},
            {{0, 2}, {0, 1}, {1, 2}, {1, 1}},
            PIECES["O"].coords,
        };
        for (const Cells &expected : turns) {
            press(Qt::Key_Up);
            QCOMPARE(board->current_piece, expected);
            QCOMPARE(board->piece_x, 3);
        }
    }

    void squareTurnCanLiftItsCellsOffTheFloor()
    {
        // After the second turn the square fills rows 2 and 3 of its box, so it rests one row higher.
        place(*board, "O", {{2, 3}, {1, 3}, {2, 2}, {1, 2}}, 3, 16);
        QCOMPARE(board->get_ghost_y(), 16);
        press(Qt::Key_Up);
        QCOMPARE(board->get_ghost_y(), 17);
    }

    void hardDropOfARestingPieceScoresNothingAndLocks()
    {
        place(*board, "T", PIECES["T"].coords, 3, 18);
        press(Qt::Key_Space);
        QCOMPARE(window->score, 0);
        QCOMPARE(grid_rows(*board).mid(18), QStringList({"....X.....", "...XXX...."}));
        QCOMPARE(board->piece_y, 0);
        QVERIFY(counter->paints() >= 1);
    }

    // Two points a row for the drop, not multiplied by the level, then the clear's points.
    void hardDropAddsTwoPointsPerRowBeforeTheClear()
    {
        window->level = 2;
        set_rows(*board, {"XXXXXXXXX."});
        place(*board, "I", VERTICAL_I, 7, 2);

        press(Qt::Key_Space);

        QCOMPARE(window->score, 2 * 14 + 100 * 2);
        QCOMPARE(window->lbl_score->text(), QString("Score: 228"));
        QCOMPARE(window->lines_cleared, 1);
        QCOMPARE(grid_rows(*board).mid(17), QStringList(3, ".........X"));
    }

    void holdWithAnEmptySlotBringsTheNextPieceAndCannotRepeat()
    {
        const QString first = board->current_type;
        const QString queued = window->next_queue.first();
        board->piece_x = 5;
        board->piece_y = 8;

        press(Qt::Key_C);

        QCOMPARE(window->hold_piece, first);
        QCOMPARE(window->hold_preview->piece_type, first);
        QCOMPARE(board->current_type, queued);
        QCOMPARE(board->current_piece, PIECES[queued].coords);
        QCOMPARE(board->piece_x, 3);
        QCOMPARE(board->piece_y, 0);
        QVERIFY(!window->can_hold);
        QVERIFY(counter->paints() >= 1);

        const QString next = window->next_queue.first();
        press(Qt::Key_Shift);
        QCOMPARE(window->hold_piece, first);
        QCOMPARE(board->current_type, queued);
        QCOMPARE(window->next_queue.first(), next);
    }

    void swapBringsTheHeldPieceBackAtTheSpawnPlace()
    {
        window->hold_piece = "I";
        window->hold_preview->set_piece("I");
        place(*board, "T", T_POINT_RIGHT, 6, 12);
        const QStringList queue = window->next_queue;
        counter->settle();

        press(Qt::Key_Shift);

        QCOMPARE(board->current_type, QString("I"));
        QCOMPARE(board->current_piece, PIECES["I"].coords);
        QCOMPARE(board->piece_x, 3);
        QCOMPARE(board->piece_y, 0);
        QCOMPARE(window->hold_piece, QString("T"));
        QCOMPARE(window->hold_preview->piece_type, QString("T"));
        QCOMPARE(window->next_queue, queue);
        QVERIFY(!window->can_hold);
        QVERIFY(counter->paints() >= 1);

        // The turn uses the box of the piece that came back.
        press(Qt::Key_Up);
        QCOMPARE(board->current_piece, VERTICAL_I);
    }

    void swapOverLockedCellsLeavesTheGameRunning()
    {
        window->hold_piece = "O";
        set_rows(*board, {"...XXXX...", "...XXXX..."}, 1);
        const auto grid = board->grid;

        press(Qt::Key_C);

        QCOMPARE(board->current_type, QString("O"));
        QCOMPARE(board->piece_y, 0);
        QVERIFY(window->is_playing);
        QVERIFY(!window->game_over);
        QCOMPARE(board->grid, grid);
        QVERIFY(window->score_manager->history.empty());
    }

    // The guards of the rotation, the hard drop and the hold, reached directly as no key can reach them.
    void guardedActionsDoNothingOutsidePlay_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::newRow("paused") << GameState::Paused;
        QTest::newRow("over") << GameState::Over;
        QTest::newRow("before the first game") << GameState::Idle;
    }
    void guardedActionsDoNothingOutsidePlay()
    {
        QFETCH(GameState, state);
        if (state == GameState::Idle) {
            counter.reset();
            renew_window();
        }
        QVERIFY(bring_to(*window, state));
        const Cells piece = board->current_piece;
        const int x = board->piece_x;
        const int y = board->piece_y;
        const auto grid = board->grid;

        window->rotate_piece();
        window->hard_drop();
        window->hold_action();

        QCOMPARE(board->current_piece, piece);
        QCOMPARE(board->piece_x, x);
        QCOMPARE(board->piece_y, y);
        QCOMPARE(board->grid, grid);
        QCOMPARE(window->score, 0);
        QVERIFY(window->hold_piece.isEmpty());
        QVERIFY(window->can_hold);
    }
};

QTEST_MAIN(ActionsTest)
#include "tst_actions.moc"
