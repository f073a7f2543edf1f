#include "ui/main_window.h"

void MainWindow::move_left() { }
void MainWindow::move_right() { }
void MainWindow::soft_drop() { }
void MainWindow::rotate_piece() { }
void MainWindow::hard_drop() { }
void MainWindow::hold_action() { }
