/*
 * Checks the widget tree that the main window builds: column structure, panel contents, style
 * sheets, fonts and button wiring, then geometry and pixels once the window is on screen. The
 * structural tests walk down from the central widget's layout by item index and compare what they
 * find with the window's own pointers. The geometry tests show the window and wait for its
 * exposure before they measure, because positions are final only then. The default locale is
 * German for the whole run, so numbers grouped with commas have to come from code that ignores it.
 */
#include <QtTest>

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include <limits>
#include <memory>

#include "support/fixture.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/piece_preview.h"

namespace {

// Whitespace in a style sheet carries no meaning; everything else must match to the character.
QString squeezed(QString sheet)
{
    // Works on the by-value copy, so the caller's sheet is untouched; "QLabel { color: red; }"
    // becomes "QLabel{color:red;}".
    return sheet.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Gives null for a missing item, for an item that holds no layout and for a layout of another
// kind, so a test can check the result with one QVERIFY.
QBoxLayout *box(QLayoutItem *item)
{
    return item ? qobject_cast<QBoxLayout *>(item->layout()) : nullptr;
}

// Spacers and nested layouts stay in the list as null entries, so an index here is the same as the
// index in the layout.
QList<QWidget *> widgets_of(QLayout *layout)
{
    QList<QWidget *> widgets;
    for (int i = 0; i < layout->count(); ++i)
        widgets.append(layout->itemAt(i)->widget());
    return widgets;
}

// An item that is not a label yields an empty string instead of being skipped; comparing the whole
// list therefore also checks the number of items and their order.
QStringList texts_of(QLayout *layout)
{
    QStringList texts;
    for (QWidget *w : widgets_of(layout)) {
        const auto *label = qobject_cast<QLabel *>(w);
        texts.append(label ? label->text() : QString());
    }
    return texts;
}

// The QFrame selector matches subclasses too, and QLabel is one: each label in such a panel gets
// its own border, padding and background. The pixel checks on cut texts depend on that.
const char *const PANEL_SHEET = "QFrame { background-color: #12151c; border: 2px solid #232936; border-radius: 8px; "
                                "padding: 10px; } QLabel { color: #8da2c0; font-size: 11px; }";
// Differs from PANEL_SHEET in the padding, 8 px instead of 10, and in the label colour.
const char *const CONTROLS_SHEET = "QFrame { background-color: #12151c; border: 2px solid #232936; "
                                   "border-radius: 8px; padding: 8px; } QLabel { color: #6b7a99; font-size: 11px; }";

} // namespace

class LayoutTest : public WindowTest
{
    Q_OBJECT

private:
    // A reference and not a copied pointer: it is bound while the test object is constructed, and
    // a copy would keep whatever value the member had at that moment.
    MainWindow *const &w = window; // the short name this file's checks use

    QBoxLayout *main_layout() const { return qobject_cast<QBoxLayout *>(w->centralWidget()->layout()); }
    QBoxLayout *column(int i) const { return box(main_layout()->itemAt(i)); }
    // Addresses a panel by position: (0, 1) is difficulty, (0, 2) controls and (2, 1) score. The
    // column and the item must exist, since both are dereferenced here; a widget that is no QFrame
    // gives null.
    QFrame *panel(int column_index, int item) const
    {
        return qobject_cast<QFrame *>(column(column_index)->itemAt(item)->widget());
    }

private slots:
    // Runs once before the first test. German groups digits with dots, so a label that followed
    // the default locale would read 1.234.567 and fail the checks for 1,234,567.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void threeColumnsSideBySide()
    {
        QBoxLayout *main = main_layout();
        QVERIFY(main);
        QCOMPARE(main->direction(), QBoxLayout::LeftToRight);
        QCOMPARE(main->contentsMargins(), QMargins(20, 20, 20, 20));
        QCOMPARE(main->spacing(), 20);
        QCOMPARE(main->count(), 3);
        // Equal stretch on both sides and none in the middle: the width the board does not need is
        // split evenly between the side columns.
        QCOMPARE(main->stretch(0), 1);
        QCOMPARE(main->stretch(1), 0);
        QCOMPARE(main->stretch(2), 1);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(column(i));
            QCOMPARE(column(i)->direction(), QBoxLayout::TopToBottom);
            QCOMPARE(column(i)->contentsMargins(), QMargins());
            // Without an alignment, a widget narrower than its column stands at the left edge and
            // one lower than its cell is centred in height. The positions checked in
            // boardStandsBetweenTheSideColumns follow from this.
            for (int j = 0; j < column(i)->count(); ++j)
                QCOMPARE(column(i)->itemAt(j)->alignment(), Qt::Alignment());
        }

