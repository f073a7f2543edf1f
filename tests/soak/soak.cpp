// Randomised play through the real main window, checking the game's invariants after every step.
//
// The soak's own generator, seeded from VORBLOK_SOAK_SEED (a fresh seed when unset, printed either way), picks
// each step: a key of the keyboard map (or an unmapped one) sent to the board, a gravity, clock or effects tick,
// "▶ NEW GAME", the history dialog opened and closed (sometimes clearing the history, answered No or Yes), a
// paint of the whole window, or a turn of the event loop that lets the real timers fire. The game's own
// generator is left alone. VORBLOK_SOAK_STEPS sets the number of steps.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <random>

#include "history/score_manager.h"
#include "rules/pieces.h"
#include "support/fixture.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/numbers.h"
#include "ui/piece_preview.h"

namespace {

// Used when VORBLOK_SOAK_STEPS is unset, not a number, zero or negative.
constexpr qint64 DEFAULT_STEPS = 20000;
constexpr int HISTORY_CAP = 100;
// place_at_spawn halves the board width less the box side, rounding down: on ten columns, (10 - 4)
// / 2 and (10 - 3) / 2 both give 3, so one column serves every piece.
constexpr int SPAWN_COL = 3;

// Derived from the window's three flags; Invalid stands for any combination a game must never
// show.
enum class State { Idle, Playing, Paused, Over, Invalid };

// Three flags make eight combinations and four are legal. The rest, such as playing and over at
// once, fall through to Invalid, which check_state reports.
State state_of(const MainWindow &w)
{
    if (!w.is_playing && !w.is_paused && !w.game_over)
        return State::Idle;
    if (w.is_playing && !w.is_paused && !w.game_over)
        return State::Playing;
    if (w.is_playing && w.is_paused && !w.game_over)
        return State::Paused;
    if (!w.is_playing && !w.is_paused && w.game_over)
        return State::Over;
    return State::Invalid;
}

// What one step may change, taken before it.
struct Snapshot
{
    State state = State::Idle;
    qint64 score = 0;
    int lines = 0;
    int level = 1;
    double level_time = 0.0;
    double total_time = 0.0;
    bool can_hold = true;
    PieceType hold;
    // The type the window spawned last. It differs from falling_type after a swap, because
    // hold_action then changes the board's type and leaves the window's alone.
    PieceType current;
    PieceType next;
    // check_supply works out the number of spawns in a step from the change of this length.
    qsizetype bag_size = 0;
    QVector<QVector<QString>> grid;
    Cells piece;
    PieceType falling_type;
    int piece_x = 0;
    int piece_y = 0;
    size_t history_size = 0;
    // Stays null when the history is empty, so history_size has to be looked at first.
    nlohmann::ordered_json history_front;
};

// The grid and the cell lists are implicitly shared Qt containers, so taking a snapshot at every
// step copies their cells only once the game writes to them.
Snapshot take(const MainWindow &w)
{
    const VorblokBoard &b = *w.board;
    Snapshot s;
    s.state = state_of(w);
    s.score = w.score;
    s.lines = w.lines_cleared;
    s.level = w.level;
    s.level_time = w.level_time_elapsed;
    s.total_time = w.total_time_elapsed;
    s.can_hold = w.can_hold;
    s.hold = w.hold_piece;
    s.current = w.current_type;
    // value(0) gives the empty type while nothing is queued, as before the first game; first()
    // must not be called on an empty list.
    s.next = w.next_queue.value(0);
    s.bag_size = w.bag.size();
    s.grid = b.grid;
    s.piece = b.current_piece;
    s.falling_type = b.current_type;
    s.piece_x = b.piece_x;
    s.piece_y = b.piece_y;
    s.history_size = w.score_manager->history.size();
    if (s.history_size > 0)
        s.history_front = w.score_manager->history.front();
    return s;
}

// choose_action picks one of these and run carries it out; check_step then looks at it, because a
// new game is judged by other rules than a step within a game.
enum class Action { Key, GameTick, SecondTick, FxTick, NewGame, History, Paint, EventLoop };

const char *action_name(Action a)
{
    switch (a) {
    case Action::Key:
        return "key";
    case Action::GameTick:
        return "game_tick";
    case Action::SecondTick:
        return "second_tick";
    case Action::FxTick:
        return "fx_tick";
    case Action::NewGame:
        return "new game";
    case Action::History:
        return "history dialog";
    case Action::Paint:
        return "paint";
    case Action::EventLoop:
        return "event loop";
    }
    return "?";
}

// Every key of the keyboard map, and three it leaves to the toolkit.
const std::array<Qt::Key, 16> KEYS
    = {Qt::Key_Left, Qt::Key_A, Qt::Key_Right, Qt::Key_D, Qt::Key_Down, Qt::Key_S, Qt::Key_Up, Qt::Key_W, Qt::Key_X,
        Qt::Key_Space, Qt::Key_C, Qt::Key_Shift, Qt::Key_P, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Q};

// A message handler is a plain function and carries no state, so the handler to pass messages on
// to is kept here.
QtMessageHandler default_handler = nullptr;

// The offscreen platform warns at every dialog it shows that it cannot pass size hints on; a long soak opens
// thousands of dialogs.
void drop_size_hint_warnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only a warning with exactly this text is dropped; everything else, the soak's own progress
    // lines included, goes on to the previous handler.
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    default_handler(type, context, message);
}

} // namespace

