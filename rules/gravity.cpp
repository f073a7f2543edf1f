#include "ui/main_window.h"

void MainWindow::game_tick() { }
void MainWindow::lock_piece() { }
void MainWindow::clear_lines() { }
