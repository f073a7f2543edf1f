#pragma once

#include <QPalette>

// The application's dark palette: thirteen roles, each the same in every colour group.
QPalette make_dark_palette();
