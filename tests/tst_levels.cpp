/*
 * Checks how long each level lasts, how fast pieces fall in it, and what a level-up does to the
 * timers and labels. The formulas are tested directly against a table; the other tests call
 * second_tick() by hand, one call for each second of play, so minutes of play pass without
 * waiting.
 */
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "support/fixture.h"
#include "ui/main_window.h"

class LevelsTest : public WindowTest
{
    Q_OBJECT

private slots:
    void formulasGiveEachLevelItsLengthAndSpeed_data()
    {
        QTest::addColumn<int>("lvl");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<int>("interval");
        // The intervals are 1000 ms divided by the multiplier and cut to whole milliseconds, so
        // the cap of 10 gives 100 ms. The lengths fall by 2 s a level from 60 and stop at 30.
        QTest::newRow("level 1") << 1 << 60.0 << 1.0 << 1000;
        QTest::newRow("level 2, 466.52 ms truncated") << 2 << 58.0 << 2.1435 << 466;
        QTest::newRow("level 5, first tenth added") << 5 << 52.0 << 5.9731 << 167;
        QTest::newRow("level 8, 100.51 ms truncated") << 8 << 46.0 << 9.9492 << 100;
        QTest::newRow("level 9, capped") << 9 << 44.0 << 10.0 << 100;
        QTest::newRow("level 15") << 15 << 32.0 << 10.0 << 100;
        QTest::newRow("level 16, shortest level") << 16 << 30.0 << 10.0 << 100;
        QTest::newRow("level 100") << 100 << 30.0 << 10.0 << 100;
    }
    void formulasGiveEachLevelItsLengthAndSpeed()
    {
        QFETCH(int, lvl);
        QFETCH(double, threshold);
        QFETCH(double, multiplier);
        QFETCH(int, interval);
        QCOMPARE(window->get_level_threshold(lvl), threshold);
        // The table rounds to four decimals, so half a unit of the last one is allowed; the exact
        // values 1 and 10 are compared more closely below.
        QVERIFY2(std::abs(window->get_speed_multiplier(lvl) - multiplier) < 5e-5,
            qPrintable(QString::number(window->get_speed_multiplier(lvl), 'f', 6)));
        if (multiplier == 1.0 || multiplier == 10.0)
            QCOMPARE(window->get_speed_multiplier(lvl), multiplier);
        // get_tick_interval() takes no argument but reads the window's level, so that has to be
        // set first.
        window->level = lvl;
        QCOMPARE(window->get_tick_interval(), interval);
    }

    void sixtiethTickRaisesTheLevel()
    {
        window->start_game();
        // Runs 59 ticks, one short of the 60 s that level 1 lasts.
        for (int tick = 1; tick < 60; ++tick)
            window->second_tick();
        QCOMPARE(window->level, 1);
        QCOMPARE(window->level_time_elapsed, 59.0);
        QCOMPARE(window->game_timer->interval(), 1000);

        window->second_tick();

        QCOMPARE(window->level, 2);
        QCOMPARE(window->level_time_elapsed, 0.0);
        // Only the time within the level starts again; the total keeps counting.
        QCOMPARE(window->total_time_elapsed, 60.0);
        QVERIFY(window->game_timer->isActive());
        QCOMPARE(window->game_timer->interval(), 466);
        // The refresh comes after the level-up.
        QCOMPARE(window->lbl_level->text(), QString("Level: 2"));
        QCOMPARE(window->lbl_next_lvl_time->text(), QString("Next Level In: 58s"));
    }

    void eachLevelLastsItsThresholdInTicks()
    {
        window->start_game();
        // Level 17 begins at 720 s of play; each further level 30 s later.
        for (int tick = 0; tick < 720; ++tick)
            window->second_tick();
        QCOMPARE(window->level, 17);
        QCOMPARE(window->level_time_elapsed, 0.0);
        for (int tick = 0; tick < 30; ++tick)
            window->second_tick();
        QCOMPARE(window->level, 18);
        QCOMPARE(window->total_time_elapsed, 750.0);
    }

    // At level 9 and above the interval stays 100 ms, yet the level-up still starts a full new countdown.
    void levelUpRestartsTheGravityCountdown()
    {
        window->start_game();
        window->level = 9;
        // One second short of the threshold, 43 of 44, so the single tick below raises the level.
        window->level_time_elapsed = window->get_level_threshold(9) - 1.0;
        window->game_timer->start(window->get_tick_interval());
        QTest::qWait(70); // without a restart, at most 30 ms would be left

        window->second_tick();

        QCOMPARE(window->level, 10);
        QCOMPARE(window->game_timer->interval(), 100);
        QVERIFY(window->game_timer->isActive());
        // A restarted countdown has nearly 100 ms left and an untouched one at most 30, so 60
        // tells them apart despite some delay.
        QVERIFY2(
            window->game_timer->remainingTime() > 60, qPrintable(QString::number(window->game_timer->remainingTime())));
    }
};

QTEST_MAIN(LevelsTest)
#include "tst_levels.moc"
