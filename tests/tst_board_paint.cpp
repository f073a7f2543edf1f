/*
 * Grabs the board as an image and checks its pixels, either against colours computed here or
 * against another grab in which one thing differs. A test sets the grid, piece, particles and
 * window flags first and calls paint() afterwards, since the image is a snapshot. Positions are
 * worked out from 32-pixel cells on a board of 320 by 640. The last test instead compares the
 * board's own paint with LiteralBoard, also at other sizes.
 */
#include <QtTest>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "rules/pieces.h"
#include "support/fixture.h"
#include "support/literal_paint.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/particles.h"

namespace {

// Holds only at the normal size, where 320 / 10 and 640 / 20 are both 32. The resized cases of the
// last test do not use it.
constexpr int CELL = 32;
// This colour and the next repeat the board's style sheet, #0c0e14 and #2e384d, and must change
// together with it.
const QColor BACKGROUND(0x0c, 0x0e, 0x14);
const QColor BORDER(0x2e, 0x38, 0x4d);

// What a translucent colour gives over an opaque one, as 8-bit compositing rounds it.
QColor over(const QColor &dst, const QColor &src, int alpha)
{
    // Adding 127 before the division rounds to the nearest level. Black at alpha 160 over a
    // channel of 12 gives (0 + 12 * 95 + 127) / 255 = 4.
    auto mix = [alpha](int d, int s) { return (s * alpha + d * (255 - alpha) + 127) / 255; };
    return QColor(mix(dst.red(), src.red()), mix(dst.green(), src.green()), mix(dst.blue(), src.blue()));
}

int channel_distance(const QColor &a, const QColor &b)
{
    // Takes the worst channel and not the sum, so a tolerance of 1 lets red, green and blue each
    // be one level off. Alpha is not compared.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

QString describe(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Both colours appear twice in the expansion, so pass expressions without side effects. QVERIFY2
// returns from the enclosing function on failure, so this belongs directly in a test function.
#define COMPARE_COLOR(actual, expected, tolerance)                                                                     \
    QVERIFY2(channel_distance(actual, expected) <= (tolerance),                                                        \
        qPrintable(describe(actual) + " is not " + describe(expected)))

bool on_vertical_line(int x)
{
    // Line k stands at x = 32k and touches pixels 32k - 1 and 32k: the first covers 31 and 32, the
    // ninth 287 and 288. The bounds keep out pixels 0 and 319, which the remainder test alone
    // would accept.
    return x >= CELL - 1 && x <= 9 * CELL && (x % CELL == 0 || x % CELL == CELL - 1);
}

bool on_horizontal_line(int y)
{
    // The same rule for the 19 horizontal lines, the last of which covers rows 607 and 608.
    return y >= CELL - 1 && y <= 19 * CELL && (y % CELL == 0 || y % CELL == CELL - 1);
}

// The largest difference of any channel, alpha included, over two images of one size, and where it is.
int largest_difference(const QImage &a, const QImage &b, QPoint *where)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            // Being strict, this keeps the first of several equal maxima in reading order. For
            // identical images `where` is never written.
            if (d > largest) {
                largest = d;
                *where = QPoint(x, y);
            }
        }
    }
    return largest;
}

int value(const QColor &c)
{
    // The brightest channel, a measure of brightness that the tests compare with thresholds.
    return std::max({c.red(), c.green(), c.blue()});
}

} // namespace

