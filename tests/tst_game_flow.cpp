/*
 * Plays the game through its main window: tests start, pause and end games, call the spawn, bag
 * and tick methods directly, and then compare the fields of the window, board, previews, timers
 * and score history. Because the ticks are called by hand, a long game needs no real waiting. The
 * path under test runs from the bag through the one-piece queue to the falling piece, and from a
 * spawn that finds no room to a stored record. Tests that alter score, grid or hold do so after
 * start_game, which resets them.
 */
#include <QHash>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <nlohmann/json.hpp>

#include "history/score_manager.h"
#include "rules/pieces.h"
#include "support/fixture.h"
#include "support/paint_counter.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/piece_preview.h"

namespace {

// Joins the seven entries from the given index into one string, so that an order of types can
// serve as a hash key.
QString permutation_of(const QStringList &bag, int from)
{
    return bag.mid(from, 7).join(QString());
}

} // namespace

// Qt Test runs the private slots one after another, and WindowTest supplies window, board and fx.
// The tests count on starting from an idle window with an empty bag and no history, so state left
// over from another test would break them.
class GameFlowTest : public WindowTest
{
    Q_OBJECT

private slots:
    void startsIdleWithNothingRunning()
    {
        QVERIFY(!window->is_playing);
        QVERIFY(!window->is_paused);
        QVERIFY(!window->game_over);
        QVERIFY(board->current_piece.isEmpty());
        QVERIFY(board->current_type.isEmpty());
        QVERIFY(window->hold_preview->piece_type.isEmpty());
        QVERIFY(window->next_preview->piece_type.isEmpty());
        QVERIFY(window->bag.isEmpty());
        QVERIFY(window->next_queue.isEmpty());
        QVERIFY(!window->game_timer->isActive());
        QVERIFY(!window->sec_timer->isActive());
        // fx_timer runs even without a game, unlike the two timers that drive play.
        QVERIFY(window->fx_timer->isActive());
    }

