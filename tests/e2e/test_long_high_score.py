"""A long stored high score in the real window: with a best of 1,234,567 the well keeps its place (its frame at
x 230..549, as wide and high as its 10 x 20 cells) and its last column stays in sight, so a piece moved against the
right wall shows there; and the history button shows its trophy in colour, not a box in the text's grey."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, write_history  # noqa: E402
from test_session import COLUMNS, Game, Screen, wait_until  # noqa: E402

STORED_BEST = 1234567
WELL_LEFT, WELL_TOP = 230, 50
BUTTON_WIDTH, BUTTON_HEIGHT = 190, 38
MIN_TROPHY_PIXELS = 20


def is_gold(colour):
    r, g, b = colour
    return r > 200 and 120 < g < 225 and b < 100


def main(program):
    passed = 0
    with Session(program) as s:
        write_history(s, [STORED_BEST])
        s.start()
        s.xdotool("mousemove", "--sync", 1279, 1023)  # off the window: the buttons show their resting colours
        game = Game(s)  # finds the well by its frame and checks its size
        assert (game.board_left, game.board_top) == (WELL_LEFT, WELL_TOP), \
            f"the well's frame starts at {(game.board_left, game.board_top)}"
        passed += 1

        s.click(*game.new_game)
        for _ in range(COLUMNS):
            game.key("Right")
        last = COLUMNS - 1
        wait_until(lambda: any(c == last for c, _ in game.falling()[0]), what="the piece in the well's last column")
        passed += 1

        x, y = game.history
        screen = Screen(s)
        gold = sum(is_gold(screen.at(x + dx, y + dy))
                   for dx in range(-BUTTON_WIDTH // 2, BUTTON_WIDTH // 2)
                   for dy in range(-BUTTON_HEIGHT // 2, BUTTON_HEIGHT // 2))
        assert gold >= MIN_TROPHY_PIXELS, f"no trophy on the history button ({gold} gold pixels)"
        passed += 1

        s.close()
        status, _, err = s.wait_exit()
        assert status == 0, f"exit status {status}; stderr: {err}"
    print(f"long high score: {passed} passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