class BoardPaintTest : public WindowTest
{
    Q_OBJECT

private:
    // grab() renders the widget into a pixmap through its paint event, so the window need not be
    // visible.
    QImage paint() const { return board->grab().toImage(); }
    QColor pixel(const QImage &image, int x, int y) const { return image.pixelColor(x, y); }

private slots:
    // Antialiased at whole-pixel positions, each line straddles the two pixels that meet there.
    void idleBoardShowsOnlyTheFrameAndTheGridLines()
    {
        const QImage image = paint();
        QCOMPARE(image.size(), QSize(320, 640));
        // Starts and ends two pixels in, to skip the border.
        for (int y = 2; y < 638; ++y) {
            for (int x = 2; x < 318; ++x) {
                const bool in_corner = (x < 8 || x >= 312) && (y < 8 || y >= 632); // the border rounds off there
                if (in_corner)
                    continue;
                const bool on_line = on_vertical_line(x) || on_horizontal_line(y);
                // Fails in both directions: a line pixel that is still bare background, or a bare
                // pixel that has been coloured.
                if (on_line != (pixel(image, x, y) != BACKGROUND))
                    QFAIL(qPrintable(
                        QStringLiteral("pixel (%1, %2) is %3").arg(x).arg(y).arg(describe(pixel(image, x, y)))));
            }
        }
        // No line along the outer edges, where the border stands; the inner ones run over it.
        COMPARE_COLOR(pixel(image, 0, 16), BORDER, 0);
        // Coordinate 16 is the middle of a cell, so no grid line crosses the border there.
        COMPARE_COLOR(pixel(image, 319, 16), BORDER, 0);
        COMPARE_COLOR(pixel(image, 16, 639), BORDER, 0);
        // The lines span the full height and width and are drawn after the frame, so they change
        // the border's colour where they cross it.
        for (int k = 1; k < 10; ++k) {
            QVERIFY(pixel(image, k * CELL, 0) != BORDER);
            QVERIFY(pixel(image, k * CELL, 639) != BORDER);
        }
        for (int k = 1; k < 20; ++k) {
            QVERIFY(pixel(image, 0, k * CELL) != BORDER);
            QVERIFY(pixel(image, 319, k * CELL) != BORDER);
        }
    }

    void idleBoardDrawsNoPieceEvenWhenOneIsSet()
    {
        const QImage empty = paint();
        // Only the model is changed. The flags still say that no game is running, and that alone
        // must keep both the piece and its ghost out of the picture.
        place(*board, "T", 3, 5);
        QCOMPARE(paint(), empty);
    }

