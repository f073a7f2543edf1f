#include "ui/main_window.h"

void MainWindow::update_stats_ui() { }