// Drives one window through the whole run. Each turn of the loop takes a snapshot, chooses an
// action, runs it and compares the window with the snapshot; the members carry what has to be
// remembered from one step to the next.
class Soak : public QObject
{
    Q_OBJECT

private slots:
    // QTest finds these two by name and calls them before the first and after the last test
    // function.
    void initTestCase();
    void cleanupTestCase();
    void keepsEveryRuleThroughRandomPlay();

private:
    // One step, chosen by the soak's generator from the state the window is in.
    Action choose_action();
    void run(Action action);
    void press_key();
    void choose_target();
    void open_history();
    void answer_history_dialog();

    // The checks; each returns what is wrong, or an empty text.
    QString check_grid() const;
    QString check_state() const;
    QString check_falling_piece() const;
    // Not const: besides checking, it carries dealt, pieces and swapped_since_spawn forward, so it
    // must run exactly once for each step that is not a new game.
    QString check_supply(const Snapshot &before);
    QString check_progress(const Snapshot &before) const;
    QString check_history(const Snapshot &before) const;
    QString check_still(const Snapshot &before) const;
    QString check_after_new_game();
    QString check_step(const Snapshot &before);

    // Every call draws from the soak's one generator, so adding, removing or reordering calls
    // changes what an old seed does from that point on.
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    // Declared before the window, so that member destruction, which runs in reverse order, ends
    // the window first even if cleanupTestCase did not.
    std::unique_ptr<TempHistory> temp_history;
    std::unique_ptr<MainWindow> window;
    std::mt19937 rng;
    // Keys, gravity ticks, clock ticks and effects ticks.
    std::discrete_distribution<int> pick {55.0, 22.0, 12.0, 11.0};

    // What the current step did, as far as the checks need to know.
    Action action = Action::Key;
    // Stays Key_unknown in a step that presses no key.
    Qt::Key key = Qt::Key_unknown;
    // Set when the clear was answered with Yes; check_history then expects an emptied history
    // instead of an unchanged one.
    bool cleared_history = false;
    // The dialog is answered from a timer callback that cannot return a result, so what it finds
    // wrong waits here for check_step.
    QString dialog_problem;

    // The column and turns the soak steers the falling piece to.
    int target_x = 0;
    // Turns still to be pressed, relative to the orientation the piece had when the target was
    // chosen. A press counts even when the turn was blocked.
    int turns = 0;
    // The value of pieces when the target was chosen; once the two differ, a new piece is in play
    // and needs a target. A swap from the hold slot spawns nothing, so the swapped piece keeps the
    // old target.
    qint64 steered_piece = -1;

    // Followed over the whole run.
    bool started = false;
    // True while the falling piece came from the hold slot by a swap. Such a piece is placed
    // without a collision test and may lie over locked cells.
    bool swapped_since_spawn = false;
    QStringList dealt; // every piece type drawn in this game, in order; the last one waits in the next preview
    std::deque<QString> recent;

    qint64 games = 0;
    qint64 game_overs = 0;
    qint64 dialogs = 0;
    qint64 clears = 0;
    // More than a figure for the summary: a change here makes press_key choose a new target.
    qint64 pieces = 0;
    qint64 rows = 0;
    int best_level = 1;
};

