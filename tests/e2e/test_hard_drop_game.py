"""A game played with the real keyboard: "▶ NEW GAME" is clicked, then Space hard-drops every piece into the
middle of the well until one no longer fits. The history file then holds that one game."""

import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session  # noqa: E402

WINDOW_WIDTH, WINDOW_HEIGHT = 780, 740
# The new-game button's background; nothing else on the window shows this colour before a game starts.
NEW_GAME_BLUE = (0x21, 0x64, 0xF3)
MIN_BUTTON_PIXELS = 1000


def find_new_game_button(s):
    """The centre of the button, located on a screenshot by its colour."""
    deadline = time.time() + 10
    while time.time() < deadline:
        data = s.pixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT)
        xs, ys = [], []
        for y in range(WINDOW_HEIGHT):
            row = data[y * WINDOW_WIDTH * 4:(y + 1) * WINDOW_WIDTH * 4]
            for x in range(WINDOW_WIDTH):
                b, g, r = row[4 * x], row[4 * x + 1], row[4 * x + 2]
                if (r, g, b) == NEW_GAME_BLUE:
                    xs.append(x)
                    ys.append(y)
        if len(xs) >= MIN_BUTTON_PIXELS:
            return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
        time.sleep(0.2)
    raise AssertionError("no new-game button found on the window")


def main(program):
    with Session(program) as s:
        s.start()
        # Keep the pointer off the window, so the button shows its resting colour.
        s.xdotool("mousemove", "--sync", 1279, 1023)
        x, y = find_new_game_button(s)  # waits for the resting colour
        s.click(x, y)
        s.xdotool("windowfocus", "--sync", s.window.id)

        deadline = time.time() + 30
        while s.history_bytes() is None:
            assert time.time() < deadline, "the game did not end"
            s.xdotool("key", "space")
            time.sleep(0.05)

        # Keys after the game over change nothing: still one game in the file.
        for _ in range(5):
            s.xdotool("key", "space")
        time.sleep(0.3)  # nothing to wait for: the keys must change nothing
        history = json.loads(s.history_bytes())
        assert isinstance(history, list) and len(history) == 1, f"history: {history!r}"
        record = history[0]
        assert record["score"] > 0 and record["score"] % 2 == 0, f"score {record['score']}"
        assert record["level"] == 1, f"level {record['level']}"
        assert record["lines"] == 0, f"lines {record['lines']}"

        s.close()
        status, _, err = s.wait_exit()
        assert status == 0, f"exit status {status}; stderr: {err}"
    print("hard drop game: 1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
