/*
 * Checks that the status labels and the progress bar show the right text for a given game state.
 * Most tests write the window's public fields or call its methods directly, then read the widgets
 * back, so no test waits for real seconds to pass. The whole run uses a German default locale,
 * which exposes any number formatted by the system's rules. The last test drops the shared fixture
 * and builds its own window over a prepared history.
 */
#include <QtTest>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <memory>

#include "support/fixture.h"
#include "ui/main_window.h"

namespace {

// One stored game, so the window's high score starts at `score`.
QByteArray history_with_best(int score)
{
    // A plain %1 ignores the default locale, so 5000 is written as 5000 even under German
    // settings; grouping it would break the JSON number.
    return QStringLiteral("[\n  {\n    \"timestamp\": \"2026-01-02 03:04:05\",\n    \"score\": %1,\n    \"level\": 3,\n"
                          "    \"lines\": 12,\n    \"duration\": 200.0\n  }\n]")
        .arg(score)
        .toUtf8();
}

} // namespace

class StatusTest : public WindowTest
{
    Q_OBJECT

private:
    // This is a reference to the inherited pointer, not a copy of it, so it stays right when
    // window is assigned after this object is constructed.
    MainWindow *const &w = window; // the short name this file's checks use

private slots:
    // Numbers must not follow the system's locale: German would write "1.234.567" and "1,00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void freshGameShowsTheStartingValues()
    {
        // Values other than the starting ones are set first, so a reset that left a field or its
        // label alone would show. No refresh is called here, so reset_game_state has to update the
        // labels itself.
        w->score = 77;
        w->level = 4;
        w->total_time_elapsed = 130.0;
        w->level_time_elapsed = 12.0;
        w->lines_cleared = 9;
        w->reset_game_state();
        QCOMPARE(w->lbl_score->text(), QString("Score: 0"));
        QCOMPARE(w->lbl_high_score->text(), QString("High Score: 0"));
        QCOMPARE(w->lbl_lines->text(), QString("Lines Cleared: 0"));
        QCOMPARE(w->lbl_level->text(), QString("Level: 1"));
        QCOMPARE(w->lbl_speed_mult->text(), QString("Speed Mult: 1.00x"));
        QCOMPARE(w->lbl_next_lvl_time->text(), QString("Next Level In: 60s"));
        QCOMPARE(w->level_prog_bar->value(), 0);
        QCOMPARE(w->lbl_timer->text(), QString("Time: 00:00"));
    }