void Soak::initTestCase()
{
    default_handler = qInstallMessageHandler(drop_size_hint_warnings);
    // The temporary history comes first, so it is in place before the window exists.
    temp_history = std::make_unique<TempHistory>();
    window = std::make_unique<MainWindow>();
    window->show();
    // A failure here ends the run early: QTest runs no test function after a failed initTestCase.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void Soak::cleanupTestCase()
{
    // Undone in reverse order: the window goes before the history it uses, and the message filter
    // stays until both are gone.
    window.reset();
    temp_history.reset();
    qInstallMessageHandler(default_handler);
}

// The rare actions are tried one after the other, and the weighted draw is reached only when all
// of them said no. The chances apply per step: between games a new one starts after about 33 steps
// on average.
Action Soak::choose_action()
{
    const State s = state_of(*window);
    // Between games, and before the first, the player soon presses "▶ NEW GAME"; rarely they abandon a game.
    if ((s == State::Idle || s == State::Over) && chance(0.03))
        return Action::NewGame;
    // A paused game counts as in progress too. At 0.0003 a step, a game is abandoned about once in
    // 3300 steps.
    if (s != State::Idle && s != State::Over && chance(0.0003))
        return Action::NewGame;
    // Roughly 20 dialogs in the default 20000 steps.
    if (chance(0.001))
        return Action::History;
    if (chance(0.002))
        return Action::Paint;
    if (chance(0.002))
        return Action::EventLoop;
    // The first weights add up to 100 and so read as percentages; run replaces them at each new
    // game.
    switch (pick(rng)) {
    case 0:
        return Action::Key;
    case 1:
        return Action::GameTick;
    case 2:
        return Action::SecondTick;
    default:
        return Action::FxTick;
    }
}

namespace {

// The same clockwise turn as MainWindow::rotate_piece, but without kicks. In a box of 3 the cell
// (1, 0) goes to (2, 1) after one turn and to (1, 2) after two.
Cells turned(const Cells &cells, int dim, int times)
{
    Cells out = cells;
    for (int t = 0; t < times; ++t)
        for (QPoint &c : out)
            c = QPoint(dim - 1 - c.y(), c.x());
    return out;
}

// How good a well is to play on: cleared rows count for it; height, holes and unevenness against it.
double rate(const std::array<std::array<bool, VorblokBoard::BOARD_WIDTH>, VorblokBoard::BOARD_HEIGHT> &well)
{
    // Full rows are counted but not taken out, so their cells still add to the heights below.
    int full = 0;
    for (const auto &row : well)
        full += std::all_of(row.begin(), row.end(), [](bool b) { return b; });
    int height_sum = 0;
    int holes = 0;
    int bumps = 0;
    int previous = -1;
    for (int c = 0; c < VorblokBoard::BOARD_WIDTH; ++c) {
        // Zero means that no filled cell has been met yet. The topmost one sets the height, which
        // is at least 1, and every empty cell under it counts as a hole: filled, empty, filled
        // above the floor gives height 3 and one hole.
        int height = 0;
        for (int r = 0; r < VorblokBoard::BOARD_HEIGHT; ++r) {
            if (well[r][c] && height == 0)
                height = VorblokBoard::BOARD_HEIGHT - r;
            else if (!well[r][c] && height > 0)
                ++holes;
        }
        height_sum += height;
        // The first column has no left neighbour, hence the -1. Column heights of 3, 5 and 5 add 2
        // and then 0.
        if (previous >= 0)
            bumps += std::abs(height - previous);
        previous = height;
    }
    return 0.76 * full - 0.51 * height_sum - 0.36 * holes - 0.18 * bumps;
}

} // namespace

// Picks where the new piece goes: mostly the best place for the well (so rows fill and clear, particles fly and
// games last long enough for the levels to rise), sometimes anywhere (so wells pile up and games end).
void Soak::choose_target()
{
    const VorblokBoard &b = *window->board;
    // One piece in ten goes to a random place. A type missing from the table has no box to turn
    // in, so it takes this way as well.
    if (!PIECES.contains(b.current_type) || chance(0.1)) {
        // Both ends are included. A column the piece cannot reach is allowed: the sideways keys
        // then push against the wall until gravity locks the piece.
        target_x = std::uniform_int_distribution<int>(-2, VorblokBoard::BOARD_WIDTH - 2)(rng);
        turns = std::uniform_int_distribution<int>(0, 3)(rng);
        return;
    }
    std::array<std::array<bool, VorblokBoard::BOARD_WIDTH>, VorblokBoard::BOARD_HEIGHT> well {};
    for (int r = 0; r < VorblokBoard::BOARD_HEIGHT; ++r)
        for (int c = 0; c < VorblokBoard::BOARD_WIDTH; ++c)
            well[r][c] = !b.grid[r][c].isEmpty();
    // Lower than any rating, so the first place that fits is taken. Later ones must be strictly
    // better, which settles ties for fewer turns and then for the column further left. If nothing
    // fits, the previous target stays.
    double best = -1e9;
    const int dim = PIECES[b.current_type].dim;
    for (int t = 0; t < 4; ++t) {
        // Turned from the present orientation, not from the spawn one, because the piece may have
        // moved or turned before its target is chosen.
        const Cells cells = turned(b.current_piece, dim, t);
        for (int x = -2; x < VorblokBoard::BOARD_WIDTH; ++x) {
            // Tested at the piece's present height only. The way there is not examined, so locked
            // cells may still keep the piece from its target.
            if (b.check_collision(cells, x, b.piece_y))
                continue;
            // Falls as get_ghost_y does, but for the turned cells; the floor ends the loop.
            int y = b.piece_y;
            while (!b.check_collision(cells, x, y + 1))
                ++y;
            // A fresh copy for each candidate, so no trial piece stays in the well. The row index
            // cannot go negative: a piece enters at row 0, only moves down, and its cells have no
            // negative offsets.
            auto placed = well;
            for (const QPoint &c : cells)
                placed[y + c.y()][x + c.x()] = true;
            const double value = rate(placed);
            if (value > best) {
                best = value;
                target_x = x;
                turns = t;
            }
        }
    }
}

void Soak::press_key()
{
    const State s = state_of(*window);
    const VorblokBoard &b = *window->board;
    // P comes up directly in a quarter of the steps and once among the 16 keys in the others, 0.25
    // + 0.75 / 16, or about 0.30 in all.
    if (s == State::Paused) {
        // A pause lasts a few steps, during which every other key must do nothing.
        key = chance(0.25) ? Qt::Key_P : KEYS[std::uniform_int_distribution<size_t>(0, KEYS.size() - 1)(rng)];
    } else if (chance(0.01)) {
        // Also reached before the first game and after a game over, where check_still then expects
        // nothing to change.
        key = Qt::Key_P;
    } else if (s == State::Playing && chance(0.85)) {
        // Steering each piece towards a column of its own spreads the pieces over the well, so rows fill and
        // clear, particles fly and the games last long enough for the levels to rise.
        if (steered_piece != pieces) {
            // Remembered before choosing, so each piece is rated once and not at every key press.
            steered_piece = pieces;
            choose_target();
        }
        // Turns come before sideways moves, because a turn may kick the piece up to two columns
        // aside and the moves after it make up for that.
        if (turns > 0) {
            key = chance(0.5) ? Qt::Key_Up : (chance(0.5) ? Qt::Key_W : Qt::Key_X);
            --turns;
        } else if (b.piece_x > target_x) {
            key = chance(0.5) ? Qt::Key_Left : Qt::Key_A;
        } else if (b.piece_x < target_x) {
            key = chance(0.5) ? Qt::Key_Right : Qt::Key_D;
        } else {
            // Over its column, the piece gets a hard drop in 3 presses of 10 and otherwise a soft
            // drop, so both ways of scoring are used.
            key = chance(0.3) ? Qt::Key_Space : (chance(0.5) ? Qt::Key_Down : Qt::Key_S);
        }
    } else {
        // Reached by about 15 percent of the presses in play and nearly all outside it. Keys the
        // steering never sends, such as C, Shift and Escape, come from here; P becomes Down, so
        // that pauses keep to their own one percent.
        key = KEYS[std::uniform_int_distribution<size_t>(0, KEYS.size() - 1)(rng)];
        if (key == Qt::Key_P)
            key = Qt::Key_Down;
    }
    // The press and the release are delivered before this returns, so the checks see the key's
    // full effect.
    QTest::keyClick(window->board, key);
}

// Called by the timer that open_history sets, from inside the dialog's own event loop. Whatever it
// finds, it must leave the dialog closed, or the click that opened it does not return.
void Soak::answer_history_dialog()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog) {
        dialog_problem = QStringLiteral("no modal history dialog");
        // Every visible dialog is closed, so that the run goes on to report the problem instead of
        // waiting in an event loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        return;
    }
    // The table must have one row for each record, before anything is cleared.
    auto *table = dialog->findChild<QTableWidget *>();
    if (!table || size_t(table->rowCount()) != window->score_manager->history.size())
        dialog_problem = QStringLiteral("the table does not list the history");

    if (chance(0.4)) {
        // The button is found by its text, so a changed label shows up as a problem here.
        QPushButton *clear = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Clear History"))
                clear = b;
        if (!clear) {
            dialog_problem = QStringLiteral("no \"Clear History\" button");
        } else {
            // Drawn now and captured by value, so the order of draws does not depend on when the
            // timer fires.
            const bool yes = chance(0.5);
            // Queued before the click below: that click opens the confirmation box and comes back
            // only when the box has been answered, which this callback does from within the box's
            // event loop.
            QTimer::singleShot(0, this, [this, dialog, yes] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box) {
                    dialog_problem = QStringLiteral("the confirmation box is not the active modal window");
                    // Still looks for the box under the dialog, so that it can be answered and the
                    // run does not hang; the problem stays recorded.
                    box = dialog->findChild<QMessageBox *>();
                }
                if (!box) {
                    dialog_problem = QStringLiteral("no confirmation box");
                    return;
                }
                box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            const size_t rows_before = window->score_manager->history.size();
            clear->click();
            ++clears;
            if (yes) {
                cleared_history = true;
                // A confirmed clear has to reach all three places: the records in memory, the rows
                // of the table and the file, where an empty history is written as [].
                if (!window->score_manager->history.empty() || table->rowCount() != 0 || temp_history->read() != "[]")
                    dialog_problem = QStringLiteral("Yes left records behind");
            } else if (window->score_manager->history.size() != rows_before) {
                dialog_problem = QStringLiteral("No changed the history");
            }
        }
    }

    // Close button, Escape key and reject are equally likely, and each has to close the dialog.
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
    case 0:
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Close"))
                b->click();
        break;
    case 1:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    default:
        dialog->reject();
        break;
    }
    // Rejected as a last resort, so that the step ends and the problem is reported.
    if (dialog->isVisible()) {
        dialog_problem = QStringLiteral("the dialog did not close");
        dialog->reject();
    }
}

