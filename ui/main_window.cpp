/*
 * Sets up the window in a fixed order: the high score is read before init_ui puts it in a label,
 * and the widgets exist before reset_game_state runs.
 */
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include "history/score_manager.h"

namespace {

const char *const WINDOW_TITLE = "Vorblok";
const char *const WINDOW_STYLE = "QMainWindow { background-color: #08090d; }";
constexpr int WINDOW_WIDTH = 780;
constexpr int WINDOW_HEIGHT = 740;
constexpr int FX_INTERVAL_MS = 16;

} // namespace

MainWindow::MainWindow()
    : QMainWindow(nullptr)
{
    const QString runtime_dir = QCoreApplication::applicationDirPath();
    const QString custom_logo = QDir::toNativeSeparators(QDir(runtime_dir).filePath("favicon.ico"));
    // The icon is optional; without the file the window keeps its default one.
    if (QFileInfo::exists(custom_logo))
        setWindowIcon(QIcon(custom_logo));

    setWindowTitle(WINDOW_TITLE);
    setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    setStyleSheet(WINDOW_STYLE);

    score_manager = std::make_unique<ScoreManager>();

    high_score = score_manager->get_high_score();
    reset_game_fields();

    // The window owns all three timers as their parent; only fx_timer is started in this
    // constructor.
    game_timer = new QTimer(this);
    connect(game_timer, &QTimer::timeout, this, &MainWindow::game_tick);
    sec_timer = new QTimer(this);
    connect(sec_timer, &QTimer::timeout, this, &MainWindow::second_tick);
    fx_timer = new QTimer(this);
    connect(fx_timer, &QTimer::timeout, this, &MainWindow::fx_tick);
    // Its first time-out comes only once the event loop runs, after the board exists.
    fx_timer->start(FX_INTERVAL_MS);

    init_ui();
    reset_game_state();
}

// Defaulted here because the unique_ptr needs the complete ScoreManager, which the header only
// declares.
MainWindow::~MainWindow() = default;
