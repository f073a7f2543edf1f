#include "ui/main_window.h"

void MainWindow::reset_game_state() { }
void MainWindow::fill_bag() { }
PieceType MainWindow::get_next_piece_type() { return {}; }
void MainWindow::spawn_piece() { }
void MainWindow::start_game() { }
void MainWindow::pause_game() { }
void MainWindow::game_over_event() { }
