#include "ui/main_window.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/board.h"
#include "ui/numbers.h"
#include "ui/piece_preview.h"

namespace {

constexpr int WINDOW_MARGIN = 20;
constexpr int COLUMN_GAP = 20;
constexpr int SIDE_COLUMN_SPACING = 15;
constexpr int SIDE_COLUMN_STRETCH = 1;
constexpr int CENTER_COLUMN_STRETCH = 0;

const char *const HOLD_CAPTION = "HOLD (C / Shift)";
const char *const NEXT_CAPTION = "NEXT PIECE";

const char *const TITLE_FONT_FAMILY = "Segoe UI";
constexpr int PANEL_TITLE_PT = 9;
constexpr int LEVEL_PT = 12;
constexpr int SCORE_PT = 13;

// Panels: the label rule reaches every label inside through the cascade.
const char *const PANEL_STYLE = "QFrame { background-color: #12151c; border: 2px solid #232936; border-radius: 8px; "
                                "padding: 10px; } QLabel { color: #8da2c0; font-size: 11px; }";
const char *const CONTROLS_STYLE = "QFrame { background-color: #12151c; border: 2px solid #232936; "
                                   "border-radius: 8px; padding: 8px; } QLabel { color: #6b7a99; font-size: 11px; }";

constexpr int DIFF_SPACING = 6;
const char *const DIFF_TITLE = "⚡ ADAPTIVE DIFFICULTY";
const char *const DIFF_TITLE_STYLE = "color: #00e5ff;";
const char *const LEVEL_STYLE = "color: #ffffff;";
constexpr int PROGRESS_HEIGHT = 8;
const char *const PROGRESS_STYLE = "QProgressBar { background-color: #1c2230; border-radius: 4px; } "
                                   "QProgressBar::chunk { background-color: #00e5ff; border-radius: 4px; }";

constexpr int CONTROLS_SPACING = 4;
const char *const CONTROLS_TITLE = "CONTROLS";
const char *const CONTROLS_TITLE_STYLE = "color: #ff9800;";
const char *const CONTROLS_HELP[] = {
    "← / → : Move Left/Right",
    "↑ / X : Rotate",
    "↓ : Soft Drop (+1 pt)",
    "Space : Hard Drop (+2 pt)",
    "C / Shift : Hold Piece",
    "P : Pause / Resume",
};

constexpr int SCORE_SPACING = 6;
const char *const SCORE_TITLE = "SCORE STATS";
const char *const SCORE_STYLE = "color: #ffd700;";
const char *const HIGH_SCORE_STYLE = "color: #4caf50; font-weight: bold;";

// What a fresh game shows; the status refresh writes the real texts before the window is first shown.
const char *const LEVEL_TEXT = "Level: 1";
const char *const NEXT_LEVEL_TEXT = "Next Level In: 60s";
const char *const SCORE_TEXT = "Score: 0";
const char *const HIGH_SCORE_PREFIX = "High Score: ";
const char *const LINES_TEXT = "Lines Cleared: 0";
const char *const TIMER_TEXT = "Time: 00:00";

constexpr int BUTTON_HEIGHT = 38;
const char *const NEW_GAME_TEXT = "▶ NEW GAME";
const char *const NEW_GAME_STYLE = "QPushButton { background-color: #2164f3; color: white; font-weight: bold; "
                                   "font-size: 12px; border-radius: 6px; } "
                                   "QPushButton:hover { background-color: #3b7bf8; } "
                                   "QPushButton:pressed { background-color: #194bc0; }";
const char *const HISTORY_TEXT = "🏆 SCORE HISTORY";
const char *const HISTORY_STYLE = "QPushButton { background-color: #232936; color: #e0e6ed; font-weight: bold; "
                                  "font-size: 12px; border: 1px solid #3d475f; border-radius: 6px; } "
                                  "QPushButton:hover { background-color: #313a4d; }";

QFont title_font(int point_size)
{
    return QFont(TITLE_FONT_FAMILY, point_size, QFont::Bold);
}

QLabel *styled_label(const QString &text, const char *style_sheet)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(style_sheet);
    return label;
}

QLabel *panel_title(const char *text, const char *style_sheet)
{
    QLabel *label = styled_label(text, style_sheet);
    label->setFont(title_font(PANEL_TITLE_PT));
    return label;
}