void Soak::open_history()
{
    ++dialogs;
    // Must be queued before the click, since nothing after the click runs until the dialog is
    // closed. The zero timer fires when the dialog's event loop starts to turn.
    QTimer::singleShot(0, this, &Soak::answer_history_dialog);
    window->btn_history->click();
}

// Clears what the last step left behind before acting, so the checks read only this step's key,
// clear and dialog problem.
void Soak::run(Action a)
{
    action = a;
    key = Qt::Key_unknown;
    cleared_history = false;
    dialog_problem.clear();
    switch (a) {
    case Action::Key:
        press_key();
        break;
    // The ticks are called directly, not awaited from the timers, so a game of many minutes passes
    // in a fraction of that time.
    case Action::GameTick:
        window->game_tick();
        break;
    case Action::SecondTick:
        window->second_tick();
        break;
    case Action::FxTick:
        window->fx_tick();
        break;
    // The clock's weight becomes 4, 12 or 40 beside 88 for the others: 4 of 92, 12 of 100 or 40 of
    // 128, so about 4, 12 or 31 percent of the weighted steps.
    case Action::NewGame:
        // Each game its own pace of the clock against the rest, so some games climb many levels.
        pick = std::discrete_distribution<int>({55.0, 22.0, std::array {4.0, 12.0, 40.0}[rng() % 3], 11.0});
        window->btn_new_game->click();
        // Never set back: from the first game on, check_state refuses a return to Idle.
        started = true;
        ++games;
        break;
    case Action::History:
        open_history();
        break;
    // Drawing into a pixmap runs the paint code at once. The picture is dropped; what counts is
    // that painting works in every state and changes nothing the checks compare.
    case Action::Paint:
        window->grab();
        break;
    // Timers that are due fire here, so one such step can hold several ticks; check_supply allows
    // for that.
    case Action::EventLoop:
        QCoreApplication::processEvents();
        break;
    }
}

