#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "rules/pieces.h"
#include "support/temp_history.h"

class MainWindow;
class QWidget;
class VorblokBoard;

// A main window built over a temporary history file.
struct WindowFixture
{
    WindowFixture();
    ~WindowFixture();

    TempHistory history;
    std::unique_ptr<MainWindow> window;
    VorblokBoard *board() const;
};

// The four states a game can be in.
enum class GameState { Idle, Playing, Paused, Over };
Q_DECLARE_METATYPE(GameState)

// Brings the game of a fresh window to `state` through the window's own operations: a started game, then paused,
// or ended by a spawn that finds its place taken. False when the window is not in `state` afterwards.
[[nodiscard]] bool bring_to(MainWindow &window, GameState state);
// Sets the three flags of `state` and nothing else: a state to draw, without the play that leads to it.
void set_flags(MainWindow &window, GameState state);
// Locked cells where every piece spawns (columns 3 to 6 of rows 0 and 1), so that the next spawn is blocked.
void block_spawn(VorblokBoard &board);

// Makes `cells` of `type` the falling piece, its box at column `x` and row `y`.
void place(VorblokBoard &board, const PieceType &type, const Cells &cells, int x, int y);
// The same in spawn orientation.
void place(VorblokBoard &board, const PieceType &type, int x, int y);

// Fills grid rows from text, the last string at `last_row` (19 by default, the bottom row).
// '.' is an empty cell, a piece letter the colour name of that piece, any other character that of I.
void set_rows(VorblokBoard &board, const QStringList &rows, int last_row = 19);
// The grid as text rows, each occupied cell shown as 'X'.
QStringList grid_rows(const VorblokBoard &board);

// Runs `answer` on the modal widget that is open once the event loop turns, cancelled when `context` goes, and
// closes that widget afterwards if `answer` left it open: a failed check returns from `answer` early, and a
// dialog left open would hold its exec(), and the test, until the watchdog ends the program. The test function
// goes on after exec() returns, so a handler should leave a value that the test checks there.
void when_modal(QObject *context, std::function<void(QWidget *)> answer);

// What most test classes share: a fresh window over a temporary history file for every test function, dropped
// after it. A class that needs more set-up calls WindowTest::init() first in its own init().
class WindowTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<WindowFixture> fx;
    MainWindow *window = nullptr;
    VorblokBoard *board = nullptr;

    // Drops the window, if any, and builds a fresh one.
    void renew_window();
    // Shows the window; false when it is not exposed in time (a hidden widget ignores update()).
    [[nodiscard]] bool show_window();

protected slots:
    void init();
    void cleanup();
};
