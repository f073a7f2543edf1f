#include "ui/main_window.h"

#include <QKeyEvent>

// Keys are read by their code alone, so case, modifiers and auto-repeat make no difference. A key that is
// taken is simply not handed on; every other key goes to the base class.
void MainWindow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // P in every state; pause_game itself decides whether anything happens.
    if (key == Qt::Key_P) {
        pause_game();
        return;
    }
    if (!is_playing || is_paused) {
        QMainWindow::keyPressEvent(event);
        return;
    }

    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_A:
        move_left();
        return;
    case Qt::Key_Right:
    case Qt::Key_D:
        move_right();
        return;
    case Qt::Key_Down:
    case Qt::Key_S:
        soft_drop();
        return;
    case Qt::Key_Up:
    case Qt::Key_W:
    case Qt::Key_X:
        rotate_piece();
        return;
    case Qt::Key_Space:
        hard_drop();
        return;
    case Qt::Key_C:
    case Qt::Key_Shift:
        hold_action();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}
