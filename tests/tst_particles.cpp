/*
 * Checks the particle effect from the burst of a cleared row to the removal of dead particles. A
 * burst appends particles to the board's vector, and each fx_tick() moves them, shortens their
 * life, drops the dead and asks for a repaint if there was anything to step. Most tests call
 * fx_tick() themselves and compare the vector before and after. Where paints are counted, the
 * window must be on screen and its effects timer stopped.
 */
#include <QtTest>

#include <QApplication>
#include <QColor>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "history/history_dialog.h"
#include "support/fixture.h"
#include "support/paint_counter.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/particles.h"

namespace {

const QColor BURST_COLOR(0, 229, 255);

// A shown window whose effects timer is stopped, so that the test alone decides when particles step.
struct ParticleWindow
{
    ParticleWindow()
    {
        w.fx_timer->stop();
        w.show();
    }
    // A hidden board ignores update(), so the paint counts need the window on screen.
    [[nodiscard]] bool exposed() { return QTest::qWaitForWindowExposed(&w); }

    // Declared first because members are initialised in this order and both references below are
    // taken from it.
    WindowFixture fx;
    MainWindow &w = *fx.window;
    VorblokBoard &board = *fx.board();
};

// Only the decay is fixed; life starts at 1, so 0.5 leaves the particle alive after one step and
// 1.0 ends it.
Particle particle_with(double decay)
{
    Particle p(100.0, 100.0, BURST_COLOR);
    p.decay = decay;
    return p;
}

} // namespace

