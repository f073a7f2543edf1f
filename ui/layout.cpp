#include "ui/main_window.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/board.h"
#include "ui/piece_preview.h"
#include "ui/status_texts.h"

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

// The labels start with what a fresh game shows; the status refresh writes the real texts before the window is
// first shown.
constexpr int FIRST_LEVEL = 1;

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

// A label that never widens its column: its text wraps at its blanks onto more lines, and what still does not fit is
// cut at the label's own edge. The texts are drawn in whatever font stands in for the one asked for, and grow with
// the scores, so their widths take no part in sharing out the window's width; a text that fits looks as unwrapped.
QLabel *new_label(const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    return label;
}

// A framed label draws its text half an 'x' in from its frame but reserves a whole 'x' when it works out its height
// for a width, so a text that just fits on one line would get the box of two. Giving it the indent it draws with
// anyway makes the two agree; the label needs its final font, so this comes after polishing.
void match_height_to_drawing(QLabel *label)
{
    label->setIndent(label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2);
}

QFont title_font(int point_size)
{
    return QFont(TITLE_FONT_FAMILY, point_size, QFont::Bold);
}

// A widget gets its own sheet once it stands in its place: a widget that brings a sheet of its own into a styled
// parent is repolished there, and again each time one of its parents moves in turn.
void add_styled(QBoxLayout *layout, QWidget *widget, const char *style_sheet)
{
    layout->addWidget(widget);
    widget->setStyleSheet(style_sheet);
}

void add_title(QBoxLayout *layout, const char *text, const char *style_sheet)
{
    QLabel *label = new_label(text);
    label->setFont(title_font(PANEL_TITLE_PT));
    add_styled(layout, label, style_sheet);
}

// A panel frame at the end of `column`; its sheet reaches every label inside through the cascade.
QFrame *add_panel(QBoxLayout *column, const char *style_sheet)
{
    auto *panel = new QFrame;
    add_styled(column, panel, style_sheet);
    return panel;
}

// The panel's layout, for its widgets from top to bottom.
QVBoxLayout *panel_layout(QFrame *panel, int spacing)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(spacing);
    return layout;
}

void add_button(QBoxLayout *column, QPushButton *button, const char *style_sheet)
{
    button->setFixedHeight(BUTTON_HEIGHT);
    add_styled(column, button, style_sheet);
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

    // The columns stand in the window before anything is put in them, so every widget moves to a parent once.
    auto *left_col = new QVBoxLayout;
    left_col->setSpacing(SIDE_COLUMN_SPACING);
    auto *center_col = new QVBoxLayout;
    auto *right_col = new QVBoxLayout;
    right_col->setSpacing(SIDE_COLUMN_SPACING);
    main_layout->addLayout(left_col, SIDE_COLUMN_STRETCH);
    main_layout->addLayout(center_col, CENTER_COLUMN_STRETCH);
    main_layout->addLayout(right_col, SIDE_COLUMN_STRETCH);

    // Left: hold preview, difficulty panel, controls help.
    hold_preview = new PiecePreview(HOLD_CAPTION);
    left_col->addWidget(hold_preview);

    QFrame *diff_box = add_panel(left_col, PANEL_STYLE);
    QVBoxLayout *diff_layout = panel_layout(diff_box, DIFF_SPACING);
    add_title(diff_layout, DIFF_TITLE, DIFF_TITLE_STYLE);
    lbl_level = new_label(level_text(FIRST_LEVEL));
    lbl_level->setFont(title_font(LEVEL_PT));
    add_styled(diff_layout, lbl_level, LEVEL_STYLE);
    lbl_speed_mult = new_label();
    diff_layout->addWidget(lbl_speed_mult);
    lbl_next_lvl_time = new_label(next_level_text(get_level_threshold(FIRST_LEVEL)));
    diff_layout->addWidget(lbl_next_lvl_time);
    level_prog_bar = new QProgressBar;
    level_prog_bar->setFixedHeight(PROGRESS_HEIGHT);
    level_prog_bar->setTextVisible(false);
    add_styled(diff_layout, level_prog_bar, PROGRESS_STYLE);

    QFrame *ctrl_box = add_panel(left_col, CONTROLS_STYLE);
    QVBoxLayout *ctrl_layout = panel_layout(ctrl_box, CONTROLS_SPACING);
    add_title(ctrl_layout, CONTROLS_TITLE, CONTROLS_TITLE_STYLE);
    for (const char *help : CONTROLS_HELP)
        ctrl_layout->addWidget(new_label(help));
    left_col->addStretch();

    // Centre: the board alone, at its own fixed size.
    board = new VorblokBoard(this);
    center_col->addWidget(board);

    // Right: next preview, score panel, the two buttons.
    next_preview = new PiecePreview(NEXT_CAPTION);
    right_col->addWidget(next_preview);

    QFrame *score_box = add_panel(right_col, PANEL_STYLE);
    QVBoxLayout *score_layout = panel_layout(score_box, SCORE_SPACING);
    add_title(score_layout, SCORE_TITLE, SCORE_STYLE);
    lbl_score = new_label(score_text(0));
    lbl_score->setFont(title_font(SCORE_PT));
    add_styled(score_layout, lbl_score, SCORE_STYLE);
    lbl_high_score = new_label(high_score_text(high_score));
    add_styled(score_layout, lbl_high_score, HIGH_SCORE_STYLE);
    lbl_lines = new_label(lines_text(0));
    score_layout->addWidget(lbl_lines);
    lbl_timer = new_label(timer_text(0.0));
    score_layout->addWidget(lbl_timer);

    btn_new_game = new QPushButton(NEW_GAME_TEXT);
    add_button(right_col, btn_new_game, NEW_GAME_STYLE);
    btn_history = new QPushButton(HISTORY_TEXT);
    add_button(right_col, btn_history, HISTORY_STYLE);
    right_col->addStretch();

    connect(btn_new_game, &QPushButton::clicked, this, &MainWindow::start_game);
    connect(btn_history, &QPushButton::clicked, this, &MainWindow::show_history);

    // Every sheet's font and colours are in place from here on, shown or not; showing then polishes nothing again.
    ensurePolished();
    for (QLabel *label : central_widget->findChildren<QLabel *>())
        match_height_to_drawing(label);
}
