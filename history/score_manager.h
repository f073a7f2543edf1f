#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Path of the history file; fixed once at start-up (init_score_file) before the application object exists.
extern QString SCORE_FILE;
void init_score_file();

// The history that a file's bytes hold, or nothing when they are not one JSON array nested at most 512 levels
// deep. Invalid UTF-8, lone surrogates and NUL bytes fail the parse, so what loads can always be written whole.
std::optional<nlohmann::ordered_json> parse_history(const QByteArray &bytes);
// The file's text for a history: two-space indentation, keys in each record's own order, ASCII only with
// lower-case \u escapes, "\n" between lines. Throws nlohmann's type_error for a string that is not UTF-8.
std::string history_text(const nlohmann::ordered_json &history);

// Keeps the finished games, newest first, in one JSON file in the home directory. Several windows may share the
// file: every change starts from what the file holds at that moment, under a lock file beside it.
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
    using Change = std::function<void(nlohmann::ordered_json &)>;
    // Applies `change` to what the file holds now and writes the result back under the lock.
    void save_change(Change change);

    // Changes whose save failed, oldest first: the next save applies them again before its own, so a game that
    // ended while the disk was full is written once there is room, and a failed clear is not undone.
    std::vector<Change> unsaved_changes;
};