class ParticlesTest : public QObject
{
    Q_OBJECT

private slots:
    void burstLiesAlongTheRowCentre_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("y");
        // Rows are 32 px high, so the centre is 32 * row + 16: row 7 gives 224 + 16 = 240.
        QTest::newRow("top row") << 0 << 16.0;
        QTest::newRow("middle row") << 7 << 240.0;
        QTest::newRow("bottom row") << 19 << 624.0;
    }
    void burstLiesAlongTheRowCentre()
    {
        QFETCH(int, row);
        QFETCH(double, y);
        WindowFixture fx;
        VorblokBoard &board = *fx.board();
        board.add_particles(row, BURST_COLOR);
        QCOMPARE(board.particles.size(), size_t(30));
        for (const Particle &p : board.particles) {
            QCOMPARE(p.y, y);
            QVERIFY(p.x >= 0.0 && p.x < 320.0);
            QCOMPARE(p.life, 1.0);
            QCOMPARE(p.color, BURST_COLOR);
            QVERIFY(p.vx >= -4.0 && p.vx < 4.0);
            QVERIFY(p.vy >= -6.0 && p.vy < 2.0);
            QVERIFY(p.decay >= 0.04 && p.decay < 0.08);
            QVERIFY(p.size >= 3.0 && p.size < 7.0);
        }
    }

    // Many draws reach close to both ends of each range, so no range is narrowed or shifted.
    void drawsSpreadOverTheirWholeRanges()
    {
        WindowFixture fx;
        VorblokBoard &board = *fx.board();
        // 100 bursts of 30 give 3000 draws for each field; the remainder keeps the row within 0 to
        // 19.
        for (int i = 0; i < 100; ++i)
            board.add_particles(i % 20, BURST_COLOR);
        const struct
        {
            // A pointer to member lets one loop check every listed field.
            double Particle::*field;
            double low, high;
        } ranges[] = {
            {&Particle::x, 0.0, 320.0},
            {&Particle::vx, -4.0, 4.0},
            {&Particle::vy, -6.0, 2.0},
            {&Particle::decay, 0.04, 0.08},
            {&Particle::size, 3.0, 7.0},
        };
        for (const auto &[field, low, high] : ranges) {
            // The capture makes a copy under the same name, since a structured binding cannot be
            // captured directly in C++17.
            const auto [lo, hi] = std::minmax_element(board.particles.begin(), board.particles.end(),
                [field = field](const Particle &a, const Particle &b) { return a.*field < b.*field; });
            // The extremes must lie within 2% of the ends: for vx that is 0.16, so below -3.84 and
            // above 3.84. With 3000 even draws, a miss is practically impossible.
            const double margin = (high - low) * 0.02;
            QVERIFY2((*lo).*field >= low && (*lo).*field < low + margin, qPrintable(QString::number((*lo).*field)));
            QVERIFY2((*hi).*field < high && (*hi).*field > high - margin, qPrintable(QString::number((*hi).*field)));
        }
    }

    void stepMovesBeforeGravity()
    {
        Particle p(10.0, 100.0, BURST_COLOR);
        p.vx = 1.5;
        p.vy = -5.0;
        p.decay = 0.05;
        p.update();
        QCOMPARE(p.x, 11.5);
        // The move uses the old speed, 100 - 5 = 95, and only then does gravity add 0.2. The other
        // order would give 95.2.
        QCOMPARE(p.y, 95.0);
        QCOMPARE(p.vy, -4.8);
        QCOMPARE(p.life, 0.95);
        p.update();
        QCOMPARE(p.x, 13.0);
        QCOMPARE(p.y, 90.2);
        QCOMPARE(p.vy, -4.6);
        QCOMPARE(p.vx, 1.5);
    }

    void lifeOfOneSixteenthPerStepEndsOnTheSixteenthTick()
    {
        WindowFixture fx;
        VorblokBoard &board = *fx.board();
        // One sixteenth is exact in binary, so sixteen subtractions reach exactly 0 with no
        // rounding left over.
        board.particles.push_back(particle_with(0.0625));
        for (int tick = 1; tick < 16; ++tick) {
            fx.window->fx_tick();
            QCOMPARE(board.particles.size(), size_t(1));
            QVERIFY(board.particles.front().is_alive());
        }
        // A copy takes the last step, because fx_tick() removes the dead particle before its life
        // could be read.
        Particle last = board.particles.front();
        last.update();
        QCOMPARE(last.life, 0.0);
        QVERIFY(!last.is_alive());
        fx.window->fx_tick();
        QVERIFY(board.particles.empty());
    }

    void tickDropsTheDeadAndKeepsTheOrder()
    {
        WindowFixture fx;
        VorblokBoard &board = *fx.board();
        // After one step the lives are 0.5, 0, 0.75, -1 and 0.25, so the particles at 0, 2 and 4
        // remain; a life of exactly 0 counts as dead.
        const double decays[] = {0.5, 1.0, 0.25, 2.0, 0.75};
        for (int i = 0; i < 5; ++i) {
            board.particles.push_back(particle_with(decays[i]));
            // The size serves as a tag that shows which particles survived and in what order.
            board.particles.back().size = i;
        }
        fx.window->fx_tick();
        QCOMPARE(board.particles.size(), size_t(3));
        QCOMPARE(board.particles[0].size, 0.0);
        QCOMPARE(board.particles[1].size, 2.0);
        QCOMPARE(board.particles[2].size, 4.0);
    }

    void ticksRepaintOnlyWhileParticlesExist_data()
    {
        QTest::addColumn<QList<double>>("decays");
        QTest::addColumn<int>("paints");
        QTest::addColumn<int>("left");
        QTest::newRow("no particles") << QList<double> {} << 0 << 0;
        QTest::newRow("some stay alive") << QList<double> {0.05, 0.05, 0.5} << 1 << 3;
        QTest::newRow("some die") << QList<double> {0.05, 1.0} << 1 << 1;
        // The tick that removes the last particles still has to repaint, or they would stay
        // visible on the board.
        QTest::newRow("all die") << QList<double> {1.0, 1.5} << 1 << 0;
    }
    void ticksRepaintOnlyWhileParticlesExist()
    {
        QFETCH(QList<double>, decays);
        QFETCH(int, paints);
        QFETCH(int, left);
        ParticleWindow pw;
        QVERIFY(pw.exposed());
        for (double decay : decays)
            pw.board.particles.push_back(particle_with(decay));
        PaintCounter counter(&pw.board);
        // Comes before the tick, so that paints caused by showing the window are not taken for the
        // tick's own.
        counter.settle();
        pw.w.fx_tick();
        QCOMPARE(counter.paints(), paints);
        QCOMPARE(int(pw.board.particles.size()), left);
    }

    void addingABurstAsksForNoRepaint()
    {
        ParticleWindow pw;
        QVERIFY(pw.exposed());
        PaintCounter counter(&pw.board);
        counter.settle();
        pw.board.add_particles(5, BURST_COLOR);
        // The burst becomes visible with the next tick, which repaints anyway.
        QCOMPARE(counter.paints(), 0);
    }

    void effectsTimerStepsParticlesBeforeAnyGame()
    {
        WindowFixture fx;
        VorblokBoard &board = *fx.board();
        QVERIFY(fx.window->fx_timer->isActive());
        // At 0.01 a step the particle lives for about 100 steps, so front() stays valid while the
        // check below lets the timer run.
        board.particles.push_back(particle_with(0.01));
        QTRY_VERIFY(board.particles.front().life < 1.0);
    }

    void clearedRowsBurstTopRowFirst_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("cleared");
        QTest::newRow("bottom row") << QStringList {"XXXXXXXXXX"} << QList<int> {19};
        QTest::newRow("four rows") << QStringList(4, "XXXXXXXXXX") << QList<int> {16, 17, 18, 19};
        // Rows are filled from the bottom, so these three are 17, 18 and 19, and the gap keeps 18
        // from being cleared.
        QTest::newRow("two rows apart") << QStringList {"XXXXXXXXXX", "XXXXX.XXXX", "XXXXXXXXXX"}
                                        << QList<int> {17, 19};
    }
    void clearedRowsBurstTopRowFirst()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, cleared);
        WindowFixture fx;
        VorblokBoard &board = *fx.board();
        set_rows(board, rows);
        fx.window->clear_lines();
        QCOMPARE(int(board.particles.size()), 30 * int(cleared.size()));
        for (int i = 0; i < int(board.particles.size()); ++i) {
            const Particle &p = board.particles[i];
            // Each run of 30 particles belongs to one row: 0 to 29 lie at 32 * 17 + 16 = 560 when
            // row 17 is the first. The rows count as they stood before the clearing.
            QCOMPARE(p.y, 32.0 * cleared[i / 30] + 16.0);
            QCOMPARE(p.color, BURST_COLOR);
            QCOMPARE(p.life, 1.0);
        }
    }

    void particlesFlyUnderThePauseVeil()
    {
        ParticleWindow pw;
        QVERIFY(pw.exposed());
        pw.w.start_game();
        pw.w.pause_game();
        QVERIFY(pw.w.is_paused);
        pw.board.add_particles(10, BURST_COLOR);
        // Position and speed are read before the tick, because the step changes both.
        const double y = pw.board.particles.front().y;
        const double vy = pw.board.particles.front().vy;
        pw.w.fx_tick();
        QCOMPARE(pw.board.particles.front().y, y + vy);
        QVERIFY(pw.board.particles.front().life < 1.0);
    }

    void particlesFlyUnderTheGameOverVeil()
    {
        ParticleWindow pw;
        QVERIFY(pw.exposed());
        pw.w.start_game();
        pw.board.add_particles(10, BURST_COLOR);
        pw.w.game_over_event();
        QVERIFY(pw.w.game_over);
        QCOMPARE(pw.board.particles.size(), size_t(30));
        const double y = pw.board.particles.front().y;
        const double vy = pw.board.particles.front().vy;
        pw.w.fx_tick();
        QCOMPARE(pw.board.particles.front().y, y + vy);
    }

    void particlesFlyWhileTheHistoryIsOpen()
    {
        ParticleWindow pw;
        QVERIFY(pw.exposed());
        pw.board.add_particles(3, BURST_COLOR);
        const double y = pw.board.particles.front().y;
        double moved_to = y;
        // Set up before show_history(), which returns only once the dialog is closed; the tick
        // therefore runs while it is open.
        when_modal(&pw.w, [&](QWidget *dialog) {
            QVERIFY(qobject_cast<HistoryDialog *>(dialog));
            pw.w.fx_tick();
            moved_to = pw.board.particles.front().y;
            dialog->close();
        });
        pw.w.show_history();
        // The stored speed already includes the step's gravity, so 0.2 is taken off to get the
        // speed that moved the particle: from -3 it is now -2.8, and -2.8 - 0.2 gives -3 again.
        QCOMPARE(moved_to, y + pw.board.particles.front().vy - 0.2);
    }

    void newGameButtonRemovesFlyingParticles()
    {
        ParticleWindow pw;
        QVERIFY(pw.exposed());
        pw.w.start_game();
        pw.board.add_particles(19, BURST_COLOR);
        pw.w.btn_new_game->click();
        QVERIFY(pw.board.particles.empty());
        // Created after the click, so the new game's own repaint is not counted and only the tick
        // with no particles is.
        PaintCounter counter(&pw.board);
        counter.settle();
        pw.w.fx_tick();
        QCOMPARE(counter.paints(), 0);
    }
};

QTEST_MAIN(ParticlesTest)
#include "tst_particles.moc"
