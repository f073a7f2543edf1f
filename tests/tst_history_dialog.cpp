/*
 * Checks the score history dialog as a live widget: a test fills the store's JSON list in memory,
 * builds the dialog over it, then reads table cells back as text or clicks the buttons. The
 * confirmation box and the dialog opened by show_history() hold up the call that opens them, so a
 * handler is registered with when_modal first, the opening call follows, and what the handler
 * noted is checked once that call returns. The first tests use a bare store and dialog; the later
 * ones go through MainWindow to cover the high score, focus and a running game.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <limits>

#include "history/history_dialog.h"
#include "history/score_manager.h"
#include "support/fixture.h"
#include "ui/board.h"
#include "ui/main_window.h"

using Json = nlohmann::ordered_json;

namespace {

// Gives a record with all five keys. Tests about gaps or wrong types erase a key from it or write
// their JSON by hand.
Json record(const char *timestamp, qint64 score, int level, int lines, double duration)
{
    // A braced list made up only of pairs that start with a string becomes a JSON object, not an
    // array of arrays.
    return Json {
        {"timestamp", timestamp}, {"score", score}, {"level", level}, {"lines", lines}, {"duration", duration}};
}

// Searches child widgets at any depth and compares the whole label. Callers click the result
// directly, so a label changed in the dialog has to be changed in these tests as well.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    // Null means that no button carries exactly this text.
    return nullptr;
}

// The answer to the confirmation of a clear (no button: the box is closed with Escape), and what it showed.
struct ConfirmAnswer
{
    explicit ConfirmAnswer(QMessageBox::StandardButton button)
        : button(button)
    { }
    QMessageBox::StandardButton button;
    QString title, text;
    QMessageBox::StandardButtons buttons;
    // Kept for comparing addresses only; it shows which window the box was opened over.
    QWidget *parent = nullptr;
    // Tells a box that never appeared from one that appeared with empty texts.
    bool asked = false;
};

// Call this before the click that opens the box, because that click returns only after the box is
// answered. The handler keeps a reference to `answer`, so the object must live until then.
void answer_confirmation(QObject *context, ConfirmAnswer &answer)
{
    when_modal(context, [&answer](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A failing QVERIFY returns from this lambda only, not from the test. As `asked` is set
        // after it, the test's own check of `asked` fails too.
        QVERIFY(box);
        // All the details are copied before the box is answered, since the answer closes it.
        answer.asked = true;
        answer.title = box->windowTitle();
        answer.text = box->text();
        answer.buttons = box->standardButtons();
        answer.parent = box->parentWidget();
        // NoButton stands for no real button that could be clicked, so this case goes through the
        // keyboard.
        if (answer.button == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(answer.button)->click();
    });
}

// A missing item gives a marker text that differs from all the expected texts, so the comparison
// fails with a readable message instead of following a null pointer.
QString cell(const HistoryDialog &dialog, int row, int column)
{
    const QTableWidgetItem *item = dialog.table->item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and its
// partner runs once per row of it.
class HistoryDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void builtWithItsLook()
    {
        // Declared before the store and the dialog: locals are destroyed in reverse order, so the
        // temporary history outlives both. The other tests that build their own store keep this
        // order.
        TempHistory files;
        ScoreManager store;
        HistoryDialog dialog(&store);
        QCOMPARE(dialog.windowTitle(), QString("Vorblok"));
        QCOMPARE(dialog.size(), QSize(550, 420));
        // A fixed size would make both limits equal, so this shows that the dialog can be resized.
        QVERIFY(dialog.minimumSize() != dialog.maximumSize());
        QString sheet = dialog.styleSheet();
        // Only spaces are removed, so "1px solid" is compared as "1pxsolid". Line breaks or tabs
        // in the sheet would still make the comparison fail.
        sheet.remove(' ');
        QCOMPARE(sheet,
            QString("QDialog{background-color:#141824;color:#e0e6ed;}"
                    "QTableWidget{background-color:#0c0e14;color:#e0e6ed;border:1pxsolid#2e384d;"
                    "gridline-color:#1f2533;selection-background-color:#2164f3;}"
                    "QHeaderView::section{background-color:#1a2030;color:#8da2c0;padding:6px;"
                    "font-weight:bold;border:1pxsolid#2e384d;}"
                    "QPushButton{background-color:#2164f3;color:white;border-radius:4px;"
                    "padding:8px16px;font-weight:bold;}"
                    "QPushButton:hover{background-color:#3b7bf8;}"));

        auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout());
        QVERIFY(layout);
        // The three items are the heading, the table and the button row, which is a nested layout
        // and counts as one item.
        QCOMPARE(layout->count(), 3);
        auto *header = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
        QVERIFY(header);
        QCOMPARE(header->text(), QString("\U0001F3C6 Persistent Score History"));
        QCOMPARE(header->font().family(), QString("Segoe UI"));
        QCOMPARE(header->font().pointSize(), 14);
        QCOMPARE(header->font().weight(), QFont::Bold);
        QCOMPARE(header->styleSheet(), QString("color: #00e5ff; margin-bottom: 6px;"));

        QCOMPARE(layout->itemAt(1)->widget(), dialog.table);
        QCOMPARE(dialog.table->columnCount(), 5);
        const QStringList headers = {"Date & Time", "Score", "Level", "Lines", "Duration"};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(dialog.table->horizontalHeaderItem(c)->text(), headers[c]);
            // Stretch makes the columns share the full width of the table.
            QCOMPARE(dialog.table->horizontalHeader()->sectionResizeMode(c), QHeaderView::Stretch);
        }
        QCOMPARE(dialog.table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(dialog.table->selectionBehavior(), QAbstractItemView::SelectRows);

        auto *row = qobject_cast<QHBoxLayout *>(layout->itemAt(2)->layout());
        QVERIFY(row);
        QCOMPARE(row->count(), 3);
        auto *clear = qobject_cast<QPushButton *>(row->itemAt(0)->widget());
        QVERIFY(clear);
        QCOMPARE(clear->text(), QString("Clear History"));
        QCOMPARE(clear->styleSheet(), QString("background-color: #e53935;"));
        // The spacer between the two buttons keeps them apart at opposite ends of the row.
        QVERIFY(row->itemAt(1)->spacerItem());
        auto *close = qobject_cast<QPushButton *>(row->itemAt(2)->widget());
        QVERIFY(close);
        QCOMPARE(close->text(), QString("Close"));
        // Without a sheet of its own, Close takes the blue of the dialog's QPushButton rule, while
        // Clear History overrides that with red.
        QVERIFY(close->styleSheet().isEmpty());
        // Checked before the dialog is shown, because QDialog can choose a default button by
        // itself on showing.
        QVERIFY(!clear->isDefault() && !close->isDefault());
    }

    // The columns must be set up even when there is no record to fill a row.
    void emptyHistoryShowsHeadersOnly()
    {
        TempHistory files;
        ScoreManager store;
        HistoryDialog dialog(&store);
        QCOMPARE(dialog.table->rowCount(), 0);
        QCOMPARE(dialog.table->columnCount(), 5);
    }

    void recordsAreListedNewestFirst()
    {
        TempHistory files;
        ScoreManager store;
        // The list is already newest first, so row r is expected to show entry r.
        store.history = Json::array({record("2025-01-05 07:03:09", 2400, 2, 12, 75.0),
            record("2025-01-04 22:10:00", 1234567, 9, 250, 3600.0), record("2025-01-01 00:00:01", 950, 1, 3, 7627.0)});
        HistoryDialog dialog(&store);
        QCOMPARE(dialog.table->rowCount(), 3);
        // Only the score gets thousands separators. Minutes are not folded into hours: 7627 s is
        // 127 * 60 + 7, shown as 127:07.
        const QStringList rows[] = {{"2025-01-05 07:03:09", "2,400", "2", "12", "01:15"},
            {"2025-01-04 22:10:00", "1,234,567", "9", "250", "60:00"},
            {"2025-01-01 00:00:01", "950", "1", "3", "127:07"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                QCOMPARE(cell(dialog, r, c), rows[r][c]);
    }

    void everyScoreIsGoldAndBold()
    {
        TempHistory files;
        ScoreManager store;
        // The empty object has no score, so the default "0" must get the same styling as a real
        // score.
        store.history = Json::array({record("a", 100, 1, 0, 0.0), record("b", 9000, 1, 0, 0.0), Json::object()});
        HistoryDialog dialog(&store);
        for (int r = 0; r < 3; ++r) {
            const QTableWidgetItem *score = dialog.table->item(r, 1);
            QCOMPARE(score->foreground().color(), QColor("#ffd700"));
            QCOMPARE(score->font().family(), QString("Segoe UI"));
            QCOMPARE(score->font().pointSize(), 9);
            QCOMPARE(score->font().weight(), QFont::Bold);
            // The other columns must be left unstyled: an item whose foreground was never set
            // reports NoBrush, and its font equals a default QFont.
            for (int c : {0, 2, 3, 4}) {
                QCOMPARE(dialog.table->item(r, c)->foreground().style(), Qt::NoBrush);
                QCOMPARE(dialog.table->item(r, c)->font(), QFont());
            }
        }
    }

    void durationsShowAsMinutesAndSeconds_data()
    {
        // The column holds Json rather than double so that 75 and 75.0 reach the dialog as
        // different JSON number types.
        QTest::addColumn<Json>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << Json(0.0) << "00:00";
        QTest::newRow("75 s") << Json(75.0) << "01:15";
        // 65.7 s is cut to 65, giving 01:05; rounding would give 01:06.
        QTest::newRow("fraction dropped") << Json(65.7) << "01:05";
        QTest::newRow("last second of the hour") << Json(3599.0) << "59:59";
        QTest::newRow("an hour stays minutes") << Json(3600.0) << "60:00";
        QTest::newRow("two hours") << Json(7627.0) << "127:07";
        QTest::newRow("whole number in the file") << Json(75) << "01:15";
    }
    void durationsShowAsMinutesAndSeconds()
    {
        QFETCH(Json, duration);
        QFETCH(QString, text);
        TempHistory files;
        ScoreManager store;
        // The record has no other key, so the duration must be shown without relying on the rest.
        store.history = Json::array({Json {{"duration", duration}}});
        HistoryDialog dialog(&store);
        QCOMPARE(cell(dialog, 0, 4), text);
    }

    void missingKeysShowDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("timestamp") << "timestamp" << 0 << "-";
        QTest::newRow("score") << "score" << 1 << "0";
        // The default level is 1, unlike the score and the lines, which fall back to 0.
        QTest::newRow("level") << "level" << 2 << "1";
        QTest::newRow("lines") << "lines" << 3 << "0";
        QTest::newRow("duration") << "duration" << 4 << "00:00";
    }
    void missingKeysShowDefaults()
    {
        QFETCH(QString, key);
        QFETCH(int, column);
        QFETCH(QString, text);
        TempHistory files;
        ScoreManager store;
        Json partial = record("2025-02-03 04:05:06", 5000, 4, 30, 200.0);
        // Removes one key from a complete record, so a default that leaks into a neighbouring
        // column is noticed as well.
        partial.erase(key.toStdString());
        store.history = Json::array({partial});
        HistoryDialog dialog(&store);
        // The duration of 200 s is 3 * 60 + 20, hence 03:20.
        const QStringList full = {"2025-02-03 04:05:06", "5,000", "4", "30", "03:20"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(cell(dialog, 0, c), c == column ? text : full[c]);
    }

    // Values a file changed by hand may hold: each row shows without failing, and the other rows are listed.
    void oddValuesStillShow_data()
    {
        QTest::addColumn<Json>("entry");
        QTest::addColumn<QStringList>("texts");
        // An entry that is not an object is listed like a record with all its keys missing.
        const QStringList defaults = {"-", "0", "1", "0", "00:00"};
        QTest::newRow("a number, not a record") << Json(42) << defaults;
        QTest::newRow("a text, not a record") << Json("junk") << defaults;
        QTest::newRow("null, not a record") << Json() << defaults;
        QTest::newRow("a list, not a record") << Json::array({1, 2}) << defaults;
        // Plain texts appear without quotes, unlike texts nested in a list, which keep their JSON
        // quotes.
        QTest::newRow("texts") << Json {{"timestamp", "yesterday"}, {"score", "lots"}, {"level", "high"},
            {"lines", "many"}, {"duration", "long"}}
                               << QStringList {"yesterday", "lots", "high", "many", "long"};
        // A key that is present with null shows "null"; the default is for absent keys only.
        QTest::newRow("true, false and null")
            << Json {{"timestamp", true}, {"score", false}, {"level", nullptr}, {"lines", true}, {"duration", nullptr}}
            << QStringList {"true", "false", "null", "true", "null"};
        // Lists and objects appear as compact JSON. "lines" is absent here, hence its default of
        // 0.
        QTest::newRow("nested values") << Json {{"timestamp", 20250105}, {"score", Json::array({1})},
            {"level", Json::object({{"a", 1}})}, {"duration", Json::array()}}
                                       << QStringList {"20250105", "[1]", "{\"a\":1}", "0", "[]"};
        // The score is grouped up to the qint64 maximum. A duration of that size is expected as
        // the plain number, not as minutes and seconds.
        QTest::newRow("largest whole numbers")
            << Json {{"score", std::numeric_limits<qint64>::max()}, {"level", std::numeric_limits<quint64>::max()},
                   {"lines", std::numeric_limits<qint64>::min()}, {"duration", std::numeric_limits<qint64>::max()}}
            << QStringList {"-", "9,223,372,036,854,775,807", "18446744073709551615", "-9223372036854775808",
                   "9223372036854775807"};
        // Still converted: 16666666666666 * 60 + 40 is 1e15.
        QTest::newRow("very long duration")
            << Json {{"duration", 1e15}} << QStringList {"-", "0", "1", "0", "16666666666666:40"};
        // Above the qint64 range the score loses its separators and is shown as the plain number.
        QTest::newRow("score beyond 64 bits") << Json {{"score", std::numeric_limits<quint64>::max()}}
                                              << QStringList {"-", "18446744073709551615", "1", "0", "00:00"};
        QTest::newRow("smallest score") << Json {{"score", std::numeric_limits<qint64>::min()}}
                                        << QStringList {"-", "-9,223,372,036,854,775,808", "1", "0", "00:00"};
        // A real score with a whole value is grouped like an integer, so 2400.0 gives 2,400. 1e300
        // fits no 64-bit integer and keeps its JSON form.
        QTest::newRow("reals") << Json {{"score", 2400.0}, {"level", 2.5}, {"lines", 1e300}, {"duration", 1e300}}
                               << QStringList {"-", "2,400", "2.5", "1e+300", "1e+300"};
        QTest::newRow("real scores that are not whole or too large") << Json {{"score", 2400.5}, {"level", -3},
            {"lines", -0.0}, {"duration", -1e19}} << QStringList {"-", "2400.5", "-3", "-0.0", "-1e+19"};
        // 2^63 is one more than the largest qint64. That maximum itself rounds to 2^63 as a
        // double, so a range test using "not greater than the maximum" would let this value
        // through to an overflowing conversion.
        QTest::newRow("score of 2^63 as a real")
            << Json {{"score", 9223372036854775808.0}} << QStringList {"-", "9.223372036854776e+18", "1", "0", "00:00"};
        // The JSON library writes NaN and the infinities as null, which is the text expected here.
        QTest::newRow("not a number") << Json {{"score", std::numeric_limits<double>::quiet_NaN()},
            {"duration", std::numeric_limits<double>::quiet_NaN()}}
                                      << QStringList {"-", "null", "1", "0", "null"};
        QTest::newRow("infinite") << Json {{"score", std::numeric_limits<double>::infinity()},
            {"duration", -std::numeric_limits<double>::infinity()}}
                                  << QStringList {"-", "null", "1", "0", "null"};
        // By default the JSON library throws when it writes text that is not valid UTF-8. The bad
        // byte must become U+FFFD instead, both in a plain text and inside a list.
        QTest::newRow("text that is not UTF-8") << Json {{"timestamp", "a\xff"}, {"score", Json::array({"b\xfe"})}}
                                                << QStringList {"a\uFFFD", "[\"b\uFFFD\"]", "1", "0", "00:00"};
    }
    void oddValuesStillShow()
    {
        QFETCH(Json, entry);
        QFETCH(QStringList, texts);
        TempHistory files;
        ScoreManager store;
        // The odd entry sits between two ordinary records, so a failure that stops the filling, or
        // a row that is skipped, shows up in the last row.
        store.history = Json::array(
            {record("2025-01-02 03:04:05", 300, 2, 5, 61.0), entry, record("2025-01-01 03:04:05", 200, 1, 2, 59.0)});
        HistoryDialog dialog(&store);
        QCOMPARE(dialog.table->rowCount(), 3);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(cell(dialog, 1, c), texts[c]);
        QCOMPARE(cell(dialog, 0, 1), QString("300"));
        QCOMPARE(cell(dialog, 2, 4), QString("00:59"));
    }

    void refillingDropsOldRows()
    {
        TempHistory files;
        ScoreManager store;
        store.history = Json::array({record("a", 1, 1, 1, 1.0), record("b", 2, 1, 1, 1.0)});
        HistoryDialog dialog(&store);
        // The dialog keeps using the same store, but the table follows a changed list only when
        // populate_table() runs.
        store.history = Json::array({record("c", 3, 1, 1, 1.0)});
        dialog.populate_table();
        // Rows left from the first filling would give 2 here, or 3 if the new one were appended.
        QCOMPARE(dialog.table->rowCount(), 1);
        QCOMPARE(cell(dialog, 0, 0), QString("c"));
    }

    void refusedClearChangesNothing_data()
    {
        // The button travels as an int and is cast back when the answer is built.
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(QMessageBox::No);
        QTest::newRow("box closed with Escape") << int(QMessageBox::NoButton);
    }
    void refusedClearChangesNothing()
    {
        QFETCH(int, answer);
        TempHistory files;
        // Deliberately different from the list set below: if a refused clear saved the list
        // anyway, the bytes of the file would change.
        const QByteArray file = "[\n  {\n    \"score\": 700\n  }\n]";
        QVERIFY(files.write(file));
        ScoreManager store;
        store.history = Json::array({record("a", 700, 1, 1, 1.0), record("b", 300, 1, 1, 1.0)});
        // A copy, so later changes to the store's list cannot reach it.
        const Json before = store.history;
        HistoryDialog dialog(&store);
        // The dialog has to be visible first, or the check at the end that it stayed open would
        // mean nothing.
        dialog.show();
        ConfirmAnswer confirm {QMessageBox::StandardButton(answer)};
        answer_confirmation(&dialog, confirm);
        // Returns only after the handler has answered the box, so `confirm` is filled in from here
        // on.
        button(&dialog, "Clear History")->click();
        QVERIFY(confirm.asked);
        QCOMPARE(confirm.title, QString("Confirm Clear"));
        QCOMPARE(confirm.text, QString("Are you sure you want to delete all score history?"));
        QCOMPARE(confirm.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(confirm.parent, &dialog);
        QCOMPARE(store.history, before);
        QCOMPARE(files.read(), file);
        QCOMPARE(dialog.table->rowCount(), 2);
        // Escape must close the confirmation box alone, not the dialog beneath it.
        QVERIFY(dialog.isVisible());
    }

    void confirmedClearEmptiesListFileAndTable()
    {
        TempHistory files;
        QVERIFY(files.write("[\n  {\n    \"score\": 700\n  }\n]"));
        ScoreManager store;
        store.history = Json::array({record("a", 700, 1, 1, 1.0)});
        HistoryDialog dialog(&store);
        dialog.show();
        ConfirmAnswer confirm {QMessageBox::Yes};
        answer_confirmation(&dialog, confirm);
        button(&dialog, "Clear History")->click();
        QVERIFY(confirm.asked);
        // The list must be an empty array; null or an empty object would not compare equal.
        QCOMPARE(store.history, Json::array());
        QCOMPARE(files.read(), QByteArray("[]"));
        QCOMPARE(dialog.table->rowCount(), 0);
        QVERIFY(dialog.isVisible());
    }

    // Every way of closing reads the high score back and refreshes the labels, and frees the dialog.
    void closingReadsTheHighScoreAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close control") << "close";
    }
    void closingReadsTheHighScoreAgain()
    {
        QFETCH(QString, how);
        WindowFixture fx;
        MainWindow &w = *fx.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The list is changed below without telling the window, so a new high score can only come
        // from reading the store again.
        QCOMPARE(w.high_score, 0);
        // The best score is in the second record, so taking the first one would give 1500 and
        // fail.
        w.score_manager->history = Json::array({record("a", 1500, 2, 9, 80.0), record("b", 4200, 3, 20, 140.0)});
        // QPointer turns null when the dialog is destroyed, so it can still be tested after the
        // dialog has gone.
        QPointer<HistoryDialog> opened;
        // No table has -1 rows, so this value surviving means the handler never got as far as
        // counting.
        int rows = -1;
        // The handler must close the dialog in one of the three ways, since show_history() waits
        // for that.
        when_modal(&w, [&](QWidget *modal) {
            opened = qobject_cast<HistoryDialog *>(modal);
            QVERIFY(opened);
            QCOMPARE(opened->parentWidget(), &w);
            QVERIFY(opened->isModal());
            rows = opened->table->rowCount();
            if (how == "button")
                button(modal, "Close")->click();
            else if (how == "escape")
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->close();
        });
        w.show_history();
        QCOMPARE(rows, 2);
        QCOMPARE(w.high_score, 4200);
        QCOMPARE(w.lbl_high_score->text(), QString("High Score: 4,200"));
        // No events are processed in between, so the dialog must already be destroyed when
        // show_history() returns.
        QVERIFY(opened.isNull());
        // A dialog left as a child would pile up under the window with each opening.
        QVERIFY(w.findChildren<HistoryDialog *>().isEmpty());
    }

    void clearThenCloseZeroesTheHighScore()
    {
        WindowFixture fx;
        MainWindow &w = *fx.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.score_manager->history = Json::array({record("a", 4200, 3, 20, 140.0)});
        // Starts from a high score above zero, so that its drop to 0 can be seen.
        w.high_score = 4200;
        w.update_stats_ui();
        ConfirmAnswer confirm {QMessageBox::Yes};
        bool answered = false;
        // Two modal windows are nested here: this handler runs for the dialog, and registers
        // another for the confirmation box just before the click that opens it.
        when_modal(&w, [&](QWidget *modal) {
            answer_confirmation(&w, confirm);
            button(modal, "Clear History")->click();
            // Clearing alone leaves the window's high score as it was; it is read again when the
            // dialog closes.
            QCOMPARE(w.high_score, 4200);
            // Set after the comparison, because a failed check leaves only the lambda. The test
            // then sees `answered` still false.
            answered = true;
            button(modal, "Close")->click();
        });
        w.show_history();
        QVERIFY(answered);
        QVERIFY(confirm.asked);
        QCOMPARE(fx.history.read(), QByteArray("[]"));
        QCOMPARE(w.high_score, 0);
        QCOMPARE(w.lbl_high_score->text(), QString("High Score: 0"));
    }

    // The dialog pauses nothing: gravity and the clock run on under it, and a game that ends meanwhile is saved
    // at once but listed only at the next opening.
    void gameRunsOnUnderTheDialog()
    {
        WindowFixture fx;
        MainWindow &w = *fx.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.start_game();
        // Gives the focus a known place, so the check after closing can tell that it came back
        // there.
        w.btn_history->setFocus();
        QCOMPARE(w.focusWidget(), w.btn_history);
        bool checked = false;
        when_modal(&w, [&](QWidget *modal) {
            auto *dialog = qobject_cast<HistoryDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(w.game_timer->isActive());
            QVERIFY(w.sec_timer->isActive());
            QVERIFY(w.is_playing && !w.is_paused);

            // The ticks are called directly instead of waiting for the timers, so one call
            // accounts for exactly one row and one second.
            const int row = w.board->piece_y;
            w.game_tick();
            QCOMPARE(w.board->piece_y, row + 1);
            w.second_tick();
            QCOMPARE(w.total_time_elapsed, 1.0);

            // A stack that leaves no room for the next piece: this tick locks, and the spawn ends the game.
            set_rows(*w.board, QStringList(18, "XXXXXXXXX."), 19);
            // The limit of three ticks makes a game that does not end fail at the next check
            // instead of looping forever.
            for (int tick = 0; tick < 3 && !w.game_over; ++tick)
                w.game_tick();
            QVERIFY(w.game_over);
            QCOMPARE(w.score_manager->history.size(), size_t(1));
            // The single second counted above is what the saved record gives as its duration.
            QVERIFY(fx.history.read().contains("\"duration\": 1.0"));
            // The table was filled when the dialog opened, so the record just saved is not in it
            // yet.
            QCOMPARE(dialog->table->rowCount(), 0);
            // Reached only when all the checks above passed; a failure earlier in the lambda
            // leaves it false for the test to notice.
            checked = true;
            button(modal, "Close")->click();
        });
        w.show_history();
        QVERIFY(checked);
        QCOMPARE(w.focusWidget(), w.btn_history);

        int rows = -1;
        // The second opening builds its table from the current list and so shows the finished
        // game.
        when_modal(&w, [&](QWidget *modal) {
            rows = qobject_cast<HistoryDialog *>(modal)->table->rowCount();
            modal->close();
        });
        w.show_history();
        QCOMPARE(rows, 1);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included
// afterwards because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(HistoryDialogTest)
#include "tst_history_dialog.moc"
