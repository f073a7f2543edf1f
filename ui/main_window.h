#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

#include "rules/pieces.h"

class PiecePreview;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class ScoreManager;
class VorblokBoard;

// The one window of the game. The game state lives in its plain fields; the rules are its methods,
// defined by concern in rules/, history/ and ui/.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // Game flow and piece supply
    void reset_game_state();
    void fill_bag();
    PieceType get_next_piece_type();
    void spawn_piece();
    void start_game();
    void pause_game();
    void game_over_event();

    // Levels and play clock
    double get_level_threshold(int lvl) const;
    double get_speed_multiplier(int lvl) const;
    int get_tick_interval() const;
    void second_tick();

    // Gravity, locking and line clearing
    void game_tick();
    void lock_piece();
    void clear_lines();

    // Player actions
    void move_left();
    void move_right();
    void soft_drop();
    void rotate_piece();
    void hard_drop();
    void hold_action();

    void show_history();
    void init_ui();
    void update_stats_ui();
    void fx_tick();

    std::unique_ptr<ScoreManager> score_manager;
    QTimer *game_timer = nullptr;
    QTimer *sec_timer = nullptr;
    QTimer *fx_timer = nullptr;

    // Idle until the first game; the constructor takes the high score from the history.
    bool is_playing = false;
    bool is_paused = false;
    bool game_over = false;
    qint64 high_score = 0;
    // One game's values, given their starting values by reset_game_fields alone: at construction and at every
    // new game.
    qint64 score;
    int lines_cleared;
    int level;
    double level_time_elapsed;
    double total_time_elapsed;
    bool can_hold;
    PieceType hold_piece;
    QStringList bag;
    QStringList next_queue;
    // First set when a piece spawns.
    PieceType current_type;

    PiecePreview *hold_preview = nullptr;
    QLabel *lbl_level = nullptr;
    QLabel *lbl_speed_mult = nullptr;
    QLabel *lbl_next_lvl_time = nullptr;
    QProgressBar *level_prog_bar = nullptr;
    VorblokBoard *board = nullptr;
    PiecePreview *next_preview = nullptr;
    QLabel *lbl_score = nullptr;
    QLabel *lbl_high_score = nullptr;
    QLabel *lbl_lines = nullptr;
    QLabel *lbl_timer = nullptr;
    QPushButton *btn_new_game = nullptr;
    QPushButton *btn_history = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reset_game_fields();
};
