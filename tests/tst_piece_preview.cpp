/*
 * Checks the look of the preview box by grabbing the widget as an image and reading pixels at
 * known coordinates. These tests rely on the fixed size of 130 by 110 and on one exact background
 * colour: a pixel that differs from it counts as drawn. Slots ending in _data feed their namesake
 * tests with pieces and expected corners. The last two tests go beyond a still picture and cover
 * repainting and the hold box inside a real main window.
 */
#include <QtTest>

#include <QImage>
#include <QPoint>

#include "support/fixture.h"
#include "support/paint_counter.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/piece_preview.h"

namespace {

const QColor BOX_BACKGROUND(0x12, 0x15, 0x1c);
const QColor CAPTION_COLOR(150, 160, 180);
// Inside the box's frame and below the caption band: where a piece may be drawn.
const QRect PIECE_AREA(4, 30, 122, 76);

// RGB32 carries no transparency, so a pixel reads back as an opaque colour that compares directly
// with BOX_BACKGROUND, and two grabs compare as whole images.
QImage grab_of(PiecePreview &preview)
{
    return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A cell whose rounded square starts at (rx, ry) covers, with its outline, the pixels rx - 1 to rx + 17
// across and ry - 1 to ry + 17 down.
QRect cell_box(const QPoint &corner)
{
    return QRect(corner.x() - 1, corner.y() - 1, 19, 19);
}

} // namespace

class PiecePreviewTest : public QObject
{
    Q_OBJECT

private slots:
    // Equal minimum and maximum sizes keep a layout from stretching the box, which would shift the
    // coordinates used by the pixel tests below.
    void startsEmptyWithItsFixedLook()
    {
        PiecePreview preview("NEXT PIECE");
        QCOMPARE(preview.title, QString("NEXT PIECE"));
        QVERIFY(preview.piece_type.isEmpty());
        QCOMPARE(preview.size(), QSize(130, 110));
        QCOMPARE(preview.minimumSize(), QSize(130, 110));
        QCOMPARE(preview.maximumSize(), QSize(130, 110));
        QCOMPARE(preview.styleSheet(),
            QString("QFrame { background-color: #12151c; border: 2px solid #232936; border-radius: 8px; }"));
        QCOMPARE(PiecePreview().title, QString("PREVIEW"));
    }

