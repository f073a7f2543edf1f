#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QtTest>

#include "rules/pieces.h"
#include "support/fixture.h"
#include "ui/board.h"
#include "ui/main_window.h"

// Tells whether a key press was handed on: the base class handler leaves the event unaccepted, which is what
// lets a key travel on past the window, while a key that the window takes stays accepted.
class KeyWatchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool result = QApplication::notify(receiver, event);
        if (event->type() == QEvent::KeyPress && !event->isAccepted())
            ++handed_on;
        return result;
    }

    int handed_on = 0;
};

namespace {

// What a key press did to the game.
enum class Effect { Nothing, Left, Right, SoftDrop, Rotate, HardDrop, Hold, Pause, Resume };

} // namespace
Q_DECLARE_METATYPE(Effect)
namespace {

struct KeyRow
{
    Qt::Key key;
    const char *name;
    Effect effect;
};

// The key table, and a few keys that are not in it.
const KeyRow KEYS[] = {
    {Qt::Key_P, "P", Effect::Pause},
    {Qt::Key_Left, "Left", Effect::Left},
    {Qt::Key_A, "A", Effect::Left},
    {Qt::Key_Right, "Right", Effect::Right},
    {Qt::Key_D, "D", Effect::Right},
    {Qt::Key_Down, "Down", Effect::SoftDrop},
    {Qt::Key_S, "S", Effect::SoftDrop},
    {Qt::Key_Up, "Up", Effect::Rotate},
    {Qt::Key_W, "W", Effect::Rotate},
    {Qt::Key_X, "X", Effect::Rotate},
    {Qt::Key_Space, "Space", Effect::HardDrop},
    {Qt::Key_C, "C", Effect::Hold},
    {Qt::Key_Shift, "Shift", Effect::Hold},
    {Qt::Key_Escape, "Escape", Effect::Nothing},
    {Qt::Key_Return, "Enter", Effect::Nothing},
    {Qt::Key_Q, "Q", Effect::Nothing},
};

// Everything a key could change, as text, so that a comparison names what differs.
QStringList game_state(const MainWindow &window)
{
    const VorblokBoard &board = *window.board;
    QStringList cells;
    for (const QPoint &cell : board.current_piece)
        cells.append(QString("%1,%2").arg(cell.x()).arg(cell.y()));
    return QStringList {
               QString("playing %1 paused %2 over %3")
                   .arg(window.is_playing)
                   .arg(window.is_paused)
                   .arg(window.game_over),
               QString("piece %1 at %2,%3: %4")
                   .arg(board.current_type)
                   .arg(board.piece_x)
                   .arg(board.piece_y)
                   .arg(cells.join(' ')),
               QString("score %1 lines %2").arg(window.score).arg(window.lines_cleared),
               QString("hold %1 can %2 queue %3")
                   .arg(window.hold_piece)
                   .arg(window.can_hold)
                   .arg(window.next_queue.join(QString())),
               QString("timers %1 %2").arg(window.game_timer->isActive()).arg(window.sec_timer->isActive()),
           }
    + grid_rows(board);
}

KeyWatchApplication *watch()
{
    return static_cast<KeyWatchApplication *>(qApp);
}

} // namespace

class KeysTest : public WindowTest
{
    Q_OBJECT

private:
    // The game in `state`, with the keyboard on the board; in a running game a T falls in open space, from
    // where every action of the table has room to act.
    [[nodiscard]] bool set_up(GameState state)
    {
        if (!bring_to(*window, state))
            return false;
        if (state == GameState::Playing || state == GameState::Paused)
            place(*board, "T", 3, 5);
        return state == GameState::Idle || board->hasFocus();
    }

    // Sends the press and tells whether it was handed on.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const int before = watch()->handed_on;
        QTest::simulateEvent(board, true, key, modifiers, QString(), false);
        return watch()->handed_on != before;
    }