// Every cell must be empty or hold the colour name that lock_piece writes for one of the piece
// types. It runs before the other checks, since check_falling_piece indexes the grid without
// testing its size.
QString Soak::check_grid() const
{
    // Built on the first call only, as the piece table does not change.
    static const QStringList colours = [] {
        QStringList names;
        for (const PieceType &t : PIECES.keys())
            names.append(PIECES[t].color.name());
        return names;
    }();
    const auto &grid = window->board->grid;
    // clear_lines takes rows out and puts new ones in at the top; a mismatch between the two would
    // show here.
    if (grid.size() != VorblokBoard::BOARD_HEIGHT)
        return QStringLiteral("the grid has %1 rows").arg(grid.size());
    for (int r = 0; r < grid.size(); ++r) {
        if (grid[r].size() != VorblokBoard::BOARD_WIDTH)
            return QStringLiteral("row %1 has %2 cells").arg(r).arg(grid[r].size());
        for (int c = 0; c < grid[r].size(); ++c)
            if (!grid[r][c].isEmpty() && !colours.contains(grid[r][c]))
                return QStringLiteral("cell %1,%2 holds \"%3\"").arg(r).arg(c).arg(grid[r][c]);
    }
    return {};
}

QString Soak::check_state() const
{
    const MainWindow &w = *window;
    const State s = state_of(w);
    if (s == State::Invalid)
        return QStringLiteral("flags playing %1, paused %2, over %3")
            .arg(w.is_playing)
            .arg(w.is_paused)
            .arg(w.game_over);
    // The effects timer belongs to no game: it must run in every state, paused and over included.
    if (!w.fx_timer->isActive() || w.fx_timer->interval() != 16)
        return QStringLiteral("the effects timer is not running every 16 ms");
    const bool game_on = w.game_timer->isActive();
    const bool clock_on = w.sec_timer->isActive();
    switch (s) {
    case State::Idle:
        if (started)
            return QStringLiteral("back to idle after a game");
        if (game_on || clock_on)
            return QStringLiteral("a timer runs before the first game");
        if (!w.board->current_piece.isEmpty() || !w.board->current_type.isEmpty())
            return QStringLiteral("a piece before the first game");
        break;
    // The interval has to follow the level at once: level 1 gives 1000 ms, and level 2, with 2 to
    // the power 1.1, gives 466 ms. A level-up that left the timer alone would be caught in the
    // same step.
    case State::Playing:
        if (!game_on || w.game_timer->interval() != w.get_tick_interval())
            return QStringLiteral("gravity timer active %1 at %2 ms while playing at level %3")
                .arg(game_on)
                .arg(w.game_timer->interval())
                .arg(w.level);
        if (!clock_on || w.sec_timer->interval() != 1000)
            return QStringLiteral("the clock is not running every second while playing");
        break;
    // Both states stop gravity and the clock, so one test serves them.
    case State::Paused:
    case State::Over:
        if (game_on || clock_on)
            return QStringLiteral("a game timer runs while paused or over");
        break;
    case State::Invalid:
        break;
    }
    // The window keeps its own copy of the best score, which must be read again after a game over
    // and after a clear. A running score above it does not count until the game is recorded.
    if (w.high_score != w.score_manager->get_high_score())
        return QStringLiteral("high score %1, but the history's best is %2")
            .arg(w.high_score)
            .arg(w.score_manager->get_high_score());
    // Catches any change of these fields that was not followed by update_stats_ui.
    if (w.lbl_score->text() != QStringLiteral("Score: ") + group_thousands(w.score)
        || w.lbl_lines->text() != QStringLiteral("Lines Cleared: %1").arg(w.lines_cleared)
        || w.lbl_level->text() != QStringLiteral("Level: %1").arg(w.level))
        return QStringLiteral("the labels lag behind: \"%1\", \"%2\", \"%3\"")
            .arg(w.lbl_score->text(), w.lbl_lines->text(), w.lbl_level->text());
    if (w.hold_preview->piece_type != w.hold_piece)
        return QStringLiteral("the hold preview shows \"%1\", the slot holds \"%2\"")
            .arg(w.hold_preview->piece_type, w.hold_piece);
    if (started && w.next_preview->piece_type != w.next_queue.value(0))
        return QStringLiteral("the next preview shows \"%1\", the queue holds \"%2\"")
            .arg(w.next_preview->piece_type, w.next_queue.value(0));
    // Written as a negated condition so that a life that is not a number, which fails both
    // comparisons, is reported as well.
    for (const Particle &p : w.board->particles)
        if (!(p.life > 0.0 && p.life <= 1.0))
            return QStringLiteral("a particle with life %1 is kept").arg(p.life);
    return {};
}

