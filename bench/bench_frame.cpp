// The cost of one frame of the board in the worst states a game reaches: every row holding nine cells, the
// falling piece with its ghost, 120 particles, and the pause veil with its text. Each frame is painted through a
// board's paint handler into an image of the board's size, once by the game's board and once by a board that
// draws the same state literally, in the same run, so the two times compare on the same machine and load.
#include <QApplication>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <memory>

#include "app/startup.h"
#include "rules/pieces.h"
#include "support/fixture.h"
#include "support/literal_paint.h"
#include "ui/board.h"
#include "ui/main_window.h"
#include "ui/particles.h"

namespace {

constexpr int PARTICLE_COUNT = 120;
constexpr int GAP_COLUMN = 4;

enum class Veil { None, Pause };
enum class Painter { Board, Literal };

// Nine cells a row in every row, the falling I upright at the top of the gap and its ghost at the bottom, and
// particles of every age scattered over the well (a fixed seed, so every run paints the same frame).
void set_worst_state(MainWindow &window, Veil veil)
{
    VorblokBoard &board = *window.board;
    const QStringList kinds = PIECES.keys();
    for (int r = 0; r < VorblokBoard::BOARD_HEIGHT; ++r) {
        for (int c = 0; c < VorblokBoard::BOARD_WIDTH; ++c)
            board.grid[r][c] = c == GAP_COLUMN ? QString() : PIECES[kinds[(r + c) % kinds.size()]].color.name();
    }
    board.current_type = "I";
    board.current_piece = Cells({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
    board.piece_x = GAP_COLUMN - 1;
    board.piece_y = 0;

    QRandomGenerator random(2024);
    board.particles.clear();
    for (int i = 0; i < PARTICLE_COUNT; ++i) {
        Particle p(random.bounded(double(board.width())), random.bounded(double(board.height())), QColor(0, 229, 255));
        p.size = 3.0 + random.bounded(4.0);
        p.life = 0.05 + random.bounded(0.95);
        board.particles.push_back(p);
    }

    window.is_playing = true;
    window.is_paused = veil == Veil::Pause;
    window.game_over = false;
}

void paint_frame(benchmark::State &state, Veil veil, Painter painter)
{
    WindowFixture fx;
    set_worst_state(*fx.window, veil);
    VorblokBoard &board = *fx.board();
    std::unique_ptr<QWidget> literal;
    if (painter == Painter::Literal)
        literal = std::make_unique<LiteralBoard>(board);
    QWidget &widget = literal ? *literal : static_cast<QWidget &>(board);

    QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image); // fills the board's caches and the font caches: the frames measured are steady ones
    for (auto _ : state) {
        image.fill(Qt::transparent);
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_CAPTURE(paint_frame, paused_board, Veil::Pause, Painter::Board)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint_frame, paused_literal, Veil::Pause, Painter::Literal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint_frame, playing_board, Veil::None, Painter::Board)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint_frame, playing_literal, Veil::None, Painter::Literal)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawn as in the game: the same style and palette under the board's own sheet.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setPalette(make_dark_palette());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
