// The cost of one frame of the board in the worst states a game reaches: every row holding nine cells, the
// falling piece with its ghost, 120 particles, and the pause veil with its text. Each frame is painted through a
// board's paint handler into an image of the board's size, by the game's board and by a board that draws the same
// state literally, the two in turn frame by frame, so that both meet the same machine and the same load.
// With --grid_layer_first_build alone, it prints instead the time of the grid-line layer's first build in
// milliseconds, in a process that has painted nothing before, as the board's first paint at start-up meets it.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSizeF>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/startup.h"
#include "rules/pieces.h"
#include "support/fixture.h"
#include "support/literal_paint.h"
#include "ui/board.h"
#include "ui/board_layers.h"
#include "ui/main_window.h"
#include "ui/particles.h"

namespace {

constexpr int PARTICLE_COUNT = 120;
constexpr int GAP_COLUMN = 4;

enum class Veil { None, Pause };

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

// What one painter spent over the frames of one repetition: wall time, and the CPU time of the whole process,
// which counts the work that Qt hands to its painting threads.
struct Spent
{
    double wall_ms = 0.0;
    double cpu_ms = 0.0;
};

// Paints one frame of `widget` into `image` and returns its wall time in seconds.
double paint_timed(QWidget &widget, QImage &image, Spent &spent)
{
    image.fill(Qt::transparent);
    const std::clock_t cpu_start = std::clock();
    const auto wall_start = std::chrono::steady_clock::now();
    widget.render(&image);
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    spent.cpu_ms += 1000.0 * double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    spent.wall_ms += 1000.0 * wall.count();
    return wall.count();
}

// One repetition is one pair: the board's and the literal drawing's mean frame over the same alternated frames.
void paint_frames(benchmark::State &state, Veil veil)
{
    WindowFixture fx;
    set_worst_state(*fx.window, veil);
    VorblokBoard &board = *fx.board();
    LiteralBoard literal(board);

    QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
    board.render(&image); // fills the board's caches and the font caches: the frames measured are steady ones
    literal.render(&image);
    Spent board_spent;
    Spent literal_spent;
    bool board_first = true;
    for (auto _ : state) {
        // Each in turn goes first, so that neither always follows the other's work.
        double seconds = 0.0;
        if (board_first) {
            seconds += paint_timed(board, image, board_spent);
            seconds += paint_timed(literal, image, literal_spent);
        } else {
            seconds += paint_timed(literal, image, literal_spent);
            seconds += paint_timed(board, image, board_spent);
        }
        board_first = !board_first;
        state.SetIterationTime(seconds);
    }
    const double frames = double(state.iterations());
    state.counters["board_ms"] = board_spent.wall_ms / frames;
    state.counters["literal_ms"] = literal_spent.wall_ms / frames;
    state.counters["board_cpu_ms"] = board_spent.cpu_ms / frames;
    state.counters["literal_cpu_ms"] = literal_spent.cpu_ms / frames;
}

// The board's own geometry, on a painter already open as the board's is when its first paint reaches the grid.
double grid_layer_first_build_ms()
{
    VorblokBoard board(nullptr);
    QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    BoardLayers layers(VorblokBoard::draw_cell, VorblokBoard::draw_cell); // no cell is drawn here
    const QSizeF cell(
        qreal(board.width()) / VorblokBoard::BOARD_WIDTH, qreal(board.height()) / VorblokBoard::BOARD_HEIGHT);
    const auto start = std::chrono::steady_clock::now();
    layers.prepare(board.size(), image.devicePixelRatio(), cell);
    layers.draw_grid_lines(painter);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

} // namespace

BENCHMARK_CAPTURE(paint_frames, paused, Veil::Pause)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paint_frames, playing, Veil::None)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawn as in the game: the same style and palette under the board's own sheet.
    QApplication app(argc, argv);
    apply_look();

    if (argc == 2 && std::strcmp(argv[1], "--grid_layer_first_build") == 0) {
        std::printf("%.3f\n", grid_layer_first_build_ms());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