QString Soak::check_falling_piece() const
{
    const MainWindow &w = *window;
    const VorblokBoard &b = *w.board;
    // After a game over the blocked piece lies over locked cells on purpose, so it is not
    // examined. A paused game still has is_playing set and is.
    if (!w.is_playing)
        return {};
    if (b.current_piece.size() != 4 || !PIECES.contains(b.current_type))
        return QStringLiteral("no falling piece while playing (type \"%1\", %2 cells)")
            .arg(b.current_type)
            .arg(b.current_piece.size());
    for (const QPoint &cell : b.current_piece) {
        const int x = b.piece_x + cell.x();
        const int y = b.piece_y + cell.y();
        // check_collision would allow a cell above the top row, but no piece gets there: all start
        // at row 0 and only move down. A negative row is therefore an error here.
        if (x < 0 || x >= VorblokBoard::BOARD_WIDTH || y < 0 || y >= VorblokBoard::BOARD_HEIGHT)
            return QStringLiteral("a cell of the falling piece at column %1, row %2").arg(x).arg(y);
        // Only a piece swapped in from the hold slot may stand over locked cells.
        if (!b.grid[y][x].isEmpty() && !swapped_since_spawn)
            return QStringLiteral("the falling piece overlaps a locked cell at column %1, row %2").arg(x).arg(y);
    }
    return {};
}

// Follows the piece supply through the window's current type and next queue: a spawn moves the queued type into
// play and queues a new one, and takes one type off the bag, which is refilled seven at a time. So the number of
// spawns in a step is the change of the bag's length, modulo seven.
QString Soak::check_supply(const Snapshot &before)
{
    const MainWindow &w = *window;
    if (!started)
        return {};
    // spawn_piece takes one type from the queue and appends one, so exactly one waits between
    // steps.
    if (w.next_queue.size() != 1)
        return QStringLiteral("the next queue holds %1 types").arg(w.next_queue.size());
    // A bag of 6 is refilled to 13 and left at 12 by one take: 6 - 12 is -6, its remainder in C++
    // is -6 as well, and adding 7 gives 1 spawn. From 12 to 11 the difference is 1 directly.
    const int spawns = int(((before.bag_size - w.bag.size()) % 7 + 7) % 7);
    const PieceType cur = w.current_type;
    const PieceType next = w.next_queue.value(0);
    QStringList drawn;
    if (spawns == 0) {
        if (cur != before.current || next != before.next)
            return QStringLiteral("the queue moved without a spawn");
    } else if (spawns == 1) {
        // The queued type was entered in dealt when it was drawn, so only the type now waiting is
        // new.
        if (cur != before.next)
            return QStringLiteral("spawned \"%1\" while \"%2\" was queued").arg(cur, before.next);
        drawn = {next};
    } else if (spawns == 2) {
        // With A in play and B queued, two spawns leave C in play and D queued. B came and went
        // within the step, and C and D are the new draws.
        drawn = {cur, next};
    } else {
        return QStringLiteral("%1 spawns in one step, more than the soak can follow").arg(spawns);
    }
    for (const PieceType &t : drawn) {
        if (!PIECES.contains(t))
            return QStringLiteral("drew \"%1\", no piece type").arg(t);
        // Integer division finds the start of the current set: with 9 types dealt it is 7, so the
        // new one is compared with numbers 7 and 8; with 14 dealt a fresh set begins and there is
        // nothing to compare. This works because the bag is filled in whole sets and emptied from
        // the front.
        const qsizetype set_start = dealt.size() / 7 * 7;
        for (qsizetype i = set_start; i < dealt.size(); ++i)
            if (dealt[i] == t)
                return QStringLiteral("pieces %1 to %2 of the game hold \"%3\" twice: %4")
                    .arg(set_start + 1)
                    .arg(set_start + 7)
                    .arg(t, (dealt.mid(set_start) + QStringList {t}).join(QString()));
        dealt.append(t);
    }
    pieces += spawns;

    // The piece in play: the spawned type, or the one swapped in from the hold slot.
    const VorblokBoard &b = *w.board;
    // hold_action clears can_hold last, even after the spawn it causes, so a change from true to
    // false marks a hold in this step.
    const bool hold_taken = before.can_hold && !w.can_hold;
    // Cleared before the swap is looked at, as a spawned piece has passed the collision test or
    // ended the game.
    if (spawns > 0)
        swapped_since_spawn = false;
    // A hold without a spawn is a swap: the slot's old type must be falling and the type that fell
    // must be in the slot.
    if (hold_taken && spawns == 0) {
        swapped_since_spawn = true;
        if (b.current_type != before.hold || w.hold_piece != before.falling_type)
            return QStringLiteral("a swap put \"%1\" in play and \"%2\" in the slot; expected \"%3\" and \"%4\"")
                .arg(b.current_type, w.hold_piece, before.hold, before.falling_type);
    }
    // A spawn goes with a hold only when the slot was empty, and the slot must then hold the piece
    // that was falling.
    if (hold_taken && spawns == 1 && (!before.hold.isEmpty() || w.hold_piece != before.falling_type))
        return QStringLiteral("a hold into the empty slot parked \"%1\" instead of \"%2\"")
            .arg(w.hold_piece, before.falling_type);
    if (!swapped_since_spawn && b.current_type != cur)
        return QStringLiteral("\"%1\" falls, but \"%2\" was spawned").arg(b.current_type, cur);
    // After a key or a single gravity tick, nothing has moved the new piece yet. A dialog or a
    // turn of the event loop may have let gravity act after the spawn, so its place is not tested
    // then.
    const bool spawn_was_last = action == Action::Key || action == Action::GameTick;
    if (spawn_was_last && (spawns > 0 || (hold_taken && spawns == 0))) {
        if (b.piece_x != SPAWN_COL || b.piece_y != 0 || b.current_piece != PIECES[b.current_type].coords)
            return QStringLiteral("a new piece at column %1, row %2, not at the spawn place in spawn orientation")
                .arg(b.piece_x)
                .arg(b.piece_y);
        // A plain spawn must allow holding again; only a piece that came through a hold is
        // refused.
        if (spawns > 0 && !hold_taken && !w.can_hold)
            return QStringLiteral("holding is refused for a freshly spawned piece");
    }
    return {};
}