    // Each row sets the fields it names; an empty expectation (or -1 for the bar) is not checked.
    void labelsShowTheGameState_data()
    {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<qint64>("high_score");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("level_time");
        QTest::addColumn<double>("total_time");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bar");

        // The typed parameters turn literals such as 0 into qint64 or double before they are
        // streamed, because Qt Test demands the exact column type. The order of streaming must
        // match the order of the columns above.
        auto row = [](const char *name, qint64 score, qint64 high, int lines, int level, double level_time,
                       double total_time, const QString &label, const QString &text, int bar = -1) {
            QTest::newRow(name) << score << high << lines << level << level_time << total_time << label << text << bar;
        };
        row("score 999", 999, 0, 0, 1, 0, 0, "lbl_score", "Score: 999");
        row("score 1000 is grouped", 1000, 0, 0, 1, 0, 0, "lbl_score", "Score: 1,000");
        row("score 1234567", 1234567, 0, 0, 1, 0, 0, "lbl_score", "Score: 1,234,567");
        row("stored best above the score", 10, 5000, 0, 1, 0, 0, "lbl_high_score", "High Score: 5,000");
        // The label shows the larger of the two values: 5,200 here, but the stored 5,000 in the
        // row before, where the score is only 10.
        row("running score past the best", 5200, 5000, 0, 1, 0, 0, "lbl_high_score", "High Score: 5,200");
        row("lines are not grouped", 0, 0, 1234, 1, 0, 0, "lbl_lines", "Lines Cleared: 1234");
        row("level 12", 0, 0, 0, 12, 0, 0, "lbl_level", "Level: 12");
        // The percentage is cut, not rounded: 1 of 60 seconds is 1.67 percent and gives 1, and 59
        // of 60 is 98.33 and gives 98.
        row("one second: time left", 0, 0, 0, 1, 1, 1, "lbl_next_lvl_time", "Next Level In: 59s", 1);
        row("one second: clock", 0, 0, 0, 1, 1, 1, "lbl_timer", "Time: 00:01", 1);
        row("59 seconds", 0, 0, 0, 1, 59, 59, "lbl_next_lvl_time", "Next Level In: 1s", 98);
        // Level 1 lasts 60 s and each level up to this one 2 s less, so level 6 lasts 50 s and 21
        // remain. In double arithmetic 29 / 50 * 100 falls just under 58, hence 57. The total is
        // 60 + 58 + 56 + 54 + 52 = 280 for the earlier levels, plus 29.
        row("level 6 at 29 s truncates to 57", 0, 0, 0, 6, 29, 309, "lbl_next_lvl_time", "Next Level In: 21s", 57);
        row("level 2 multiplier", 0, 0, 0, 2, 0, 60, "lbl_speed_mult", "Speed Mult: 2.14x");
        row("level 8 multiplier", 0, 0, 0, 8, 0, 378, "lbl_speed_mult", "Speed Mult: 9.95x");
        // Level 8 still lies just under the limit at 9.95, so this is the first level where the
        // cap of 10 takes effect.
        row("level 9 multiplier is capped", 0, 0, 0, 9, 0, 424, "lbl_speed_mult", "Speed Mult: 10.00x");
        row("level 40 multiplier is capped", 0, 0, 0, 40, 0, 1500, "lbl_speed_mult", "Speed Mult: 10.00x");
        // Time beyond the level's 60 s must neither show as negative seconds nor push the bar
        // above 100.
        row("past the level's length", 0, 0, 0, 1, 75, 75, "lbl_next_lvl_time", "Next Level In: 0s", 100);
        row("59 s of play", 0, 0, 0, 1, 59, 59, "lbl_timer", "Time: 00:59");
        row("60 s of play", 0, 0, 0, 2, 0, 60, "lbl_timer", "Time: 01:00");
        row("3599 s of play", 0, 0, 0, 30, 0, 3599, "lbl_timer", "Time: 59:59");
        // Minutes keep counting past 59, so 6000 / 60 gives 100 and the field grows to three
        // digits.
        row("6000 s of play, no hours", 0, 0, 0, 30, 0, 6000, "lbl_timer", "Time: 100:00");
    }
    void labelsShowTheGameState()
    {
        QFETCH(qint64, score);
        QFETCH(qint64, high_score);
        QFETCH(int, lines);
        QFETCH(int, level);
        QFETCH(double, level_time);
        QFETCH(double, total_time);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(int, bar);

        w->score = score;
        w->high_score = high_score;
        w->lines_cleared = lines;
        w->level = level;
        w->level_time_elapsed = level_time;
        w->total_time_elapsed = total_time;
        w->update_stats_ui();

        const QHash<QString, QLabel *> labels {
            {"lbl_score", w->lbl_score},
            {"lbl_high_score", w->lbl_high_score},
            {"lbl_lines", w->lbl_lines},
            {"lbl_level", w->lbl_level},
            {"lbl_speed_mult", w->lbl_speed_mult},
            {"lbl_next_lvl_time", w->lbl_next_lvl_time},
            {"lbl_timer", w->lbl_timer},
        };
        // Looking up an unknown name in a const QHash yields a null pointer, so a mistyped label
        // in a row fails here instead of crashing on the next line.
        QVERIFY(labels.contains(label));
        QCOMPARE(labels[label]->text(), text);
        if (bar >= 0)
            QCOMPARE(w->level_prog_bar->value(), bar);
    }

    // The level rises before the refresh, so the 60th tick already shows level 2.
    void sixtiethSecondShowsTheNextLevel()
    {
        w->start_game();
        // Calling the tick by hand plays 59 seconds at once and stops one short of the end of
        // level 1.
        for (int s = 0; s < 59; ++s)
            w->second_tick();
        QCOMPARE(w->level_prog_bar->value(), 98);
        w->second_tick();
        QCOMPARE(w->lbl_level->text(), QString("Level: 2"));
        QCOMPARE(w->lbl_speed_mult->text(), QString("Speed Mult: 2.14x"));
        // The time within the level starts again at zero, so level 2 shows its full 58 s and an
        // empty bar, while the total clock runs on to 01:00.
        QCOMPARE(w->lbl_next_lvl_time->text(), QString("Next Level In: 58s"));
        QCOMPARE(w->level_prog_bar->value(), 0);
        QCOMPARE(w->lbl_timer->text(), QString("Time: 01:00"));
    }

    void highScoreFollowsTheGameAndFallsBackWhenItIsAbandoned()
    {
        // The shared fixture goes first, so that the window below is built over this test's own
        // history. From here on the local window hides the inherited one, and w must not be used.
        fx.reset();
        TempHistory history;
        QVERIFY(history.write(history_with_best(5000)));
        // The history has to be written before this line, since the stored best is already
        // expected on the label straight after construction.
        MainWindow window;
        QCOMPARE(window.lbl_high_score->text(), QString("High Score: 5,000"));

        window.start_game();
        // Only the score is raised; the high score label must follow it at the next refresh
        // without the game having ended.
        window.score = 5200;
        window.update_stats_ui();
        QCOMPARE(window.lbl_high_score->text(), QString("High Score: 5,200"));

        window.start_game(); // abandoned: not recorded, so the stored best shows again
        QCOMPARE(window.lbl_high_score->text(), QString("High Score: 5,000"));
        QCOMPARE(window.lbl_score->text(), QString("Score: 0"));
    }
};

QTEST_MAIN(StatusTest)
#include "tst_status.moc"