    // Qt Test calls the function with the _data suffix first, then runs the test of the same name
    // once for each row.
    void pauseDoesNothingOutsideAGame_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::newRow("before the first game") << GameState::Idle;
        QTest::newRow("after game over") << GameState::Over;
    }
    void pauseDoesNothingOutsideAGame()
    {
        QFETCH(GameState, state);
        QVERIFY(show_window());
        QVERIFY(bring_to(*window, state));
        PaintCounter counter(board);
        // Settling comes first, so that paints caused by showing the window or reaching the state
        // don't count against the zero expected below.
        counter.settle();

        window->pause_game();

        QVERIFY(!window->is_paused);
        QCOMPARE(window->is_playing, false);
        // pause_game must leave the flag as it found it: false in the idle row, true in the row
        // after a game over.
        QCOMPARE(window->game_over, state == GameState::Over);
        QVERIFY(!window->game_timer->isActive());
        QVERIFY(!window->sec_timer->isActive());
        QCOMPARE(counter.paints(), 0);
    }

    void startingAGameSpawnsTheFirstPieceAndStartsTheTimers()
    {
        QVERIFY(show_window());
        window->start_game();

        QVERIFY(window->is_playing);
        QVERIFY(!window->is_paused);
        QVERIFY(!window->game_over);
        QCOMPARE(window->next_queue.size(), 1);
        // Starting takes two pieces, one to fall and one to queue. The first take finds the bag
        // empty, adds 7 and leaves 6; the second finds fewer than 7, adds 7 more and leaves 12.
        QCOMPARE(window->bag.size(), 12);
        QCOMPARE(window->next_preview->piece_type, window->next_queue.first());
        QCOMPARE(board->current_type, window->current_type);
        // The first two pieces come from the same set of seven, so they can't be of the same type.
        QVERIFY(board->current_type != window->next_queue.first());
        QVERIFY(window->game_timer->isActive());
        QCOMPARE(window->game_timer->interval(), 1000);
        QVERIFY(window->sec_timer->isActive());
        QCOMPARE(window->sec_timer->interval(), 1000);
        QCOMPARE(window->focusWidget(), static_cast<QWidget *>(board));
    }

    void everyRunOfSevenHoldsEachTypeOnce()
    {
        window->start_game();
        QStringList dealt = {board->current_type};
        // Spawning again without locking just replaces the falling piece. The grid stays empty, so
        // 350 pieces can be dealt without a game over.
        while (dealt.size() < 7 * 50) {
            window->spawn_piece();
            dealt.append(board->current_type);
        }
        QVERIFY(window->is_playing);
        QStringList sorted_types = PIECES.keys();
        std::sort(sorted_types.begin(), sorted_types.end());
        // The runs must start at index 0, the very first piece of the game, to line up with the
        // sets as they were shuffled. Sorting both sides makes the comparison ignore order but
        // still catch a missing or doubled type.
        for (int from = 0; from < dealt.size(); from += 7) {
            QStringList run = dealt.mid(from, 7);
            std::sort(run.begin(), run.end());
            QCOMPARE(run, sorted_types);
        }
    }

    void everySpawnStartsAtTheTopInSpawnOrientation()
    {
        window->start_game();
        QSet<QString> seen;
        // Seven types show up within 13 spawns at most, since the second set is used up by then.
        // The limit of 100 only keeps a faulty supply from looping forever.
        for (int i = 0; i < 100 && seen.size() < 7; ++i) {
            // Cleared before each spawn, so the check below proves that spawn_piece itself allows
            // holding again.
            window->can_hold = false;
            window->spawn_piece();
            const QString type = board->current_type;
            seen.insert(type);
            QCOMPARE(board->current_piece, PIECES[type].coords);
            QCOMPARE(board->piece_x, 3);
            QCOMPARE(board->piece_y, 0);
            QVERIFY(window->can_hold);
            QCOMPARE(window->next_queue.size(), 1);
        }
        QCOMPARE(seen.size(), 7);

        // The falling piece is a copy: changing it leaves the table as it was.
        const Cells table_cells = PIECES[board->current_type].coords;
        board->current_piece[0] = QPoint(9, 9);
        QCOMPARE(PIECES[board->current_type].coords, table_cells);
    }

    // Every one of the 5,040 orders of a bag is dealt about equally often. The bound is the chi-square mean
    // plus more than ten of its standard deviations: a fair shuffle never reaches it, a biased one far exceeds it.
    void bagOrdersAreUniform()
    {
        constexpr int orders = 5040;
        constexpr int per_order = 60;
        constexpr int samples = orders * per_order;
        QHash<QString, int> counts;
        counts.reserve(orders);
        for (int i = 0; i < samples; ++i) {
            // With the bag emptied first, fill_bag leaves exactly one set, and each sample is a
            // single shuffle.
            window->bag.clear();
            window->fill_bag();
            QCOMPARE(window->bag.size(), 7);
            ++counts[permutation_of(window->bag, 0)];
        }
        // The hash holds only orders that occurred, so one that never came up would add nothing to
        // the sum below. This check catches it.
        QCOMPARE(counts.size(), orders);
        double chi_square = 0.0;
        for (const int observed : std::as_const(counts)) {
            const double diff = observed - per_order;
            chi_square += diff * diff / per_order;
        }
        const double degrees = orders - 1;
        // With 5,039 degrees of freedom the standard deviation is about 100.4, which puts the
        // bound near 6,143.
        const double bound = degrees + 11.0 * std::sqrt(2.0 * degrees);
        QVERIFY2(chi_square < bound, qPrintable(QString("chi-square %1, bound %2").arg(chi_square).arg(bound)));
    }

    // Each set of seven is shuffled on its own. Two independent orders put the same type at the same place once
    // on average, with a variance of 1, so over 20,000 neighbouring sets of one game the count stays within ten
    // standard deviations of 20,000. A game that repeats a set (7 a pair) or derives it from the one before
    // (rotated: 0) is far outside.
    void laterBagsOfAGameAreShuffledAfresh()
    {
        constexpr int sets = 20001;
        window->start_game();
        // These two pieces have already left the bag. Without them, the sets in the list would be
        // shifted by two places.
        QStringList dealt = {board->current_type, window->next_queue.first()};
        while (dealt.size() < 7 * sets)
            dealt.append(window->get_next_piece_type());

        int same_place = 0;
        // Index i - 7 is the same place in the set before. Starting at 7 skips the first set,
        // which has none.
        for (int i = 7; i < dealt.size(); ++i)
            same_place += dealt[i] == dealt[i - 7];
        const int pairs = sets - 1;
        // For 20,000 pairs the bound is about 1,414, so counts from 18,586 to 21,414 pass.
        const double bound = 10.0 * std::sqrt(double(pairs));
        QVERIFY2(std::abs(same_place - pairs) < bound,
            qPrintable(QString("%1 types at the place they had in the set before, over %2 pairs of sets")
                           .arg(same_place)
                           .arg(pairs)));
    }

    void bagIsRefilledBeforeItDropsBelowSeven()
    {
        // The size follows a cycle of seven takes: take 1 leaves 6, take 2 refills to 13 and
        // leaves 12, then it falls by one per take to 6 at take 8. Takes 2, 9, 16, 23 and 30
        // therefore each leave 12.
        for (int take = 1; take <= 30; ++take) {
            window->get_next_piece_type();
            QVERIFY2(window->bag.size() >= 6 && window->bag.size() <= 12, qPrintable(QString::number(take)));
        }
        // Thirty takes from an empty bag: five sets were shuffled, 35 letters, 5 left.
        QCOMPARE(window->bag.size(), 35 - 30 + 7);
    }

    void blockedSpawnEndsTheGameAndRecordsIt()
    {
        QVERIFY(fx->history.write(
            R"([{"timestamp": "2025-01-05 07:03:09", "score": 5000, "level": 4, "lines": 30, "duration": 200.0}])"));
        // Loads the record just written, so the history has one entry before the game ends and two
        // after it.
        window->score_manager->load_history();
        QVERIFY(show_window());
        window->start_game();
        window->score = 1234;
        window->level = 3;
        window->lines_cleared = 7;
        window->total_time_elapsed = 75.0;
        // Must follow start_game, which empties the grid and needs room for its own first piece.
        block_spawn(*board);
        const auto grid_before = board->grid;
        // Read before the spawn, because spawn_piece takes this type out of the queue and puts
        // another in its place.
        const QString queued = window->next_queue.first();
        PaintCounter counter(board);
        counter.settle();

        window->spawn_piece();

        QVERIFY(window->game_over);
        QVERIFY(!window->is_playing);
        QVERIFY(!window->is_paused);
        QVERIFY(!window->game_timer->isActive());
        QVERIFY(!window->sec_timer->isActive());
        QVERIFY(counter.paints() >= 1);
        QCOMPARE(board->grid, grid_before);
        // The blocked piece keeps the falling-piece fields and the supply has moved on.
        QCOMPARE(board->current_type, queued);
        QCOMPARE(board->current_piece, PIECES[queued].coords);
        QCOMPARE(window->next_preview->piece_type, window->next_queue.first());
        QVERIFY(window->can_hold);

        const auto &history = window->score_manager->history;
        QCOMPARE(int(history.size()), 2);
        // The new record stands at index 0, ahead of the older one, although its score is lower.
        const auto &record = history[0];
        QCOMPARE(record["score"].get<qint64>(), 1234);
        QCOMPARE(record["level"].get<int>(), 3);
        QCOMPARE(record["lines"].get<int>(), 7);
        // The duration has to stay a floating-point number in the JSON even when it is a whole
        // number of seconds.
        QVERIFY(record["duration"].is_number_float());
        QCOMPARE(record["duration"].get<double>(), 75.0);
        // 1234 doesn't beat the loaded 5000, so the high score stays.
        QCOMPARE(window->high_score, 5000);
        QCOMPARE(window->score, 1234);
        QCOMPARE(window->level, 3);
    }

    void gameThatScoredNothingIsRecorded()
    {
        window->start_game();
        block_spawn(*board);
        window->spawn_piece();

        QVERIFY(window->game_over);
        const auto &history = window->score_manager->history;
        QCOMPARE(int(history.size()), 1);
        QCOMPARE(history[0]["score"].get<qint64>(), 0);
        QCOMPARE(history[0]["duration"].get<double>(), 0.0);
        QCOMPARE(window->high_score, 0);
        QVERIFY(fx->history.exists());
    }

    void newGameDropsTheRunningGameWithoutARecord_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::newRow("while playing") << GameState::Playing;
        QTest::newRow("while paused") << GameState::Paused;
    }
    void newGameDropsTheRunningGameWithoutARecord()
    {
        QFETCH(GameState, state);
        window->start_game();
        window->level = 4;
        window->score = 800;
        window->lines_cleared = 3;
        window->hold_piece = "T";
        // A value unlike the starting 1000, so the check below shows that start_game sets the
        // interval anew.
        window->game_timer->setInterval(217);
        set_rows(*board, {"XXXX.XXXXX"});
        if (state == GameState::Paused)
            window->pause_game();

        window->start_game();

        QVERIFY(window->is_playing);
        QVERIFY(!window->is_paused);
        QCOMPARE(window->level, 1);
        QCOMPARE(window->score, 0);
        QCOMPARE(window->lines_cleared, 0);
        QVERIFY(window->hold_piece.isEmpty());
        QCOMPARE(window->game_timer->interval(), 1000);
        QVERIFY(window->game_timer->isActive());
        QVERIFY(window->sec_timer->isActive());
        // Shows that the old bag was thrown away: its 12 pieces would have been down to 10 after
        // two more takes.
        QCOMPARE(window->bag.size(), 12);
        QCOMPARE(grid_rows(*board), QStringList(VorblokBoard::BOARD_HEIGHT, ".........."));
        // Only a game over writes a record; a game cut short by start_game leaves neither an entry
        // nor a file.
        QVERIFY(window->score_manager->history.empty());
        QVERIFY(!fx->history.exists());
    }

    void newGameAfterGameOverStartsAfresh()
    {
        QVERIFY(bring_to(*window, GameState::Over));
        // Held in the game that just ended (set directly, since no hold is possible after the game over).
        window->hold_piece = "S";
        window->hold_preview->set_piece("S");
        QVERIFY(window->game_over);

        window->start_game();

        QVERIFY(!window->game_over);
        QVERIFY(window->is_playing);
        QVERIFY(window->hold_piece.isEmpty());
        QVERIFY(window->hold_preview->piece_type.isEmpty());
        QCOMPARE(window->next_preview->piece_type, window->next_queue.first());
        for (const auto &row : board->grid)
            for (const QString &cell : row)
                QVERIFY(cell.isEmpty());
        // The single entry is from the game that ended in bring_to; starting the next one adds
        // none.
        QCOMPARE(int(window->score_manager->history.size()), 1);
    }

    void pauseAndResumeRestartBothTimersWithFullCountdowns()
    {
        QVERIFY(show_window());
        window->start_game();
        window->level = 2;
        PaintCounter counter(board);
        counter.settle();

        window->pause_game();
        QVERIFY(window->is_paused);
        QVERIFY(!window->game_timer->isActive());
        QVERIFY(!window->sec_timer->isActive());
        QVERIFY(counter.paints() >= 1);

        // Let some of a countdown run out, as it would have before a pause.
        QTest::qWait(150);
        counter.settle();
        window->pause_game();
        QVERIFY(!window->is_paused);
        QVERIFY(window->game_timer->isActive());
        QVERIFY(window->sec_timer->isActive());
        // start_game set 1000 for level 1 and the level was then changed directly, so 466 shows
        // that resuming works out the interval from the current level.
        QCOMPARE(window->game_timer->interval(), 466);
        QCOMPARE(window->sec_timer->interval(), 1000);
        // The 100 ms margin is shorter than the 150 ms wait. A countdown that had kept running
        // would have at most 316 ms left and fail here.
        QVERIFY(window->game_timer->remainingTime() > 466 - 100);
        QVERIFY(window->sec_timer->remainingTime() > 1000 - 100);
        QVERIFY(counter.paints() >= 1);
    }

    void ticksOutsidePlayChangeNothing_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::newRow("idle") << GameState::Idle;
        QTest::newRow("paused") << GameState::Paused;
        QTest::newRow("over") << GameState::Over;
    }
    void ticksOutsidePlayChangeNothing()
    {
        QFETCH(GameState, state);
        QVERIFY(bring_to(*window, state));
        // A nonzero start value lets the test see both an added second and a reset to zero.
        window->level_time_elapsed = 59.0;
        const auto grid = board->grid;
        const int piece_y = board->piece_y;
        const Cells piece = board->current_piece;
        const auto history_size = window->score_manager->history.size();

        window->second_tick();
        window->game_tick();

        QCOMPARE(window->total_time_elapsed, 0.0);
        QCOMPARE(window->level_time_elapsed, 59.0);
        QCOMPARE(window->level, 1);
        QCOMPARE(board->grid, grid);
        QCOMPARE(board->piece_y, piece_y);
        QCOMPARE(board->current_piece, piece);
        QCOMPARE(window->score_manager->history.size(), history_size);
    }

    // Gravity and the clock alone, from the first spawn to the game over: pieces pile up in the middle until
    // one no longer fits, and the history file then holds that game.
    void wholeGamePlayedThroughIsRecordedInTheFile()
    {
        window->start_game();
        int steps = 0;
        // The test never enters the event loop, so the started timers can't fire and these calls
        // alone move the game. The step limit ends the loop if no game over comes.
        while (!window->game_over && steps < 10000) {
            window->game_tick();
            if (++steps % 4 == 0)
                window->second_tick();
        }
        QVERIFY(window->game_over);
        QVERIFY(window->total_time_elapsed > 0.0);

        // Reads the file itself, not the history in memory, which proves that the record was
        // saved. The parser throws on text that isn't valid JSON.
        const nlohmann::json file = nlohmann::json::parse(fx->history.read().toStdString());
        QVERIFY(file.is_array());
        QCOMPARE(int(file.size()), 1);
        const auto &record = file[0];
        QCOMPARE(record["score"].get<qint64>(), window->score);
        QCOMPARE(record["level"].get<int>(), window->level);
        QCOMPARE(record["lines"].get<int>(), window->lines_cleared);
        QCOMPARE(record["duration"].get<double>(), window->total_time_elapsed);
        QVERIFY(record["timestamp"].is_string());
        QCOMPARE(window->high_score, window->score);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(GameFlowTest)
#include "tst_game_flow.moc"
