#include "history/score_manager.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <utility>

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

// The history that the file's bytes hold, or nothing when they are not one JSON array nested at most
// MAX_NESTING levels deep. Invalid UTF-8 and lone surrogates fail the parse, so what loads can always be written.
std::optional<Json> parse_history(const QByteArray &bytes)
{
    bool too_deep = false;
    const Json::parser_callback_t limit_nesting = [&too_deep](int depth, Json::parse_event_t event, Json &) {
        // depth counts the containers around the one that starts here; the parser itself does not recurse
        const bool opens = event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start;
        if (opens && depth >= MAX_NESTING) {
            too_deep = true;
            return false;
        }
        return true;
    };
    Json parsed = Json::parse(bytes.cbegin(), bytes.cend(), limit_nesting, false);
    if (too_deep || !parsed.is_array())
        return std::nullopt;
    return parsed;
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
        // Two-space indentation, keys in each record's own order, ASCII only with lower-case \u escapes.
        text = history.dump(2, ' ', true);
    } catch (const Json::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    QSaveFile file(SCORE_FILE);
    // Text mode writes the platform's line ending; strings escape their own line breaks, so only the layout's change.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    const qint64 size = qint64(text.size());
    if (file.write(text.data(), size) != size || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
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
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    if (score.is_number_unsigned()) {
        const auto value = score.get<Json::number_unsigned_t>();
        return value > Json::number_unsigned_t(most) ? most : qint64(value);
    }
    if (score.is_number_integer())
        return score.get<Json::number_integer_t>();
    const double value = score.get<Json::number_float_t>();
    constexpr double two_to_63 = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= two_to_63)
        return most;
    if (value < -two_to_63)
        return least;
    return qint64(value);
}

} // namespace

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
    history = Json::array();
    set_aside_unreadable_file = false;
    const QFileInfo info(SCORE_FILE);
    // Only a regular file can hold a history; a folder or anything else at the path is never moved or read.
    if (!info.exists() || !info.isFile())
        return;

    std::optional<Json> loaded;
    QFile file(SCORE_FILE);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            loaded = parse_history(bytes);
    }
    if (loaded)
        history = std::move(*loaded);
    else
        set_aside_unreadable_file = true;
}

void ScoreManager::save_history()
{
    QString error;
    if (set_aside_unreadable_file) {
        // Without the old file safely aside, writing would destroy it: report and keep it for the next save.
        if (QFileInfo(SCORE_FILE).isFile() && !set_aside_file(error)) {
            report_save_error(error);
            return;
        }
        set_aside_unreadable_file = false;
    }
    if (!write_history_file(history, error))
        report_save_error(error);
}

void ScoreManager::add_record(qint64 score, int level, int lines, double duration_seconds)
{
    Json record = Json::object();
    record["timestamp"] = QDateTime::currentDateTime().toString(TIMESTAMP_FORMAT).toStdString();
    record["score"] = score;
    record["level"] = level;
    record["lines"] = lines;
    record["duration"] = duration_seconds;

    history.insert(history.begin(), std::move(record));
    if (history.size() > MAX_RECORDS)
        history.erase(history.begin() + std::ptrdiff_t(MAX_RECORDS), history.end());
    save_history();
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