    void cellsStandAtTheirCorners_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QList<QPoint>>("corners");
        QTest::newRow("I") << "I" << QList<QPoint> {{29, 50}, {47, 50}, {65, 50}, {83, 50}};
        QTest::newRow("O") << "O" << QList<QPoint> {{47, 32}, {65, 32}, {47, 50}, {65, 50}};
        QTest::newRow("T") << "T" << QList<QPoint> {{56, 41}, {38, 59}, {56, 59}, {74, 59}};
        QTest::newRow("S") << "S" << QList<QPoint> {{56, 41}, {74, 41}, {38, 59}, {56, 59}};
        QTest::newRow("Z") << "Z" << QList<QPoint> {{38, 41}, {56, 41}, {56, 59}, {74, 59}};
        QTest::newRow("J") << "J" << QList<QPoint> {{38, 41}, {38, 59}, {56, 59}, {74, 59}};
        QTest::newRow("L") << "L" << QList<QPoint> {{74, 41}, {38, 59}, {56, 59}, {74, 59}};
    }
    // Each cell reaches exactly to its box's edges in both directions, and nothing is drawn outside the boxes.
    void cellsStandAtTheirCorners()
    {
        QFETCH(QString, piece);
        QFETCH(QList<QPoint>, corners);
        PiecePreview preview("NEXT PIECE");
        preview.set_piece(piece);
        const QImage image = grab_of(preview);
        // Neighbouring cells share a line of outline: a cell at 29 covers 28 to 46 and the next
        // one, at 47, covers 46 to 64. A pixel just past one box may belong to another cell, so
        // the expectation comes from all boxes together.
        const auto in_a_cell = [&](int x, int y) {
            return std::any_of(
                corners.begin(), corners.end(), [&](const QPoint &c) { return cell_box(c).contains(x, y); });
        };
        for (const QPoint &c : corners) {
            const QRect box = cell_box(c);
            // The scan begins and ends one pixel outside the box to catch a cell drawn too wide,
            // and it crosses the cell near its middle, away from the rounded corners.
            for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
                const bool drawn = image.pixelColor(x, c.y() + 8) != BOX_BACKGROUND;
                QVERIFY2(drawn == in_a_cell(x, c.y() + 8),
                    qPrintable(QString("x %1 at cell %2,%3").arg(x).arg(c.x()).arg(c.y())));
            }
            for (int y = box.top() - 1; y <= box.bottom() + 1; ++y) {
                const bool drawn = image.pixelColor(c.x() + 8, y) != BOX_BACKGROUND;
                QVERIFY2(drawn == in_a_cell(c.x() + 8, y),
                    qPrintable(QString("y %1 at cell %2,%3").arg(y).arg(c.x()).arg(c.y())));
            }
            // The inside takes the piece's hue from its gradient.
            const QColor inside = image.pixelColor(c.x() + 8, c.y() + 9);
            QVERIFY(qAbs(inside.hsvHue() - PIECES[piece].color.hsvHue()) <= 8);
        }
        for (int y = PIECE_AREA.top(); y <= PIECE_AREA.bottom(); ++y)
            for (int x = PIECE_AREA.left(); x <= PIECE_AREA.right(); ++x)
                if (!in_a_cell(x, y))
                    QVERIFY2(image.pixelColor(x, y) == BOX_BACKGROUND,
                        qPrintable(QString("stray pixel %1,%2").arg(x).arg(y)));
    }

    // The translucent white line lies on the cell's third pixel row, from rx + 2 to rx + 15, brighter than the
    // gradient just below it, and the outline is darker than the inside.
    void cellHasHighlightAndDarkerOutline()
    {
        PiecePreview preview;
        preview.set_piece("T");
        const QImage image = grab_of(preview);
        const QPoint c(38, 59);
        // The scan stays one pixel inside each end of the line and asks for a margin of more than
        // 10, not just any difference.
        for (int x = c.x() + 3; x <= c.x() + 14; ++x)
            QVERIFY(image.pixelColor(x, c.y() + 2).lightness() > image.pixelColor(x, c.y() + 4).lightness() + 10);
        QVERIFY(
            image.pixelColor(c.x() + 17, c.y() + 2).lightness() < image.pixelColor(c.x() + 15, c.y() + 4).lightness());
        QVERIFY(
            image.pixelColor(c.x() - 1, c.y() + 9).lightness() < image.pixelColor(c.x() + 3, c.y() + 9).lightness());
    }

    void captionIsCentredInItsBand()
    {
        PiecePreview preview("HOLD (C / Shift)");
        const QImage image = grab_of(preview);
        QRect text;
        int brightest = 0;
        // Clear of the frame's rounded corners.
        for (int y = 4; y < 106; ++y)
            for (int x = 8; x < 122; ++x)
                if (image.pixelColor(x, y) != BOX_BACKGROUND) {
                    text |= QRect(x, y, 1, 1);
                    brightest = qMax(brightest, image.pixelColor(x, y).lightness());
                }
        QVERIFY(!text.isEmpty());
        QVERIFY2(
            text.top() >= 6 && text.bottom() <= 25, qPrintable(QString("%1..%2").arg(text.top()).arg(text.bottom())));
        QVERIFY(qAbs(text.center().x() - 65) <= 2);
        // Smoothed glyph edges are dimmer than the pen, so only the brightest pixel is compared.
        // The caption colour's lightness is (150 + 180) / 2 = 165, which admits 153 to 177.
        QVERIFY(qAbs(brightest - CAPTION_COLOR.lightness()) <= 12);
    }

    void noPieceShowsTheCaptionAlone_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("no piece") << QString();
        QTest::newRow("empty text") << QString("");
        QTest::newRow("unknown letter") << QString("Q");
        QTest::newRow("lower-case letter") << QString("t");
        QTest::newRow("two letters") << QString("IO");
    }
    void noPieceShowsTheCaptionAlone()
    {
        QFETCH(QString, piece);
        PiecePreview fresh("NEXT PIECE");
        PiecePreview preview("NEXT PIECE");
        // A real piece goes in first so that the next call has a drawing to clear; without it, a
        // leftover piece could not show up in the comparison.
        preview.set_piece("L");
        preview.set_piece(piece);
        QCOMPARE(preview.piece_type, piece);
        QCOMPARE(grab_of(preview), grab_of(fresh));
    }

    void everySetPieceRepaints()
    {
        PiecePreview preview;
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        PaintCounter counter(&preview);
        // The repeated values make a set_piece that skips an unchanged piece fail, for a letter as
        // well as for the empty text.
        for (const QString &piece : QStringList {"T", "T", "", ""}) {
            counter.settle();
            preview.set_piece(piece);
            QCOMPARE(counter.paints(), 1);
        }
    }

    void heldPieceShowsInSpawnOrientationAfterATurn()
    {
        WindowFixture fx;
        MainWindow &w = *fx.window;
        w.start_game();
        // A piece whose turn changes its shape; I, O and all three-wide pieces do.
        const PieceType held = w.board->current_type;
        const Cells spawn_cells = w.board->current_piece;
        w.rotate_piece();
        // Guards the test itself: if the turn had left the cells alone, the held picture could not
        // tell spawn orientation from turned orientation.
        QVERIFY(w.board->current_piece != spawn_cells);
        w.hold_action();
        QCOMPARE(w.hold_piece, held);
        QCOMPARE(w.hold_preview->piece_type, held);
        PiecePreview expected("HOLD (C / Shift)");
        expected.set_piece(held);
        QCOMPARE(grab_of(*w.hold_preview), grab_of(expected));
    }
};

QTEST_MAIN(PiecePreviewTest)
#include "tst_piece_preview.moc"
