#include "ui/main_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/board.h"
#include "ui/piece_preview.h"

void MainWindow::init_ui()
{
    auto *central_widget = new QWidget(this);
    setCentralWidget(central_widget);
    auto *main_layout = new QHBoxLayout(central_widget);

    hold_preview = new PiecePreview("HOLD (C / Shift)");
    lbl_level = new QLabel;
    lbl_speed_mult = new QLabel;
    lbl_next_lvl_time = new QLabel;
    level_prog_bar = new QProgressBar;
    board = new VorblokBoard(this);
    next_preview = new PiecePreview("NEXT PIECE");
    lbl_score = new QLabel;
    lbl_high_score = new QLabel;
    lbl_lines = new QLabel;
    lbl_timer = new QLabel;
    btn_new_game = new QPushButton("▶ NEW GAME");
    btn_history = new QPushButton("🏆 SCORE HISTORY");

    auto *left_col = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(hold_preview), static_cast<QWidget *>(lbl_level),
                       static_cast<QWidget *>(lbl_speed_mult), static_cast<QWidget *>(lbl_next_lvl_time),
                       static_cast<QWidget *>(level_prog_bar)})
        left_col->addWidget(w);
    auto *right_col = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(next_preview), static_cast<QWidget *>(lbl_score),
                       static_cast<QWidget *>(lbl_high_score), static_cast<QWidget *>(lbl_lines),
                       static_cast<QWidget *>(lbl_timer), static_cast<QWidget *>(btn_new_game),
                       static_cast<QWidget *>(btn_history)})
        right_col->addWidget(w);
    main_layout->addLayout(left_col, 1);
    main_layout->addWidget(board);
    main_layout->addLayout(right_col, 1);

    connect(btn_new_game, &QPushButton::clicked, this, &MainWindow::start_game);
    connect(btn_history, &QPushButton::clicked, this, &MainWindow::show_history);
}