// A panel frame with its widgets from top to bottom; its sheet reaches every label inside through the cascade.
QFrame *make_panel(const char *style_sheet, int spacing, const QList<QWidget *> &items)
{
    auto *panel = new QFrame;
    panel->setStyleSheet(style_sheet);
    auto *panel_layout = new QVBoxLayout(panel);
    panel_layout->setSpacing(spacing);
    for (QWidget *item : items)
        panel_layout->addWidget(item);
    return panel;
}

QPushButton *make_button(const char *text, const char *style_sheet)
{
    auto *button = new QPushButton(text);
    button->setFixedHeight(BUTTON_HEIGHT);
    button->setStyleSheet(style_sheet);
    return button;
}

} // namespace

// Builds every widget once; the texts that follow the game are written by update_stats_ui.
void MainWindow::init_ui()
{
    auto *central_widget = new QWidget(this);
    setCentralWidget(central_widget);
    auto *main_layout = new QHBoxLayout(central_widget);
    main_layout->setContentsMargins(WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN, WINDOW_MARGIN);
    main_layout->setSpacing(COLUMN_GAP);

    // Left: hold preview, difficulty panel, controls help.
    auto *left_col = new QVBoxLayout;
    left_col->setSpacing(SIDE_COLUMN_SPACING);
    hold_preview = new PiecePreview(HOLD_CAPTION);
    left_col->addWidget(hold_preview);

    lbl_level = styled_label(LEVEL_TEXT, LEVEL_STYLE);
    lbl_level->setFont(title_font(LEVEL_PT));
    lbl_speed_mult = new QLabel;
    lbl_next_lvl_time = new QLabel(NEXT_LEVEL_TEXT);
    level_prog_bar = new QProgressBar;
    level_prog_bar->setFixedHeight(PROGRESS_HEIGHT);
    level_prog_bar->setTextVisible(false);
    level_prog_bar->setStyleSheet(PROGRESS_STYLE);
    auto *diff_title = panel_title(DIFF_TITLE, DIFF_TITLE_STYLE);
    auto *diff_box = make_panel(
        PANEL_STYLE, DIFF_SPACING, {diff_title, lbl_level, lbl_speed_mult, lbl_next_lvl_time, level_prog_bar});
    left_col->addWidget(diff_box);

    QList<QWidget *> controls {panel_title(CONTROLS_TITLE, CONTROLS_TITLE_STYLE)};
    for (const char *help : CONTROLS_HELP)
        controls.append(new QLabel(help));
    auto *ctrl_box = make_panel(CONTROLS_STYLE, CONTROLS_SPACING, controls);
    left_col->addWidget(ctrl_box);
    left_col->addStretch();

    // Centre: the board alone, at its own fixed size.
    auto *center_col = new QVBoxLayout;
    board = new VorblokBoard(this);
    center_col->addWidget(board);

    // Right: next preview, score panel, the two buttons.
    auto *right_col = new QVBoxLayout;
    right_col->setSpacing(SIDE_COLUMN_SPACING);
    next_preview = new PiecePreview(NEXT_CAPTION);
    right_col->addWidget(next_preview);

    lbl_score = styled_label(SCORE_TEXT, SCORE_STYLE);
    lbl_score->setFont(title_font(SCORE_PT));
    lbl_high_score = styled_label(HIGH_SCORE_PREFIX + group_thousands(high_score), HIGH_SCORE_STYLE);
    lbl_lines = new QLabel(LINES_TEXT);
    lbl_timer = new QLabel(TIMER_TEXT);
    auto *s_title = panel_title(SCORE_TITLE, SCORE_STYLE);
    auto *score_box
        = make_panel(PANEL_STYLE, SCORE_SPACING, {s_title, lbl_score, lbl_high_score, lbl_lines, lbl_timer});
    right_col->addWidget(score_box);

    btn_new_game = make_button(NEW_GAME_TEXT, NEW_GAME_STYLE);
    btn_history = make_button(HISTORY_TEXT, HISTORY_STYLE);
    right_col->addWidget(btn_new_game);
    right_col->addWidget(btn_history);
    right_col->addStretch();

    main_layout->addLayout(left_col, SIDE_COLUMN_STRETCH);
    main_layout->addLayout(center_col, CENTER_COLUMN_STRETCH);
    main_layout->addLayout(right_col, SIDE_COLUMN_STRETCH);

    connect(btn_new_game, &QPushButton::clicked, this, &MainWindow::start_game);
    connect(btn_history, &QPushButton::clicked, this, &MainWindow::show_history);
}
