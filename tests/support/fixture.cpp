/*
 * Builds a main window for each test, drives or forces it into a game state, and translates the
 * board grid to and from text. WindowTest::init() and cleanup() run around each test function;
 * `fx` owns the window, while `window` and `board` only borrow from it and must be refreshed or
 * nulled whenever `fx` is reset. bring_to() goes through the game's operations, whereas
 * set_flags(), place() and set_rows() write members directly.
 */
#include "support/fixture.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include "ui/board.h"
#include "ui/main_window.h"

// `history` is declared before `window`, so the temporary history exists before MainWindow is
// constructed and outlives it.
WindowFixture::WindowFixture()
    : window(std::make_unique<MainWindow>())
{
}

// Defined here because unique_ptr needs the complete MainWindow type to delete it, and the header
// only forward-declares it.
WindowFixture::~WindowFixture() = default;

VorblokBoard *WindowFixture::board() const
{
    return window->board;
}

bool bring_to(MainWindow &window, GameState state)
{
    if (state != GameState::Idle)
        window.start_game();
    if (state == GameState::Paused)
        window.pause_game();
    if (state == GameState::Over) {
        block_spawn(*window.board);
        window.spawn_piece();
    }
    // A paused game still counts as playing, so Paused expects both flags set.
    const bool running = state == GameState::Playing || state == GameState::Paused;
    return window.is_playing == running && window.is_paused == (state == GameState::Paused)
        && window.game_over == (state == GameState::Over);
}

void set_flags(MainWindow &window, GameState state)
{
    window.is_playing = state == GameState::Playing || state == GameState::Paused;
    window.is_paused = state == GameState::Paused;
    window.game_over = state == GameState::Over;
}

void block_spawn(VorblokBoard &board)
{
    set_rows(board, {"...XXXX...", "...XXXX..."}, 1);
}

void place(VorblokBoard &board, const PieceType &type, const Cells &cells, int x, int y)
{
    board.current_type = type;
    board.current_piece = cells;
    board.piece_x = x;
    board.piece_y = y;
}

void place(VorblokBoard &board, const PieceType &type, int x, int y)
{
    place(board, type, PIECES[type].coords, x, y);
}

void set_rows(VorblokBoard &board, const QStringList &rows, int last_row)
{
    // Two rows ending at row 1 start at 0; three ending at 19 start at 17. More than last_row + 1
    // strings would make the index negative.
    int r = last_row - int(rows.size()) + 1;
    for (const QString &text : rows) {
        // A short string leaves the remaining columns as they were, and characters beyond the
        // board width are ignored.
        for (int c = 0; c < VorblokBoard::BOARD_WIDTH && c < text.size(); ++c) {
            const QString ch = text.mid(c, 1);
            if (ch == ".")
                board.grid[r][c].clear();
            else
                board.grid[r][c] = PIECES[PIECES.contains(ch) ? ch : QStringLiteral("I")].color.name();
        }
        ++r;
    }
}

QStringList grid_rows(const VorblokBoard &board)
{
    QStringList rows;
    for (const auto &row : board.grid) {
        QString text;
        for (const QString &cell : row)
            text += cell.isEmpty() ? '.' : 'X';
        rows.append(text);
    }
    return rows;
}

void when_modal(QObject *context, std::function<void(QWidget *)> answer)
{
    // Call this before the blocking exec(): the queued timer then fires inside the dialog's own
    // event loop.
    QTimer::singleShot(0, context, [answer] {
        // QPointer turns null if `answer` destroys the widget, which the guard checks before
        // closing it.
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        const auto close_if_open = qScopeGuard([&modal] {
            if (!modal || !modal->isVisible())
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal.data()))
                dialog->reject(); // ends exec() even where a close request would be refused
            else
                modal->close();
        });
        answer(modal);
    });
}

void WindowTest::renew_window()
{
    fx.reset(); // the old one first: its clean-up would take the history path away from the new one
    fx = std::make_unique<WindowFixture>();
    window = fx->window.get();
    board = fx->board();
}

bool WindowTest::show_window()
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

void WindowTest::init()
{
    renew_window();
}

void WindowTest::cleanup()
{
    fx.reset();
    window = nullptr;
    board = nullptr;
}