    void lockedCellIsABevelledBlockInsideItsCell()
    {
        const QImage empty = paint();
        // Row 10 with the T in column 3, which puts the cell's corner at pixel (96, 320).
        set_rows(*board, {"...T......"}, 10);
        const QImage image = paint();
        const int X = 3 * CELL, Y = 10 * CELL;
        const QColor color = PIECES["T"].color;

        for (int y = 0; y < 640; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Pixels outside the cell must be untouched and the inner 30 by 30 must change.
                // The cell's one-pixel rim meets neither condition, because the antialiased
                // outline spills partly onto it.
                const bool inside_cell = x >= X && x < X + CELL && y >= Y && y < Y + CELL;
                if (!inside_cell)
                    QCOMPARE(pixel(image, x, y), pixel(empty, x, y));
                else if (x > X && x < X + CELL - 1 && y > Y && y < Y + CELL - 1) // the block (X + 1, Y + 1, 30, 30)
                    QVERIFY2(pixel(image, x, y) != pixel(empty, x, y), qPrintable(QString("%1, %2").arg(x).arg(y)));
            }
        }
        // Lighter towards the top-left, darker towards the bottom-right, a darker outline all round.
        const QColor top_left = pixel(image, X + 6, Y + 6);
        // The gradient runs from corner to corner with the plain colour at 0.7. This pixel's
        // centre lies at 26.5 / 30 = 0.88, in the darkened part, and the one at offset 6 lies at
        // 5.5 / 30 = 0.18, in the lightened part.
        const QColor bottom_right = pixel(image, X + 27, Y + 27);
        QVERIFY(top_left.lightness() > color.lightness());
        QVERIFY(bottom_right.lightness() < color.lightness());
        QVERIFY(pixel(image, X + 1, Y + 16).lightness() < pixel(image, X + 5, Y + 16).lightness());
        QVERIFY(pixel(image, X + 30, Y + 16).lightness() < pixel(image, X + 26, Y + 16).lightness());
        // The white highlights along the top and the left, from (X + 3, Y + 3).
        QVERIFY(pixel(image, X + 16, Y + 3).lightness() > pixel(image, X + 16, Y + 6).lightness() + 20);
        QVERIFY(pixel(image, X + 3, Y + 16).lightness() > pixel(image, X + 6, Y + 16).lightness() + 20);
        // Near the bottom edge the gradient only darkens, so a row as bright as the top highlight
        // must not appear there.
        QVERIFY(pixel(image, X + 16, Y + 28).lightness() < pixel(image, X + 16, Y + 26).lightness() + 5);
    }

    void blocksOfTheEdgeCellsLieOverTheBorder()
    {
        const QImage empty = paint();
        // This row and the next put a block in each corner of the well, so that all four edges of
        // the widget are covered.
        set_rows(*board, {"L........J"}, 0);
        set_rows(*board, {"S........Z"}, 19);
        const QImage image = paint();
        // The blocks start one pixel from the widget's edges, over the 2-pixel border, not inside it.
        for (const QPoint &p : {QPoint(1, 16), QPoint(16, 1), QPoint(318, 16), QPoint(303, 638), QPoint(16, 638)}) {
            QVERIFY(pixel(image, p.x(), p.y()) != pixel(empty, p.x(), p.y()));
            // Each edge pixel is compared with one a little further inside the same corner block.
            // The edge must be darker, as it belongs to the block's outline.
            QVERIFY(pixel(image, p.x(), p.y()).lightness()
                < pixel(image, p.x() < 160 ? 6 : 313, p.y() < 320 ? 16 : 624).lightness());
        }
    }

    void ghostShowsWhereThePieceWouldLand_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("playing") << false;
        QTest::newRow("paused") << true;
    }
    void ghostShowsWhereThePieceWouldLand()
    {
        QFETCH(bool, paused);
        set_rows(*board, {"XXXXXXXXX.", "XXXXXXXXX."}, 19);
        place(*board, "O", 3, 2); // cells at columns 4 and 5; lands on rows 16 and 17
        QCOMPARE(board->get_ghost_y(), 16);
        // Taken before the flags are set, so it shows the locked rows with neither piece nor
        // ghost.
        const QImage idle = paint();
        set_flags(*window, paused ? GameState::Paused : GameState::Playing);
        const QImage image = paint();

        const QColor color = PIECES["O"].color;
        // Without a ghost, a paused landing cell is bare background under the veil.
        const QColor under_veil = over(BACKGROUND, Qt::black, 160);
        for (int row : {16, 17}) {
            for (int col : {4, 5}) {
                // The centre of the cell, clear of the dashed outline and the grid lines. While
                // playing, red there is 240 at alpha 35 over 12, which gives 43.
                const QColor inside = pixel(image, col * CELL + 16, row * CELL + 16);
                if (paused)
                    COMPARE_COLOR(inside, under_veil, 1);
                else
                    COMPARE_COLOR(inside, over(BACKGROUND, color, 35), 1);
            }
        }
        // Its dashed outline is lighter than the fill; nothing else changed below the piece.
        if (!paused)
            QVERIFY(value(pixel(image, 4 * CELL + 1, 16 * CELL + 4)) > value(over(BACKGROUND, color, 35)) + 40);
        // The piece fills rows 2 and 3 and the ghost starts at row 16, so the band checked here
        // lies strictly between them.
        for (int y = 6 * CELL; y < 16 * CELL - 1; ++y) {
            for (int x = 2; x < 318; ++x) {
                if (!paused)
                    QCOMPARE(pixel(image, x, y), pixel(idle, x, y));
            }
        }
    }

    void pieceAtRestCoversItsGhost()
    {
        place(*board, "T", 3, 18);
        set_flags(*window, GameState::Playing);
        QCOMPARE(board->get_ghost_y(), 18);
        const QImage falling = paint();

        // Without its cells the piece is no longer painted, so the second grab shows only the same
        // shape locked in rows 18 and 19.
        board->current_piece.clear();
        set_rows(*board, {"....T.....", "...TTT...."}, 19);
        const QImage locked = paint();
        // Inside each cell the piece looks exactly like the same block locked there.
        for (const QPoint &cell : PIECES["T"].coords) {
            const int X = (3 + cell.x()) * CELL, Y = (18 + cell.y()) * CELL;
            // Two pixels are left out on each side, since the ghost's outline is wider than the
            // block's and can show around the rim.
            for (int y = Y + 2; y < Y + CELL - 2; ++y)
                for (int x = X + 2; x < X + CELL - 2; ++x)
                    QCOMPARE(pixel(falling, x, y), pixel(locked, x, y));
        }
    }

    void fallingPieceIsDrawnOverLockedCells()
    {
        set_rows(*board, {"XXXXXXXXXX"}, 1); // a hold swap can bring a piece back over locked cells
        place(*board, "L", 3, 0);
        set_flags(*window, GameState::Playing);
        const QImage image = paint();
        // Removing the locked row leaves everything else alone, so equal pixels mean that nothing
        // shows through the piece.
        board->grid = VorblokBoard::empty_grid();
        const QImage alone = paint();
        const int X = 3 * CELL, Y = 1 * CELL; // cell (0, 1) of L
        for (int y = Y + 2; y < Y + CELL - 2; ++y)
            for (int x = X + 2; x < X + CELL - 2; ++x)
                QCOMPARE(pixel(image, x, y), pixel(alone, x, y));
    }

    void pauseVeilDarkensEveryPixelAndKeepsThePiece()
    {
        // The string fills row 19. Its block in column 3 stops the T, whose lower cells are in row
        // 18.
        set_rows(*board, {"IIII..OOTT"});
        place(*board, "T", 3, 17); // at rest, so its ghost hides under it
        set_flags(*window, GameState::Playing);
        const QImage playing = paint();
        // Only this flag changes between the two grabs, so they differ by the veil, the text and
        // the missing ghost.
        window->is_paused = true;
        const QImage paused = paint();

        // Must match the font and text the board uses, because the box measured from them marks
        // the area left out of the veil checks. The three extra pixels allow for glyph edges.
        QFont font("Segoe UI", 20, QFont::Bold);
        const QRect text_box = QFontMetrics(font, board)
                                   .boundingRect(board->rect(), Qt::AlignCenter, "PAUSED\nPress P to Resume")
                                   .adjusted(-3, -3, 3, 3);
        // Keeps the exempted box in the middle of the board, well away from the piece at rows 17
        // and 18.
        QVERIFY(text_box.top() > 200 && text_box.bottom() < 440);
        int bright_text = 0;
        for (int y = 0; y < 640; ++y) {
            for (int x = 0; x < 320; ++x) {
                const QColor before = pixel(playing, x, y);
                const QColor after = pixel(paused, x, y);
                if (text_box.contains(x, y)) {
                    // Adds 1 for each pixel that is pure white, to prove that the text was really
                    // drawn.
                    bright_text += after == QColor(Qt::white);
                    continue;
                }
                // Strictly darker works even for the bare background: its brightest channel, 20,
                // drops to 7 under the veil.
                QVERIFY2(value(after) < value(before), qPrintable(QString("%1, %2").arg(x).arg(y)));
                // Around the piece the hidden ghost's outline makes the only other difference.
                const bool near_piece = x >= 3 * CELL - 1 && x <= 6 * CELL && y >= 17 * CELL - 1 && y <= 19 * CELL;
                if (!near_piece)
                    COMPARE_COLOR(after, over(before, Qt::black, 160), 1);
            }
        }
        QVERIFY(bright_text > 100);
        // The piece shows through: its cell is far from an empty one under the same veil.
        const QColor piece_inside = pixel(paused, 4 * CELL + 20, 17 * CELL + 20);
        // The first sample is in the T's upper cell, at column 4 of row 17; the other is in an
        // empty cell.
        QVERIFY(channel_distance(piece_inside, pixel(paused, 8 * CELL + 16, 10 * CELL + 16)) > 40);
    }

    void pauseTextIsCentredOnTwoLines()
    {
        set_flags(*window, GameState::Paused);
        const QImage image = paint();
        // Grows into the bounding box of the bright pixels. With no blocks on the board, only the
        // text passes 200 under the veil.
        QRect white;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 320; ++x)
                if (value(pixel(image, x, y)) > 200)
                    white |= QRect(x, y, 1, 1);
        QVERIFY(!white.isEmpty());
        QVERIFY(std::abs(white.center().x() - 160) <= 3);
        QVERIFY(std::abs(white.center().y() - 320) <= 4);
        // Two lines: a dark gap between them across the middle.
        bool gap = false;
        for (int y = white.top(); y < white.bottom() && !gap; ++y) {
            bool empty_row = true;
            for (int x = white.left(); x <= white.right(); ++x)
                empty_row = empty_row && value(pixel(image, x, y)) < 100;
            // A row inside the box without a bright pixel separates the two lines, and finding one
            // ends the search.
            gap = empty_row;
        }
        QVERIFY(gap);
    }

    void gameOverVeilIsDarkRedWithoutThePiece()
    {
        set_rows(*board, {"ZZZZZ.....", "ZZZZZZZZZ."});
        place(*board, "I", 3, 0); // the piece that did not fit stays in the model
        set_flags(*window, GameState::Over);
        const QImage image = paint();

        const QColor empty_cell = pixel(image, 8 * CELL + 16, 12 * CELL + 16);
        // The veil turns the background into about (11, 4, 5), hence the check on the next line
        // that red leads.
        COMPARE_COLOR(empty_cell, over(BACKGROUND, QColor(10, 0, 0), 190), 1);
        QVERIFY(empty_cell.red() > empty_cell.green() && empty_cell.red() > empty_cell.blue());
        COMPARE_COLOR(pixel(image, 4 * CELL + 16, 1 * CELL + 16), empty_cell, 0); // no falling piece
        COMPARE_COLOR(pixel(image, 0, 0), over(BACKGROUND, QColor(10, 0, 0), 190), 1); // the corners too
        QVERIFY(channel_distance(pixel(image, 2 * CELL + 16, 18 * CELL + 16), empty_cell) > 20); // locked cells stay

        // "GAME OVER" in red in the band 200..260, the hint in light blue-grey in 270..310.
        QRect red, hint;
        // The colour thresholds pick out the text alone. Under the veil the red of a locked block
        // reaches at most 255 * 65 / 255 + 10 * 190 / 255 = 72, far below 150.
        for (int y = 0; y < 640; ++y) {
            for (int x = 0; x < 320; ++x) {
                const QColor c = pixel(image, x, y);
                if (c.red() > 150 && c.green() < 90)
                    red |= QRect(x, y, 1, 1);
                else if (c.blue() > 120 && c.green() > 110)
                    hint |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(red.top() >= 200 && red.bottom() < 260);
        // The text is centred in its band, and the middle of 200..260 is 230. For the hint's band
        // of 270..310 it is 290.
        QVERIFY(std::abs(red.center().x() - 160) <= 3 && std::abs(red.center().y() - 230) <= 4);
        QVERIFY(hint.top() >= 270 && hint.bottom() < 310);
        QVERIFY(std::abs(hint.center().x() - 160) <= 3 && std::abs(hint.center().y() - 290) <= 4);
        QVERIFY(hint.width() > red.width());
    }

    void particleFadesAndShrinksWithItsLife_data()
    {
        QTest::addColumn<double>("life");
        QTest::addColumn<int>("alpha");
        QTest::newRow("new") << 1.0 << 255;
        // 255 * 0.5 is 127.5, and the conversion to int drops the fraction.
        QTest::newRow("half spent") << 0.5 << 127;
    }
    void particleFadesAndShrinksWithItsLife()
    {
        QFETCH(double, life);
        QFETCH(int, alpha);
        const QColor spark(0, 229, 255);
        Particle p(176.5, 112.5, spark); // the centre of a pixel, away from the grid lines
        p.size = 6.0;
        p.life = life;
        board->particles.push_back(p);
        const QImage image = paint();

        const QColor inside = over(BACKGROUND, spark, alpha);
        // A particle's size is its radius. At half life it is 3, so the disc spans 173.5 to 179.5:
        // pixel 178 is fully covered, 173 is half covered, and 181 is clear.
        const int radius = int(6.0 * life);
        COMPARE_COLOR(pixel(image, 176, 112), inside, 1);
        COMPARE_COLOR(pixel(image, 176 + radius - 1, 112), inside, 1);
        COMPARE_COLOR(pixel(image, 176, 112 - radius + 1), inside, 1);
        QVERIFY(channel_distance(pixel(image, 176 - radius, 112), BACKGROUND) > 0); // the rim, antialiased
        COMPARE_COLOR(pixel(image, 176 + radius + 2, 112), BACKGROUND, 0);
        COMPARE_COLOR(pixel(image, 176, 112 + radius + 2), BACKGROUND, 0);
    }

    void particlesShowInEveryState_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::newRow("idle") << GameState::Idle;
        QTest::newRow("playing") << GameState::Playing;
        QTest::newRow("paused") << GameState::Paused;
        QTest::newRow("over") << GameState::Over;
    }
    void particlesShowInEveryState()
    {
        QFETCH(GameState, state);
        set_flags(*window, state);
        const QImage without = paint();
        board->particles.push_back(Particle(48.5, 48.5, QColor(0, 229, 255)));
        // Set by hand so that the disc surely covers the sampled pixel.
        board->particles.back().size = 5.0;
        const QImage with = paint();
        // The veils lie over the particles, and the darker one still leaves enough contrast: blue
        // 255 becomes 65, against 5 for the background.
        QVERIFY(channel_distance(pixel(with, 48, 48), pixel(without, 48, 48)) > 40);
    }

    void laterParticleCoversAnEarlierOne()
    {
        Particle first(100.5, 100.5, QColor(255, 0, 0));
        Particle second(100.5, 100.5, QColor(0, 255, 0));
        first.size = second.size = 5.0;
        // Particles are painted in list order, and both are opaque at the same place, so only the
        // last one's colour may remain.
        board->particles = {first, second};
        COMPARE_COLOR(pixel(paint(), 100, 100), QColor(0, 255, 0), 0);
    }
    // The board's own paint caches what does not change; it must still look as the layers drawn literally.
    void looksAsTheLiteralDrawing_data()
    {
        QTest::addColumn<GameState>("state");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("particles");
        QTest::addColumn<QSize>("size");
        const QSize normal(320, 640);
        QTest::newRow("idle") << GameState::Idle << false << 0 << normal;
        QTest::newRow("playing") << GameState::Playing << false << 0 << normal;
        QTest::newRow("playing, full rows, particles") << GameState::Playing << true << 120 << normal;
        QTest::newRow("paused, full rows, particles") << GameState::Paused << true << 120 << normal;
        QTest::newRow("over") << GameState::Over << true << 0 << normal;
        QTest::newRow("over, particles") << GameState::Over << false << 40 << normal;
        QTest::newRow("resized to 30-pixel cells") << GameState::Playing << true << 20 << QSize(300, 600);
        // 315 / 10 and 610 / 20 give cells of 31.5 by 30.5 pixels, so blocks start at half pixels
        // and any rounding of positions in a cached layer would show.
        QTest::newRow("cells off whole pixels") << GameState::Playing << true << 20 << QSize(315, 610);
    }
    void looksAsTheLiteralDrawing()
    {
        QFETCH(GameState, state);
        QFETCH(bool, full);
        QFETCH(int, particles);
        QFETCH(QSize, size);

        // Every row holds nine cells of mixed colours; the falling piece stands upright at the top of the gap.
        if (full) {
            const QString kinds = "IOTSZJL";
            for (int r = 0; r < 20; ++r) {
                QString row;
                // The kinds shift by one from row to row, so neighbouring cells differ in colour,
                // and column 4 stays open.
                for (int c = 0; c < 10; ++c)
                    row += c == 4 ? QChar('.') : kinds[(r + c) % 7];
                set_rows(*board, {row}, r);
            }
        }
        place(*board, "I", 3, full ? 0 : 2);
        // With piece_x at 3, the cells at x = 1 fall into column 4, the open one. The ghost can
        // then drop to row 16 and fill rows 16 to 19.
        if (full)
            board->current_piece = Cells({{1, 0}, {1, 1}, {1, 2}, {1, 3}}); // its ghost at the bottom of the gap
        set_flags(*window, state);
        // A fixed seed gives the same particles on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int i = 0; i < particles; ++i) {
            Particle p(random.bounded(320.0), random.bounded(640.0), QColor(0, 229, 255));
            p.size = 3.0 + random.bounded(4.0);
            // Stays above zero and below 1, which keeps the alpha and the radius in range.
            p.life = 0.05 + random.bounded(0.95);
            board->particles.push_back(p);
        }

        board->grab(); // the first paint fills the caches; the second uses them
        // Resizing after the first grab checks that what was cached for the old size is not used
        // for the new one.
        if (size != board->size())
            board->setFixedSize(size);
        LiteralBoard literal(*board);
        literal.setFixedSize(size);
        const QImage fast = board->grab().toImage();
        const QImage reference = literal.grab().toImage();
        // Both sizes are checked before the comparison, which reads the second image at the
        // coordinates of the first.
        QCOMPARE(fast.size(), size);
        QCOMPARE(reference.size(), size);
        QPoint where;
        const int difference = largest_difference(fast, reference, &where);
        // Two levels leave room for 8-bit rounding when layers are composited separately.
        QVERIFY2(difference <= 2,
            qPrintable(QStringLiteral("%1 levels apart at (%2, %3)").arg(difference).arg(where.x()).arg(where.y())));
    }
};

QTEST_MAIN(BoardPaintTest)
#include "tst_board_paint.moc"
