#include "history/score_manager.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "history/json_numbers.h"

QString SCORE_FILE;

namespace {

using Json = nlohmann::ordered_json;

const char *const HISTORY_FILE_NAME = ".kestrop_vorblok_history.json";
const char *const TIMESTAMP_FORMAT = "yyyy-MM-dd HH:mm:ss";
// An unreadable file is kept beside the new one as "<file name>.unreadable-<local date and time>[-<n>]".
const char *const SET_ASIDE_MARK = ".unreadable-";
const char *const SET_ASIDE_TIME_FORMAT = "yyyyMMdd-HHmmss";
const char *const SAVE_ERROR_PREFIX = "Error saving history: ";
constexpr std::size_t MAX_RECORDS = 100;
// Writing a value back recurses once per level of nesting; deeper content could overflow the stack.
constexpr int MAX_NESTING = 512;
// Beside the history file while a window changes it.
const char *const LOCK_SUFFIX = ".lock";
// Another window's save holds the lock for a few milliseconds; waiting much longer would freeze the game.
constexpr int LOCK_WAIT_MS = 200;

// Whether the bytes open more than MAX_NESTING containers inside each other, found in one pass: brackets inside
// strings, and escaped quotation marks, do not count. Up to the first fault of an invalid text the count is the
// parser's own, so whatever nests deeper is refused before it is parsed.
bool nests_too_deep(const QByteArray &bytes)
{
    int depth = 0;
    bool in_string = false;
    for (const char *p = bytes.cbegin(), *end = bytes.cend(); p != end; ++p) {
        const char c = *p;
        if (in_string) {
            if (c == '\\' && p + 1 != end)
                ++p;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_NESTING)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Moves the file at SCORE_FILE to a free name beside it; an earlier file set aside is never replaced.
bool set_aside_file(QString &error)
{
    const QString base = SCORE_FILE + SET_ASIDE_MARK + QDateTime::currentDateTime().toString(SET_ASIDE_TIME_FORMAT);
    QFile file(SCORE_FILE);
    for (int n = 1;; ++n) {
        const QString candidate = n == 1 ? base : base + '-' + QString::number(n);
        if (QFileInfo::exists(candidate))
            continue;
        // rename refuses to replace an existing file, so a name taken meanwhile only moves us to the next one
        if (file.rename(candidate))
            return true;
        if (!QFileInfo::exists(candidate)) {
            error = file.errorString();
            return false;
        }
    }
}

// Replaces the file in one step: a crash, a kill or a full disk midway leaves the previous file whole.
bool write_history_file(const Json &history, QString &error)
{
    std::string text;
    try {
        text = history_text(history);
    } catch (const Json::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    QSaveFile file(SCORE_FILE);
    // Text mode writes the platform's line ending; strings escape their own line breaks, so only the layout's change.
    // Unbuffered, so a full disk shows in write() itself: a buffered file can commit, and replace the old one,
    // although flushing its buffer failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    const qint64 size = qint64(text.size());
    if (file.write(text.data(), size) != size) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// What the file at SCORE_FILE holds at this moment.
struct FileContent
{
    Json history = Json::array();
    bool unreadable = false; // a file is there but holds no history; it is set aside before anything replaces it
};

FileContent read_history_file()
{
    FileContent content;
    const QFileInfo info(SCORE_FILE);
    // Only a regular file can hold a history; a folder or anything else at the path is never moved or read.
    if (!info.exists() || !info.isFile())
        return content;

    std::optional<Json> loaded;
    QFile file(SCORE_FILE);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            loaded = parse_history(bytes);
    }
    if (loaded)
        content.history = std::move(*loaded);
    else
        content.unreadable = true;
    return content;
}

void report_save_error(const QString &error)
{
    // std::endl flushes, so the line is out even if the process dies right after.
    std::cout << SAVE_ERROR_PREFIX << error.toStdString() << std::endl;
}

// A score as a whole number of points: integers as they are, reals truncated toward zero, both clamped to the
// range of qint64 (a file may hold 1e300 or an unsigned 64-bit value).
qint64 whole_points(const Json &score)
{
    if (!score.is_number_float()) // only an unsigned value beyond qint64 does not fit
        return exact_int64(score).value_or(std::numeric_limits<qint64>::max());
    const double value = std::trunc(score.get<Json::number_float_t>());
    if (std::isnan(value))
        return 0;
    return exact_int64(value).value_or(
        value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
}

} // namespace

std::optional<Json> parse_history(const QByteArray &bytes)
{
    // The depth is counted beforehand because a parser callback, nlohmann's way to watch it, makes the parser
    // examine every array again after each of its elements: loading grew with the square of the file.
    // nlohmann-json takes a NUL byte for the end of its input, so a file with one would load cut short, and the
    // next save would drop what followed it. No JSON text holds one.
    if (bytes.contains('\0') || nests_too_deep(bytes))
        return std::nullopt;
    Json parsed = Json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (!parsed.is_array()) // a failed parse gives a discarded value, which is no array either
        return std::nullopt;
    return parsed;
}

std::string history_text(const Json &history)
{
    return history.dump(2, ' ', true);
}

void init_score_file()
{
    SCORE_FILE = QDir(QDir::homePath()).filePath(HISTORY_FILE_NAME);
}

ScoreManager::ScoreManager()
{
    load_history();
}

void ScoreManager::load_history()
{
    history = read_history_file().history;
}

// The list in memory is written whole (a confirmed clear sets it empty first); the file is read only to find out
// whether it must be set aside.
void ScoreManager::save_history()
{
    // The whole list replaces the file, so no earlier change that failed to save needs applying again.
    unsaved_changes.clear();
    save_change([list = history](Json &in_file) { in_file = list; });
}

void ScoreManager::add_record(qint64 score, int level, int lines, double duration_seconds)
{
    Json record = Json::object();
    record["timestamp"] = QDateTime::currentDateTime().toString(TIMESTAMP_FORMAT).toStdString();
    record["score"] = score;
    record["level"] = level;
    record["lines"] = lines;
    record["duration"] = duration_seconds;

    save_change([record = std::move(record)](Json &in_file) {
        in_file.insert(in_file.begin(), record);
        if (in_file.size() > MAX_RECORDS)
            in_file.erase(in_file.begin() + std::ptrdiff_t(MAX_RECORDS), in_file.end());
    });
}

// What another window wrote meanwhile is kept; the list in memory becomes what was written, or what could not be.
void ScoreManager::save_change(Change change)
{
    QLockFile lock(SCORE_FILE + LOCK_SUFFIX);
    // Another window holds the lock only while it saves. One that cannot be had in a moment (a window hung
    // mid-save, a folder that takes no new file) must neither freeze the game nor cost the record: save without it.
    // A lock left by a window that died is taken over at once.
    (void)lock.tryLock(LOCK_WAIT_MS);
    FileContent content = read_history_file();
    unsaved_changes.push_back(std::move(change));
    for (const Change &unsaved : unsaved_changes)
        unsaved(content.history);
    history = std::move(content.history);

    QString error;
    // Without the unreadable file safely aside, writing would destroy it: report and keep it for the next save.
    if (content.unreadable && !set_aside_file(error)) {
        report_save_error(error);
        return;
    }
    if (!write_history_file(history, error)) {
        report_save_error(error);
        return;
    }
    unsaved_changes.clear();
}

qint64 ScoreManager::get_high_score() const
{
    // Only numeric scores count (a boolean is not one); entries of another shape are passed over.
    std::optional<qint64> best;
    for (const Json &record : history) {
        if (!record.is_object())
            continue;
        const auto score = record.find("score");
        if (score == record.end() || !score->is_number())
            continue;
        const qint64 points = whole_points(*score);
        best = best ? std::max(*best, points) : points;
    }
    return best.value_or(0);
}