        QBoxLayout *left = column(0), *center = column(1), *right = column(2);
        QCOMPARE(left->spacing(), 15);
        QCOMPARE(right->spacing(), 15);
        QCOMPARE(widgets_of(left).mid(0, 1), QList<QWidget *>({w->hold_preview}));
        QCOMPARE(left->count(), 4);
        // The last item is a stretch, which takes the spare height and so keeps the widgets above
        // it together at the top.
        QVERIFY(left->itemAt(3)->spacerItem());
        QCOMPARE(widgets_of(center), QList<QWidget *>({w->board}));
        QCOMPARE(widgets_of(right).mid(2, 2), QList<QWidget *>({w->btn_new_game, w->btn_history}));
        QCOMPARE(right->itemAt(0)->widget(), w->next_preview);
        QCOMPARE(right->count(), 5);
        QVERIFY(right->itemAt(4)->spacerItem());
        // The label's parent identifies the panel: the frame at this position has to be the one
        // that holds the level label.
        QCOMPARE(w->lbl_level->parentWidget(), panel(0, 1));
        QCOMPARE(w->lbl_score->parentWidget(), panel(2, 1));
        QVERIFY(panel(0, 2));
        QCOMPARE(w->hold_preview->title, QString("HOLD (C / Shift)"));
        QCOMPARE(w->next_preview->title, QString("NEXT PIECE"));
    }