// Not used for a step that starts a new game, which sets all of these back. The time within the
// level is left out because it returns to zero at each level-up.
QString Soak::check_progress(const Snapshot &before) const
{
    const MainWindow &w = *window;
    if (w.score < before.score || w.lines_cleared < before.lines || w.level < before.level
        || w.total_time_elapsed < before.total_time)
        return QStringLiteral("within a game score %1 -> %2, lines %3 -> %4, level %5 -> %6")
            .arg(before.score)
            .arg(w.score)
            .arg(before.lines)
            .arg(w.lines_cleared)
            .arg(before.level)
            .arg(w.level);
    return {};
}

QString Soak::check_history(const Snapshot &before) const
{
    const MainWindow &w = *window;
    const auto &history = w.score_manager->history;
    const bool ended = before.state != State::Over && state_of(w) == State::Over;
    // A missing key reads as -1, which no game has, so it fails the match. The durations can be
    // compared exactly, since they are sums of whole seconds.
    const auto matches_game = [&](const nlohmann::ordered_json &r) {
        return r.value("score", qint64(-1)) == w.score && r.value("level", -1) == w.level
            && r.value("lines", -1) == w.lines_cleared && r.value("duration", -1.0) == w.total_time_elapsed;
    };
    if (cleared_history) {
        // The game may have ended under the dialog before the clear or after it.
        if (history.empty() || (ended && history.size() == 1 && matches_game(history.front())))
            return {};
        return QStringLiteral("after a confirmed clear the history holds %1 records").arg(history.size());
    }
    // Without a game over, both the number of records and the newest one must be the same as
    // before the step.
    if (!ended) {
        if (history.size() != before.history_size || (!history.empty() && history.front() != before.history_front))
            return QStringLiteral("a record was added without a game over");
        return {};
    }
    // 99 records become 100, and 100 stay 100 because the oldest drops out.
    if (history.size() != std::min<size_t>(before.history_size + 1, HISTORY_CAP))
        return QStringLiteral("a game over left %1 records after %2").arg(history.size()).arg(before.history_size);
    // The window keeps the finished game's figures until the next start, so they can still be
    // compared with the record.
    if (!matches_game(history.front()))
        return QStringLiteral("the record %1 is not the game that ended")
            .arg(QString::fromStdString(history.front().dump()));
    if (before.history_size > 0 && history[1] != before.history_front)
        return QStringLiteral("the previous newest record did not move to second place");
    // The block-out is the only way a game ends: the last piece did not fit where it spawned.
    const VorblokBoard &b = *w.board;
    // Can be tested after the event, because the blocked piece stays where it spawned and is never
    // written into the grid.
    if (!b.check_collision(b.current_piece, b.piece_x, b.piece_y))
        return QStringLiteral("the game ended although the last piece fits");
    // Compared as parsed values, so the spacing in the file plays no part.
    const auto file = nlohmann::ordered_json::parse(temp_history->read().toStdString(), nullptr, false);
    if (file != history)
        return QStringLiteral("the history file does not hold the history");
    return {};
}

// Paused, over and idle: nothing of the game moves, whatever is pressed or ticks.
QString Soak::check_still(const Snapshot &before) const
{
    // Particles are not compared, since the effects timer runs in these states too. The history
    // has its own check.
    const MainWindow &w = *window;
    const VorblokBoard &b = *w.board;
    if (w.score != before.score || w.lines_cleared != before.lines || w.level != before.level
        || w.level_time_elapsed != before.level_time || w.total_time_elapsed != before.total_time
        || w.hold_piece != before.hold || w.can_hold != before.can_hold || b.grid != before.grid
        || b.current_piece != before.piece || b.current_type != before.falling_type || b.piece_x != before.piece_x
        || b.piece_y != before.piece_y)
        return QStringLiteral("the game changed while it was not running");
    return {};
}

QString Soak::check_after_new_game()
{
    const MainWindow &w = *window;
    const VorblokBoard &b = *w.board;
    if (state_of(w) != State::Playing)
        return QStringLiteral("\"▶ NEW GAME\" did not start a game");
    if (w.score != 0 || w.lines_cleared != 0 || w.level != 1 || w.total_time_elapsed != 0.0 || !w.hold_piece.isEmpty()
        || !w.can_hold || !b.particles.empty())
        return QStringLiteral("a new game does not start afresh");
    for (const auto &row : b.grid)
        for (const QString &cell : row)
            if (!cell.isEmpty())
                return QStringLiteral("a new game starts with locked cells");
    // Two draws on an empty bag: filled to 7 and left at 6, then refilled to 13 and left at 12.
    if (w.bag.size() != 12 || w.next_queue.size() != 1)
        return QStringLiteral("a new game leaves %1 types in the bag and %2 queued")
            .arg(w.bag.size())
            .arg(w.next_queue.size());
    // Starts the record of draws afresh with the piece in play and the one queued. Both come from
    // the first set of seven, so they must differ.
    dealt = {w.current_type, w.next_queue.value(0)};
    if (dealt[0] == dealt[1] || !PIECES.contains(dealt[0]) || !PIECES.contains(dealt[1]))
        return QStringLiteral("a new game draws \"%1\" then \"%2\"").arg(dealt[0], dealt[1]);
    swapped_since_spawn = false;
    // Counts the first piece, which check_supply does not see, and so makes press_key choose a
    // target for it.
    ++pieces;
    if (b.current_type != w.current_type || b.piece_x != SPAWN_COL || b.piece_y != 0
        || b.current_piece != PIECES[b.current_type].coords)
        return QStringLiteral("the first piece is not at the spawn place");
    return {};
}