private slots:
    void init()
    {
        WindowTest::init();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void everyKeyInEveryState_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<Effect>("effect");
        const std::pair<GameState, const char *> states[] = {
            {GameState::Idle, "before the first game"},
            {GameState::Playing, "playing"},
            {GameState::Paused, "paused"},
            {GameState::Over, "after game over"},
        };
        for (const auto &[state, state_name] : states) {
            for (const KeyRow &row : KEYS) {
                Effect effect = Effect::Nothing;
                if (row.key == Qt::Key_P && state == GameState::Paused)
                    effect = Effect::Resume;
                else if (row.key == Qt::Key_P && state == GameState::Playing)
                    effect = Effect::Pause;
                else if (state == GameState::Playing)
                    effect = row.effect;
                QTest::addRow("%s, %s", state_name, row.name) << state << int(row.key) << effect;
            }
        }
    }
    void everyKeyInEveryState()
    {
        QFETCH(GameState, state);
        QFETCH(int, key);
        QFETCH(Effect, effect);
        QVERIFY(set_up(state));
        const QStringList before = game_state(*window);
        const QString type = board->current_type;

        const bool handed_on = press(key);

        // Only the keys that neither P nor an action of a running game takes reach the base class.
        QCOMPARE(handed_on, key != Qt::Key_P && (state != GameState::Playing || effect == Effect::Nothing));
        switch (effect) {
        case Effect::Nothing:
            QCOMPARE(game_state(*window), before);
            break;
        case Effect::Left:
            QCOMPARE(board->piece_x, 2);
            break;
        case Effect::Right:
            QCOMPARE(board->piece_x, 4);
            break;
        case Effect::SoftDrop:
            QCOMPARE(board->piece_y, 6);
            QCOMPARE(window->score, 1);
            break;
        case Effect::Rotate:
            QCOMPARE(board->current_piece, Cells({{2, 1}, {1, 0}, {1, 1}, {1, 2}}));
            break;
        case Effect::HardDrop:
            QCOMPARE(window->score, 2 * 13);
            QCOMPARE(grid_rows(*board).mid(18), QStringList({"....X.....", "...XXX...."}));
            break;
        case Effect::Hold:
            QCOMPARE(window->hold_piece, type);
            QVERIFY(!window->can_hold);
            break;
        case Effect::Pause:
            QVERIFY(window->is_paused);
            QVERIFY(!window->game_timer->isActive());
            break;
        case Effect::Resume:
            QVERIFY(!window->is_paused);
            QVERIFY(window->game_timer->isActive());
            break;
        }
    }

    // The code alone decides: upper case, Control, Alt and Keypad make no difference.
    void keyCodeAloneDecides_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("no modifier") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("keypad") << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void keyCodeAloneDecides()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QVERIFY(set_up(GameState::Playing));
        QVERIFY(!press(Qt::Key_A, modifiers));
        QCOMPARE(board->piece_x, 2);
        QTest::simulateEvent(board, true, Qt::Key_D, modifiers, "D", false);
        QCOMPARE(board->piece_x, 3);
    }

    void autoRepeatedPressesActLikeFreshOnes()
    {
        QVERIFY(set_up(GameState::Playing));
        board->piece_y = 15;
        for (int i = 0; i < 5; ++i)
            QTest::simulateEvent(board, true, Qt::Key_Down, Qt::NoModifier, QString(), true);
        // Three rows down to the floor, then the repeats score nothing and lock nothing.
        QCOMPARE(board->piece_y, 18);
        QCOMPARE(window->score, 3);
        QCOMPARE(grid_rows(*board).last(), QString(".........."));

        // A held hold key holds once per piece.
        const QString type = board->current_type;
        QTest::simulateEvent(board, true, Qt::Key_Shift, Qt::NoModifier, QString(), false);
        const QString brought_in = board->current_type;
        QTest::simulateEvent(board, true, Qt::Key_Shift, Qt::ShiftModifier, QString(), true);
        QCOMPARE(window->hold_piece, type);
        QCOMPARE(board->current_type, brought_in);
    }

    // Keys reach the window through the focused board; a letter with Shift held is a hold, then the letter.
    void shiftAndALetterHoldThenAct()
    {
        QVERIFY(set_up(GameState::Playing));
        QTest::keyClick(board, Qt::Key_A, Qt::ShiftModifier);
        QCOMPARE(window->hold_piece, QString("T"));
        QCOMPARE(board->piece_x, 2);
    }
};

int main(int argc, char *argv[])
{
    KeyWatchApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    KeysTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keys.moc"