    // The side columns share what the board leaves; the board keeps its fixed size, centred in height.
    void boardStandsBetweenTheSideColumns()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->size(), QSize(780, 740));
        // Read after the exposure, when the layout has been applied to the window's real size.
        const QRect left = column(0)->geometry(), center = column(1)->geometry(), right = column(2)->geometry();
        QCOMPARE(left.topLeft(), QPoint(20, 20));
        QCOMPARE(left.height(), 700);
        // QRect::right() is the last pixel inside, so 1 is added before the spacing: the left
        // column covers x 20 to 209, and 209 + 1 + 20 puts the centre at 230.
        QCOMPARE(center.left(), left.right() + 1 + 20);
        QCOMPARE(right.left(), center.right() + 1 + 20);
        // The window is 780 px wide with a margin of 20, so the last column pixel is 780 - 20 - 1
        // = 759.
        QCOMPARE(right.right(), 759);
        QCOMPARE(w->board->size(), QSize(320, 640));
        QCOMPARE(w->board->x(), center.x());
        // The column is 700 px high and the board 640; half of the remaining 60, added to the top
        // margin of 20, gives 50.
        QCOMPARE(w->board->y(), 50);
        // Packed at the top by the trailing stretch.
        QCOMPARE(w->hold_preview->geometry().topLeft(), QPoint(20, 20));
        QCOMPARE(w->next_preview->geometry().topLeft(), right.topLeft());
        // The column spacing of 15 separates the widgets, again counted from the first pixel below
        // the panel.
        QCOMPARE(w->btn_new_game->geometry().top(), panel(2, 1)->geometry().bottom() + 1 + 15);
        QCOMPARE(w->btn_history->geometry().top(), w->btn_new_game->geometry().bottom() + 1 + 15);
        QVERIFY(column(2)->itemAt(4)->geometry().height() > 0);
        QVERIFY(column(0)->itemAt(3)->geometry().height() > 0);
        QCOMPARE(w->hold_preview->size(), QSize(130, 110));
        QCOMPARE(w->btn_new_game->size(), QSize(right.width(), 38));
        QCOMPARE(w->btn_history->size(), QSize(right.width(), 38));
        QCOMPARE(w->level_prog_bar->height(), 8);
    }

    void difficultyPanel()
    {
        QFrame *diff_box = panel(0, 1);
        QCOMPARE(squeezed(diff_box->styleSheet()), squeezed(PANEL_SHEET));
        auto *diff_layout = qobject_cast<QBoxLayout *>(diff_box->layout());
        QCOMPARE(diff_layout->direction(), QBoxLayout::TopToBottom);
        QCOMPARE(diff_layout->spacing(), 6);
        const QList<QWidget *> items = widgets_of(diff_layout);
        QCOMPARE(items.size(), 5);
        // Compares pointers, so this fixes both the order in the panel and that the window's
        // members are the very widgets laid out here.
        QCOMPARE(
            items.mid(1), QList<QWidget *>({w->lbl_level, w->lbl_speed_mult, w->lbl_next_lvl_time, w->level_prog_bar}));
        auto *diff_title = qobject_cast<QLabel *>(items[0]);
        QVERIFY(diff_title);
        QCOMPARE(diff_title->text(), QString("⚡ ADAPTIVE DIFFICULTY"));
        QCOMPARE(diff_title->styleSheet(), QString("color: #00e5ff;"));
        QCOMPARE(w->lbl_level->styleSheet(), QString("color: #ffffff;"));
        // An empty sheet leaves the label with the panel's colour; the title and the level
        // override it because a widget's own sheet wins over an ancestor's.
        QCOMPARE(w->lbl_speed_mult->styleSheet(), QString());
        QCOMPARE(w->lbl_next_lvl_time->styleSheet(), QString());

        QCOMPARE(squeezed(w->level_prog_bar->styleSheet()),
            squeezed("QProgressBar { background-color: #1c2230; border-radius: 4px; } "
                     "QProgressBar::chunk { background-color: #00e5ff; border-radius: 4px; }"));
        QVERIFY(!w->level_prog_bar->isTextVisible());
        QCOMPARE(w->level_prog_bar->minimum(), 0);
        QCOMPARE(w->level_prog_bar->maximum(), 100);
        // Equal minimum and maximum fix the bar's height, so the layout can neither stretch nor
        // squeeze it.
        QCOMPARE(w->level_prog_bar->minimumHeight(), 8);
        QCOMPARE(w->level_prog_bar->maximumHeight(), 8);
    }

    void controlsPanelNamesTheSixKeys()
    {
        QFrame *ctrl_box = panel(0, 2);
        QCOMPARE(squeezed(ctrl_box->styleSheet()), squeezed(CONTROLS_SHEET));
        QCOMPARE(ctrl_box->layout()->spacing(), 4);
        // One list covers the heading and the key lines, including their order.
        QCOMPARE(texts_of(ctrl_box->layout()),
            QStringList({"CONTROLS", "← / → : Move Left/Right", "↑ / X : Rotate", "↓ : Soft Drop (+1 pt)",
                "Space : Hard Drop (+2 pt)", "C / Shift : Hold Piece", "P : Pause / Resume"}));
        const QList<QWidget *> items = widgets_of(ctrl_box->layout());
        QCOMPARE(items[0]->styleSheet(), QString("color: #ff9800;"));
        for (QWidget *help : items.mid(1))
            QCOMPARE(help->styleSheet(), QString());
    }

    void scorePanel()
    {
        QFrame *score_box = panel(2, 1);
        QCOMPARE(squeezed(score_box->styleSheet()), squeezed(PANEL_SHEET));
        QCOMPARE(score_box->layout()->spacing(), 6);
        const QList<QWidget *> items = widgets_of(score_box->layout());
        QCOMPARE(items.mid(1), QList<QWidget *>({w->lbl_score, w->lbl_high_score, w->lbl_lines, w->lbl_timer}));
        QCOMPARE(qobject_cast<QLabel *>(items[0])->text(), QString("SCORE STATS"));
        QCOMPARE(items[0]->styleSheet(), QString("color: #ffd700;"));
        QCOMPARE(w->lbl_score->styleSheet(), QString("color: #ffd700;"));
        // The weight comes from the sheet here, not from a font set on the label, which is why the
        // font test can find this label bold without counting it as explicit.
        QCOMPARE(w->lbl_high_score->styleSheet(), QString("color: #4caf50; font-weight: bold;"));
        QCOMPARE(w->lbl_lines->styleSheet(), QString());
        QCOMPARE(w->lbl_timer->styleSheet(), QString());
    }

    void buttons()
    {
        QCOMPARE(w->btn_new_game->text(), QString("▶ NEW GAME"));
        QCOMPARE(w->btn_history->text(), QString("🏆 SCORE HISTORY"));
        QCOMPARE(squeezed(w->btn_new_game->styleSheet()),
            squeezed("QPushButton { background-color: #2164f3; color: white; font-weight: bold; font-size: 12px; "
                     "border-radius: 6px; } QPushButton:hover { background-color: #3b7bf8; } "
                     "QPushButton:pressed { background-color: #194bc0; }"));
        QCOMPARE(squeezed(w->btn_history->styleSheet()),
            squeezed("QPushButton { background-color: #232936; color: #e0e6ed; font-weight: bold; "
                     "font-size: 12px; border: 1px solid #3d475f; border-radius: 6px; } "
                     "QPushButton:hover { background-color: #313a4d; }"));
        // Measured against a newly made button because the default focus policy depends on the
        // platform's style.
        QCOMPARE(w->btn_new_game->focusPolicy(), QPushButton().focusPolicy());
        QCOMPARE(w->btn_new_game->font().pixelSize(), 12);
        QVERIFY(w->btn_new_game->font().bold());
    }

    void symbolsAreSingleCodePoints()
    {
        // Counts in code points, not in QChars, since a symbol beyond U+FFFF takes two of those;
        // an empty text gives 0.
        auto first = [](const QString &text) { return text.toUcs4().value(0); };
        QCOMPARE(first(qobject_cast<QLabel *>(panel(0, 1)->layout()->itemAt(0)->widget())->text()), 0x26A1u);
        QCOMPARE(first(w->btn_new_game->text()), 0x25B6u);
        QCOMPARE(first(w->btn_history->text()), 0x1F3C6u);
        // The x stands in for the trophy, so 15 code points are expected. A hidden selector after
        // the symbol would make it 16.
        QCOMPARE(w->btn_history->text().toUcs4().size(), qsizetype(QString("x SCORE HISTORY").size()));
        const QStringList help = texts_of(panel(0, 2)->layout());
        QCOMPARE(help[1].toUcs4(),
            (QList<uint> {0x2190} + QString(" / ").toUcs4() + QList<uint> {0x2192}
                + QString(" : Move Left/Right").toUcs4()));
        QCOMPARE(first(help[2]), 0x2191u);
        QCOMPARE(first(help[3]), 0x2193u);
        QStringList every_text {w->btn_new_game->text(), w->btn_history->text()};
        for (const QLabel *label : w->findChildren<QLabel *>())
            every_text.append(label->text());
        // U+FE0F asks for the emoji form of the character before it; none of the collected texts
        // may carry it.
        for (const QString &text : every_text)
            QVERIFY2(!text.contains(QChar(0xFE0F)), qPrintable(text));
    }

    // Exactly five explicit fonts, all "Segoe UI" bold (substituted here); the panel sheets' 11 px wins their size.
    void onlyTheTitlesAndTheLevelAndScoreAskForAFont()
    {
        QList<QWidget *> explicit_fonts;
        for (QWidget *widget : w->findChildren<QWidget *>()) {
            if (qobject_cast<QLabel *>(widget) || qobject_cast<QPushButton *>(widget)) {
                // The attribute marks a font set on the widget itself. Labels that take only their
                // size from a panel's sheet do not have it, so they stay out of the list.
                if (widget->testAttribute(Qt::WA_SetFont))
                    explicit_fonts.append(widget);
            }
        }
        const QList<QWidget *> titles = {panel(0, 1)->layout()->itemAt(0)->widget(),
            panel(0, 2)->layout()->itemAt(0)->widget(), panel(2, 1)->layout()->itemAt(0)->widget()};
        // The size check together with the five contains() checks below proves that the list holds
        // exactly these widgets and no others.
        QCOMPARE(explicit_fonts.size(), 5);
        for (QWidget *widget : titles + QList<QWidget *> {w->lbl_level, w->lbl_score}) {
            QVERIFY(explicit_fonts.contains(widget));
            // family() returns the name that was asked for, even where another font is drawn in
            // its place.
            QCOMPARE(widget->font().family(), QString("Segoe UI"));
            QVERIFY(widget->font().bold());
            QCOMPARE(widget->font().pixelSize(), 11);
        }
        for (QLabel *label : {w->lbl_speed_mult, w->lbl_next_lvl_time, w->lbl_lines, w->lbl_timer, w->lbl_high_score}) {
            QVERIFY(label->font().family() != QString("Segoe UI"));
            QCOMPARE(label->font().pixelSize(), 11);
        }
        QVERIFY(w->lbl_high_score->font().bold());
        QVERIFY(!w->lbl_lines->font().bold());
    }

    void buttonsAreConnectedToTheirSlots()
    {
        // disconnect() returns true only if it removed a connection, which proves that this one
        // existed. The order matters: the expected connections must be gone before the wildcard
        // calls below can show that no others remain.
        QVERIFY(QObject::disconnect(w->btn_new_game, &QPushButton::clicked, w, &MainWindow::start_game));
        QVERIFY(QObject::disconnect(w->btn_history, &QPushButton::clicked, w, &MainWindow::show_history));
        // Nothing else listens to them.
        QVERIFY(!QObject::disconnect(w->btn_new_game, &QPushButton::clicked, nullptr, nullptr));
        QVERIFY(!QObject::disconnect(w->btn_history, &QPushButton::clicked, nullptr, nullptr));
    }

    void clickingNewGameStartsAGame()
    {
        QVERIFY(!w->is_playing);
        QTest::mouseClick(w->btn_new_game, Qt::LeftButton);
        QVERIFY(w->is_playing);
        QVERIFY(!w->board->current_piece.isEmpty());
        // Only the flag is set, without going through pause_game, so the second click has to clear
        // it.
        w->is_paused = true;
        QTest::mouseClick(w->btn_new_game, Qt::LeftButton); // also while paused: a fresh game
        QVERIFY(w->is_playing && !w->is_paused);
    }

    // What the labels hold before the first refresh writes them.
    void labelsAreCreatedWithAFreshGamesTexts()
    {
        // The high score label takes its number while init_ui builds it, so the value must be in
        // place before the call.
        w->high_score = 1234567;
        w->init_ui();
        QCOMPARE(w->lbl_level->text(), QString("Level: 1"));
        QCOMPARE(w->lbl_speed_mult->text(), QString());
        QCOMPARE(w->lbl_next_lvl_time->text(), QString("Next Level In: 60s"));
        QCOMPARE(w->lbl_score->text(), QString("Score: 0"));
        QCOMPARE(w->lbl_high_score->text(), QString("High Score: 1,234,567"));
        QCOMPARE(w->lbl_lines->text(), QString("Lines Cleared: 0"));
        QCOMPARE(w->lbl_timer->text(), QString("Time: 00:00"));
    }

    // The texts the score panel can show, up to the largest score the game holds.
    void wellAndColumnsKeepTheirPlace_data()
    {
        constexpr qint64 LARGEST = std::numeric_limits<qint64>::max();
        QTest::addColumn<qint64>("high_score");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<bool>("high_score_wraps");
        QTest::newRow("no history") << qint64(0) << qint64(0) << false;
        QTest::newRow("999") << qint64(999) << qint64(0) << false;
        QTest::newRow("1,000") << qint64(1000) << qint64(0) << false;
        QTest::newRow("99,999") << qint64(99999) << qint64(0) << false;
        QTest::newRow("1,234,567") << qint64(1234567) << qint64(0) << true;
        // The high score label has to follow the running score once that is greater: "High Score:
        // 5,000" would fit on one line, but 123,456,789 does not, hence the expected wrap.
        QTest::newRow("running score past the best") << qint64(5000) << qint64(123456789) << true;
        QTest::newRow("largest score") << LARGEST << LARGEST << true;
    }

    // The well's frame spans x 230..549 and both side columns are 190 px wide, whatever the labels show; no widget
    // covers the well, overlaps a sibling or leaves its parent, and nothing is drawn in the gaps between columns.
    void wellAndColumnsKeepTheirPlace()
    {
        QFETCH(qint64, high_score);
        QFETCH(qint64, score);
        QFETCH(bool, high_score_wraps);
        // The values are written straight into the window and pushed to the labels before it is
        // shown, so the first layout already deals with the long texts.
        w->high_score = high_score;
        w->score = score;
        w->update_stats_ui();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        QCOMPARE(w->size(), QSize(780, 740));
        const QRect well(w->board->mapTo(w, QPoint(0, 0)), w->board->size());
        // Both corners are inclusive: 230 + 320 - 1 = 549 and 50 + 640 - 1 = 689.
        QCOMPARE(well, QRect(QPoint(230, 50), QPoint(549, 689)));
        QCOMPARE(column(0)->geometry(), QRect(20, 20, 190, 700));
        QCOMPARE(column(2)->geometry(), QRect(570, 20, 190, 700));

        for (QWidget *widget : w->centralWidget()->findChildren<QWidget *>()) {
            if (widget == w->board || w->board->isAncestorOf(widget))
                continue;
            // Mapped to window coordinates, because geometry() is relative to the parent and could
            // not be compared with the well.
            const QRect area(widget->mapTo(w, QPoint(0, 0)), widget->size());
            QVERIFY2(!area.intersects(well), qPrintable(describe(widget)));
            // Here geometry() is the right measure: the parent's own area starts at (0, 0) in the
            // same coordinates.
            QVERIFY2(QRect(QPoint(), widget->parentWidget()->size()).contains(widget->geometry()),
                qPrintable(describe(widget)));
            // The children also include layouts, which the cast turns to null. Hidden siblings are
            // ignored, since their geometry covers nothing on screen.
            for (QObject *other : widget->parentWidget()->children()) {
                auto *sibling = qobject_cast<QWidget *>(other);
                if (sibling && sibling != widget && sibling->isVisible() && sibling->parentWidget() != w)
                    QVERIFY2(!sibling->geometry().intersects(widget->geometry()),
                        qPrintable(describe(widget) + " / " + describe(sibling)));
            }
        }

        const QImage shot = w->grab().toImage();
        const QColor background(0x08, 0x09, 0x0d);
        // The first and last pixel column of each empty strip: left margin 0 to 19, gaps 210 to
        // 229 and 550 to 569, right margin 760 to 779. A frame that reaches into a strip from
        // either side would change one of them.
        for (const int x : {0, 19, 210, 229, 550, 569, 760, 779}) {
            for (int y = 0; y < shot.height(); ++y)
                QVERIFY2(shot.pixelColor(x, y) == background, qPrintable(QString("x %1, y %2").arg(x).arg(y)));
        }

        // A high score that does not fit goes on a second line of its own box; one that fits keeps a single line,
        // as the lines label beside it does.
        QCOMPARE(w->lbl_high_score->height() > w->lbl_lines->height(), high_score_wraps);
        // At its present width, each label must be at least as high as its wrapped text needs, or
        // the lower line would be cut.
        for (QLabel *label : {w->lbl_score, w->lbl_high_score})
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
    }

    // A text longer than its box even on two lines is cut at the box's edge: the label's padding on the right
    // shows only the label's own background.
    void aTextTooLongIsCutInsideItsBox()
    {
        w->high_score = std::numeric_limits<qint64>::max();
        w->update_stats_ui();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QColor panel_background(0x12, 0x15, 0x1c);
        for (QLabel *label : {w->lbl_score, w->lbl_high_score}) {
            const QImage shot = label->grab().toImage();
            // These repeat the border, padding and radius of PANEL_SHEET and must change with it.
            constexpr int BORDER = 2, PADDING = 10, CORNER = 8;
            // Covers the ten columns of right padding: in a label 100 px wide, x runs from 88 to
            // 97, and 98 and 99 are the border. The rows near the top and bottom are left out
            // because the border and the rounded corners are drawn there.
            for (int x = shot.width() - BORDER - PADDING; x < shot.width() - BORDER; ++x) {
                for (int y = CORNER; y < shot.height() - CORNER; ++y)
                    QVERIFY2(shot.pixelColor(x, y) == panel_background,
                        qPrintable(label->text() + QString(" at x %1, y %2").arg(x).arg(y)));
            }
        }
    }

    // A label whose text fits on one line where it is drawn (half an 'x' in from its frame) gets the box of one
    // line, as it did before texts could wrap; one that does not gets the lines it needs.
    void aTextThatFitsKeepsASingleLine()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (QLabel *label : w->centralWidget()->findChildren<QLabel *>()) {
            const QFontMetrics metrics = label->fontMetrics();
            const int room = label->contentsRect().width() - metrics.horizontalAdvance(QLatin1Char('x')) / 2;
            // At the greatest width a widget can have nothing wraps, so this is the height of one
            // line including padding and border.
            const int one_line = label->heightForWidth(QWIDGETSIZE_MAX);
            if (metrics.horizontalAdvance(label->text()) <= room) {
                QVERIFY2(label->height() == one_line, qPrintable(label->text()));
            } else {
                QVERIFY2(label->height() > one_line, qPrintable(label->text()));
            }
        }
    }

private:
    // Builds the failure message: the class name, followed by the text when the widget is a label,
    // which tells the many labels apart.
    static QString describe(const QWidget *widget)
    {
        const auto *label = qobject_cast<const QLabel *>(widget);
        return QString::fromLatin1(widget->metaObject()->className()) + (label ? " " + label->text() : QString());
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
