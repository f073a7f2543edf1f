#include "history/history_dialog.h"

#include "history/score_manager.h"
#include "ui/main_window.h"

HistoryDialog::HistoryDialog(ScoreManager *score_manager, QWidget *parent)
    : QDialog(parent)
    , score_manager(score_manager)
{
}

void HistoryDialog::populate_table() { }

void HistoryDialog::clear_history() { }

void MainWindow::show_history() { }