QString Soak::check_step(const Snapshot &before)
{
    // Reported first, because trouble in the dialog may be the cause of whatever the other checks
    // would find.
    if (!dialog_problem.isEmpty())
        return dialog_problem;
    // The order matters: the grid's size is tested before cells are looked up in it, and
    // check_supply updates swapped_since_spawn before check_falling_piece reads it. The calls are
    // wrapped, so none runs after the first problem.
    const std::array<std::function<QString()>, 7> checks = {
        [&] { return check_grid(); },
        [&] { return check_state(); },
        [&] { return action == Action::NewGame ? check_after_new_game() : check_supply(before); },
        [&] { return check_falling_piece(); },
        [&] { return action == Action::NewGame ? QString() : check_progress(before); },
        [&] { return check_history(before); },
        [&] {
            // Only a step that begins and ends in the same state must leave the game alone; one
            // that pauses, resumes or starts a game is left to the other checks.
            const State now = state_of(*window);
            return now == before.state && now != State::Playing ? check_still(before) : QString();
        },
    };
    for (const auto &check : checks)
        if (QString problem = check(); !problem.isEmpty())
            return problem;
    return {};
}

void Soak::keepsEveryRuleThroughRandomPlay()
{
    bool ok = false;
    // An unset variable gives an empty text, which is no number, so ok is false and the default
    // applies.
    qint64 steps = qEnvironmentVariable("VORBLOK_SOAK_STEPS").toLongLong(&ok);
    if (!ok || steps <= 0)
        steps = DEFAULT_STEPS;
    // Cut to 32 bits, the size of the seed; a text that is not a number gives seed 0.
    const quint32 seed = qEnvironmentVariableIsSet("VORBLOK_SOAK_SEED")
        ? quint32(qEnvironmentVariable("VORBLOK_SOAK_SEED").toULongLong())
        : std::random_device()();
    rng.seed(seed);
    // Printed before the first step, so the seed is known even if the run crashes. The pieces come
    // from the process-wide generator, which this seed does not touch, so the same seed can still
    // lead to a different game.
    qInfo("soak: %lld steps, seed %u (VORBLOK_SOAK_SEED=%u repeats the soak's choices)", steps, seed, seed);

    QElapsedTimer clock;
    clock.start();
    for (qint64 step = 1; step <= steps; ++step) {
        const Snapshot before = take(*window);
        const Action a = choose_action();
        run(a);
        // Noted after the run, since press_key decides on the key only then.
        recent.push_back(a == Action::Key ? QStringLiteral("key %1").arg(QKeySequence(key).toString())
                                          : QString::fromLatin1(action_name(a)));
        // Twelve steps are enough to show in a failure message and keep the list from growing with
        // the run.
        if (recent.size() > 12)
            recent.pop_front();

        const QString problem = check_step(before);
        if (!problem.isEmpty()) {
            // QFAIL returns from the function, so the run stops at the first problem, with the
            // window as the faulty step left it.
            QStringList last(recent.begin(), recent.end());
            QFAIL(qPrintable(QStringLiteral("step %1 of %2 (seed %3): %4\n   last steps: %5")
                                 .arg(step)
                                 .arg(steps)
                                 .arg(seed)
                                 .arg(problem, last.join(QStringLiteral(", ")))));
        }
        if (before.state != State::Over && state_of(*window) == State::Over)
            ++game_overs;
        // A new game sets the count back, so going from 12 lines to 0 adds nothing instead of
        // taking 12 away.
        rows += std::max(0, window->lines_cleared - before.lines);
        best_level = std::max(best_level, window->level);
        if (step % 100000 == 0)
            qInfo("soak: %lld steps in %.0f s", step, clock.elapsed() / 1000.0);
    }
    qInfo("soak: %lld steps in %.1f s: %lld games, %lld game overs recorded, %lld pieces, %lld rows cleared, "
          "best level %d, %lld history dialogs, %lld clears asked",
        steps, clock.elapsed() / 1000.0, games, game_overs, pieces, rows, best_level, dialogs, clears);
    // A short run may end before any well has filled up, so a game over is demanded only from 5000
    // steps on.
    QVERIFY2(game_overs > 0 || steps < 5000, "no game ended: the soak does not reach game over");
}

int main(int argc, char *argv[])
{
    // Must exist before any widget is created. QTest takes its time limit from the environment, so
    // the limit, 604800000 ms or seven days, is set before qExec; a value given from outside is
    // kept.
    QApplication app(argc, argv);
    // A long soak runs for many minutes in one test function; QTest's watchdog would stop it after five.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "604800000");
    // Builds no window yet: initTestCase does that, once qExec is running.
    Soak soak;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&soak, argc, argv);
}

#include "soak.moc"
