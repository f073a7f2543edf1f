#pragma once

#include <QPalette>

// The application's dark palette: thirteen roles, each the same in every colour group.
QPalette make_dark_palette();

// The game's look: the "Fusion" style, then the dark palette. Called once the application object exists, so a
// style named on the command line does not win; the bench programs start the same way.
void apply_look();
