#pragma once

#include <QDialog>

class QTableWidget;
class ScoreManager;

// Lists the store's records, newest first, and clears them after a confirmation.
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HistoryDialog(ScoreManager *score_manager, QWidget *parent = nullptr);

    void populate_table();
    void clear_history();

    ScoreManager *score_manager;
    QTableWidget *table = nullptr;
};
