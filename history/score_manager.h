#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

// Path of the history file; fixed once at start-up (init_score_file) before the application object exists.
extern QString SCORE_FILE;
void init_score_file();

// Keeps the finished games, newest first, in one JSON file in the home directory.
class ScoreManager
{
public:
    ScoreManager();

    void load_history();
    void save_history();
    void add_record(qint64 score, int level, int lines, double duration_seconds);
    qint64 get_high_score() const;

    // Always an array; its records keep their keys in file order.
    nlohmann::ordered_json history = nlohmann::ordered_json::array();

private:
    // The file found at load could not be read as a history; the next save moves it aside before writing,
    // so the player's old records are never overwritten.
    bool set_aside_unreadable_file = false;
};
