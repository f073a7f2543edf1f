"""Clicking "▶ NEW GAME" in the real window starts a game that can be seen falling: two pictures of the board taken
a gravity step apart (1000 ms at level 1) differ, and both differ from the empty board before the game."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, poll  # noqa: E402
from test_hard_drop_game import WINDOW_HEIGHT, WINDOW_WIDTH, find_new_game_button  # noqa: E402

BOARD_WIDTH, BOARD_HEIGHT = 320, 640
BOARD_BORDER = (0x2E, 0x38, 0x4D)  # the board's frame; no other widget has it
GRAVITY_STEP = 1.0


def colour(data, width, x, y):
    b, g, r = data[4 * (y * width + x):4 * (y * width + x) + 3]
    return r, g, b


def find_board(s):
    """The board's top-left corner in the window, found by its border: the leftmost border pixel of any row, then
    the first one down a column through the middle of the first cells (grid lines cross the border elsewhere)."""
    data = s.pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT)

    def is_border(x, y):
        return colour(data, WINDOW_WIDTH, x, y) == BOARD_BORDER

    left = min(x for y in range(WINDOW_HEIGHT) for x in range(WINDOW_WIDTH // 2) if is_border(x, y))
    top = next(y for y in range(WINDOW_HEIGHT) if is_border(left + 16, y))
    return left, top


def main(program):
    with Session(program) as s:
        s.start()
        s.xdotool("mousemove", "--sync", 1279, 1023)  # off the window: the button shows its resting colour
        x, y = find_new_game_button(s)  # waits for that colour
        left, top = find_board(s)
        board = lambda: s.pixels(left, top, BOARD_WIDTH, BOARD_HEIGHT)  # noqa: E731
        empty = board()

        s.click(x, y)
        s.xdotool("mousemove", "--sync", 1279, 1023)
        first = poll(board, lambda picture: picture != empty)
        # Nothing but gravity moves the piece; three steps' time is ample on a busy machine.
        second = poll(board, lambda picture: picture != first, timeout=3 * GRAVITY_STEP)

        assert first != empty, "no piece appeared on the board after NEW GAME"
        assert second != first, "the board did not change over a gravity step"
        assert second != empty, "the piece left the board"
    print("board falls: 1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
