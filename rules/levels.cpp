#include "ui/main_window.h"

double MainWindow::get_level_threshold(int) const { return 60.0; }
double MainWindow::get_speed_multiplier(int) const { return 1.0; }
int MainWindow::get_tick_interval() const { return 1000; }
void MainWindow::second_tick() { }
