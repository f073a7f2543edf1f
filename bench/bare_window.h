#pragma once

#include <QMainWindow>

#include <memory>

// The yardstick for the game's start-up, memory and idle figures: a main window of the game's size and title
// holding one label with text, so it pays for the style, the palette, the window system and the font system
// like the game does, and for nothing else.
std::unique_ptr<QMainWindow> make_bare_window();
