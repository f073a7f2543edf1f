#include "history/history_dialog.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "history/json_numbers.h"
#include "history/score_manager.h"
#include "ui/main_window.h"
#include "ui/numbers.h"

namespace {

using Json = nlohmann::ordered_json;

const char *const DIALOG_TITLE = "Vorblok";
constexpr int DIALOG_WIDTH = 550;
constexpr int DIALOG_HEIGHT = 420;
// Set on the dialog, so it also reaches the confirmation box, which is the dialog's child.
const char *const DIALOG_STYLE = "QDialog { background-color: #141824; color: #e0e6ed; }"
                                 "QTableWidget { background-color: #0c0e14; color: #e0e6ed; border: 1px solid #2e384d;"
                                 " gridline-color: #1f2533; selection-background-color: #2164f3; }"
                                 "QHeaderView::section { background-color: #1a2030; color: #8da2c0; padding: 6px;"
                                 " font-weight: bold; border: 1px solid #2e384d; }"
                                 "QPushButton { background-color: #2164f3; color: white; border-radius: 4px;"
                                 " padding: 8px 16px; font-weight: bold; }"
                                 "QPushButton:hover { background-color: #3b7bf8; }";

const char *const HEADER_TEXT = "🏆 Persistent Score History";
const char *const HEADER_STYLE = "color: #00e5ff; margin-bottom: 6px;";
const char *const SEGOE_UI = "Segoe UI";
constexpr int HEADER_POINT_SIZE = 14;

const QStringList COLUMN_HEADERS = {"Date & Time", "Score", "Level", "Lines", "Duration"};
enum Column { DATE_COLUMN, SCORE_COLUMN, LEVEL_COLUMN, LINES_COLUMN, DURATION_COLUMN, COLUMN_COUNT };

const char *const SCORE_COLOR = "#ffd700";
constexpr int SCORE_POINT_SIZE = 9;

const char *const CLEAR_TEXT = "Clear History";
const char *const CLEAR_STYLE = "background-color: #e53935;";
const char *const CLOSE_TEXT = "Close";
const char *const CONFIRM_TITLE = "Confirm Clear";
const char *const CONFIRM_TEXT = "Are you sure you want to delete all score history?";

const char *const MISSING_TIMESTAMP = "-";
constexpr qint64 MISSING_SCORE = 0;
constexpr qint64 MISSING_LEVEL = 1;
constexpr qint64 MISSING_LINES = 0;
constexpr double MISSING_DURATION = 0.0;
// Up to 2^53 a double holds every whole second exactly and the minutes fit a 64-bit count; a longer duration,
// only in a file changed by hand, shows as it is written.
constexpr double LONGEST_DURATION = 9007199254740992.0;

// The file is read by a strict parser, but the list may be set in memory too: a value that is not valid UTF-8
// is shown with replacement characters rather than stopping the dialog.
QString json_text(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A record's value under `key`; an entry of the list that is not a record has no values.
const Json *value_of(const Json &record, const char *key)
{
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// Whole numbers that fit 64 bits are grouped; any other value is shown as it stands in the file.
QString score_text(const Json *value)
{
    if (!value)
        return group_thousands(MISSING_SCORE);
    if (const auto score = exact_int64(*value))
        return group_thousands(*score);
    return json_text(*value);
}

QString count_text(const Json *value, qint64 missing)
{
    return value ? json_text(*value) : QString::number(missing);
}

QString duration_text(const Json *value)
{
    if (!value)
        return minutes_seconds(MISSING_DURATION);
    if (value->is_number()) {
        const double seconds = value->get<double>();
        if (std::isfinite(seconds) && std::fabs(seconds) < LONGEST_DURATION)
            return minutes_seconds(seconds);
    }
    return json_text(*value);
}

} // namespace

HistoryDialog::HistoryDialog(ScoreManager *score_manager, QWidget *parent)
    : QDialog(parent)
    , score_manager(score_manager)
{
    setWindowTitle(DIALOG_TITLE);
    resize(DIALOG_WIDTH, DIALOG_HEIGHT);
    setStyleSheet(DIALOG_STYLE);

    auto *layout = new QVBoxLayout(this);

    auto *header = new QLabel(HEADER_TEXT);
    header->setFont(QFont(SEGOE_UI, HEADER_POINT_SIZE, QFont::Bold));
    header->setStyleSheet(HEADER_STYLE);
    layout->addWidget(header);

    table = new QTableWidget(0, COLUMN_COUNT);
    table->setHorizontalHeaderLabels(COLUMN_HEADERS);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(table);

    auto *buttons = new QHBoxLayout;
    auto *btn_clear = new QPushButton(CLEAR_TEXT);
    btn_clear->setStyleSheet(CLEAR_STYLE);
    connect(btn_clear, &QPushButton::clicked, this, &HistoryDialog::clear_history);
    auto *btn_close = new QPushButton(CLOSE_TEXT);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(btn_clear);
    buttons->addStretch();
    buttons->addWidget(btn_close);
    layout->addLayout(buttons);

    populate_table();
}

// A record changed by hand may lack keys or hold other kinds of values; every row still shows.
void HistoryDialog::populate_table()
{
    const Json &history = score_manager->history;
    table->setRowCount(int(history.size()));
    const QFont score_font(SEGOE_UI, SCORE_POINT_SIZE, QFont::Bold);
    int row = 0;
    for (const Json &record : history) {
        const Json *timestamp = value_of(record, "timestamp");
        table->setItem(row, DATE_COLUMN, new QTableWidgetItem(timestamp ? json_text(*timestamp) : MISSING_TIMESTAMP));

        auto *score = new QTableWidgetItem(score_text(value_of(record, "score")));
        score->setForeground(QColor(SCORE_COLOR));
        score->setFont(score_font);
        table->setItem(row, SCORE_COLUMN, score);

        table->setItem(row, LEVEL_COLUMN, new QTableWidgetItem(count_text(value_of(record, "level"), MISSING_LEVEL)));
        table->setItem(row, LINES_COLUMN, new QTableWidgetItem(count_text(value_of(record, "lines"), MISSING_LINES)));
        table->setItem(row, DURATION_COLUMN, new QTableWidgetItem(duration_text(value_of(record, "duration"))));
        ++row;
    }
}

// The dialog stays open either way; the window reads the high score again once it closes.
void HistoryDialog::clear_history()
{
    const auto answer = QMessageBox::question(this, CONFIRM_TITLE, CONFIRM_TEXT, QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    score_manager->history = Json::array();
    score_manager->save_history();
    populate_table();
}

// A new dialog at every opening, freed when it closes. The game runs on under it: nothing is paused, no timer
// is touched and the focus stays where the player left it.
void MainWindow::show_history()
{
    HistoryDialog dialog(score_manager.get(), this);
    dialog.exec();
    high_score = score_manager->get_high_score();
    update_stats_ui();
}
