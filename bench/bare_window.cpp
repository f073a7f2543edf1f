/*
 * Builds a fixed-size window around one label and hands it, still hidden, to the caller, who owns
 * and shows it.
 */
#include "bench/bare_window.h"

#include <QLabel>

namespace {

const char *const BARE_TITLE = "Vorblok";
const char *const BARE_TEXT = "Vorblok";
constexpr int BARE_WIDTH = 780;
constexpr int BARE_HEIGHT = 740;

} // namespace

std::unique_ptr<QMainWindow> make_bare_window()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(BARE_TITLE);
    window->setFixedSize(BARE_WIDTH, BARE_HEIGHT);
    // The window takes ownership of the label and deletes it.
    window->setCentralWidget(new QLabel(BARE_TEXT));
    return window;
}
