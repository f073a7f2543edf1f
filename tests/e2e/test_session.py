"""A whole session in the real window, with X events only, the history file checked after every step.

Start, abandon a game through "NEW GAME", every mapped key, pause and resume, hold and swap, a game over that
is recorded, the history dialog opened with its button, "Clear History" answered No and then Yes, the dialog
closed with Escape, the window closed. Buttons and the well are found on the screen by their colours.
"""

import colorsys
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session, poll, wait_until  # noqa: E402

WINDOW_BACKGROUND = (8, 9, 13)
NEW_GAME_BLUE = (33, 100, 243)
HISTORY_BUTTON = (35, 41, 54)
BOARD_BORDER = (46, 56, 77)
CLEAR_RED = (229, 57, 53)
PIECE_COLOURS = {
    "I": (0, 240, 240), "O": (240, 240, 0), "T": (160, 0, 240), "S": (0, 240, 0),
    "Z": (240, 0, 0), "J": (33, 100, 243), "L": (255, 140, 0),
}
CELL = 32
COLUMNS, ROWS = 10, 20

passed = 0


def step(name):
    global passed
    passed += 1
    print(f"  ok {passed}: {name}", flush=True)


def close_to(colour, wanted, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


class Screen:
    """One picture of a window, read pixel by pixel."""

    def __init__(self, session, window=None):
        _, _, self.width, self.height = session.geometry(window)
        self.data = session.pixels(0, 0, self.width, self.height, window)

    def at(self, x, y):
        i = 4 * (y * self.width + x)
        b, g, r = self.data[i:i + 3]
        return r, g, b

    def box_of(self, colour, x0=0, y0=0, x1=None, y1=None, tolerance=8, step_px=2):
        """Bounding box (left, top, right, bottom) of the pixels of one colour in a region, or None."""
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        xs, ys = [], []
        for y in range(y0, y1, step_px):
            for x in range(x0, x1, step_px):
                if close_to(self.at(x, y), colour, tolerance):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs), max(ys)


def centre(box):
    left, top, right, bottom = box
    return (left + right) // 2, (top + bottom) // 2


def hue(colour):
    return colorsys.rgb_to_hsv(*(c / 255.0 for c in colour))[0] * 360.0


PIECE_HUES = {t: hue(c) for t, c in PIECE_COLOURS.items()}


def piece_type_of(colour):
    """The piece of the nearest hue, for a block's colour; None for an empty or ghost cell, or grey text.

    Hue, because the blocks' gradients and highlights lighten and darken the colour but keep its hue."""
    if max(colour) < 120 or max(colour) - min(colour) < 90:
        return None
    h = hue(colour)
    return min(PIECE_COLOURS, key=lambda t: min(abs(h - PIECE_HUES[t]), 360.0 - abs(h - PIECE_HUES[t])))


class Game:
    def __init__(self, session):
        self.s = session
        screen = Screen(session)
        assert close_to(screen.at(2, 2), WINDOW_BACKGROUND, 0), f"window background is {screen.at(2, 2)}"
        half = screen.width // 2
        new_game = screen.box_of(NEW_GAME_BLUE, x0=half)
        assert new_game, "no NEW GAME button in the right column"
        self.new_game = centre(new_game)
        # The history button stands 15 px below "NEW GAME" and is as high (38 px).
        x, _ = self.new_game
        self.history = (x, new_game[3] + 1 + 15 + 19)
        assert close_to(screen.at(*self.history), HISTORY_BUTTON, 4), \
            f"no SCORE HISTORY button at {self.history}: {screen.at(*self.history)}"
        # Between the side columns (190 px each inside a 20 px margin): the buttons' rounded corners blend to
        # nearly the frame's colour.
        board = screen.box_of(BOARD_BORDER, x0=210, x1=screen.width - 210, step_px=1)
        assert board, "no well in the centre column"
        self.board_left, self.board_top = board[0], board[1]
        self.locked = set()
        width, height = board[2] - board[0] + 1, board[3] - board[1] + 1
        assert (width, height) == (COLUMNS * CELL, ROWS * CELL), f"the well is {width} x {height}"

    def cells(self):
        """{(column, row): piece type} of every bright cell of the well."""
        screen = Screen(self.s)
        found = {}
        for r in range(ROWS):
            for c in range(COLUMNS):
                t = piece_type_of(screen.at(self.board_left + c * CELL + 16, self.board_top + r * CELL + 16))
                if t:
                    found[(c, r)] = t
        return found, screen

    def unlocked(self):
        """{(column, row): piece type} of the bright cells that are not locked."""
        found, _ = self.cells()
        return {pos: t for pos, t in found.items() if pos not in self.locked}

    def falling(self):
        """Cells and type of the falling piece: the blocks that are not locked."""
        found, _ = self.cells()
        cells = {pos for pos in found if pos not in self.locked}
        types = {found[pos] for pos in cells}
        assert len(cells) == 4 and len(types) == 1, f"no single falling piece: {sorted(found.items())}"
        return cells, types.pop()

    def hard_drop(self):
        """Space; returns the cells where the piece came to rest and the new piece at the top."""
        before, kind = self.falling()
        self.key("space")
        # The piece at rest and the next one at the top: eight blocks that are not locked.
        poll(self.unlocked, lambda cells: len(cells) == 8)
        found, _ = self.cells()
        entered = {pos for pos in found if pos not in self.locked and pos[1] <= 3}
        landed = {pos for pos in found if pos not in self.locked and pos not in entered}
        assert len(landed) == 4 and {found[p] for p in landed} == {kind} and shape(landed) == shape(before), \
            f"Space did not drop the {kind} straight down: {sorted(before)} -> {sorted(found.items())}"
        self.locked |= landed
        return landed

    def held(self):
        """The piece types seen in the hold preview, at the top of the left column."""
        screen = Screen(self.s)
        seen = {}
        for y in range(0, self.board_top + 120, 2):
            for x in range(0, self.board_left - 10, 2):
                t = piece_type_of(screen.at(x, y))
                if t:
                    seen[t] = seen.get(t, 0) + 1
        return {t for t, n in seen.items() if n > 20}

    def well_colour(self):
        """The colour of an empty stretch of the well's bottom row, clear of the grid lines."""
        return Screen(self.s).at(self.board_left + 8, self.board_top + ROWS * CELL - 8)

    def key(self, name):
        self.s.xdotool("windowfocus", "--sync", self.s.window.id)
        self.s.xdotool("key", name)

    def falling_once(self, ready, timeout=5.0):
        """The falling piece's cells and type once ready(cells, type) holds, or as they are at the deadline."""
        def probe():
            cells = self.unlocked()
            types = set(cells.values())
            return set(cells), types.pop() if len(types) == 1 else None

        poll(probe, lambda found: len(found[0]) == 4 and found[1] is not None and ready(*found), timeout)
        return self.falling()

    def settle(self, seconds=0.15):
        """Time for a key to be handled where the test checks that it changed nothing: no event tells of that."""
        time.sleep(seconds)


def shape(cells):
    left = min(c for c, _ in cells)
    top = min(r for _, r in cells)
    return {(c - left, r - top) for c, r in cells}


def turned_clockwise(cells):
    """The shape of the cells after a quarter turn clockwise (y grows downward)."""
    return shape({(-r, c) for c, r in cells})


def history(s):
    raw = s.history_bytes()
    return raw, (json.loads(raw) if raw is not None else None)


def start_fresh_game(game):
    """Presses NEW GAME until the first piece is not the O (whose turn would be hard to see) and returns it."""
    for _ in range(20):
        game.s.click(*game.new_game)
        game.locked = set()
        # A piece at the top may still be the abandoned game's O; that only means one more round.
        cells, kind = game.falling_once(lambda cells, _: all(r <= 2 for _, r in cells))
        assert all(r <= 2 for _, r in cells), f"the new piece is not at the top: {sorted(cells)}"
        if kind != "O":
            return cells, kind
        # Abandoning a game through NEW GAME records nothing.
        assert game.s.history_bytes() is None, "an abandoned game was recorded"
    raise AssertionError("twenty games in a row began with the O piece")


def moved(before, after, dx):
    """True when the piece moved dx columns; gravity may have taken it one row down meanwhile."""
    return any(after == {(c + dx, r + dy) for c, r in before} for dy in (0, 1))


def play_every_key(game):
    s = game.s
    cells, kind = start_fresh_game(game)
    assert s.history_bytes() is None
    step(f"NEW GAME starts a game, its first piece ({kind}) at the top; no history file yet")

    for name in ("Left", "a"):
        before, _ = game.falling()
        game.key(name)
        after, _ = game.falling_once(lambda cells, _: moved(before, cells, -1))
        assert moved(before, after, -1), f"{name} did not move the piece left: {sorted(before)} -> {sorted(after)}"
    for name in ("Right", "d"):
        before, _ = game.falling()
        game.key(name)
        after, _ = game.falling_once(lambda cells, _: moved(before, cells, 1))
        assert moved(before, after, 1), f"{name} did not move the piece right: {sorted(before)} -> {sorted(after)}"
    assert s.history_bytes() is None
    step("Left, A, Right and D shift the piece one column")

    for name in ("Up", "w", "x"):
        before, _ = game.falling()
        game.key(name)
        after, _ = game.falling_once(lambda cells, _: shape(cells) == turned_clockwise(before))
        assert shape(after) == turned_clockwise(before), \
            f"{name} did not turn the {kind} clockwise: {sorted(before)} -> {sorted(after)}"
    assert s.history_bytes() is None
    step("Up, W and X turn the piece clockwise")

    for name in ("Down", "s"):
        before, _ = game.falling()
        top = min(r for _, r in before)
        for _ in range(3):
            game.key(name)
        after, _ = game.falling_once(lambda cells, _: min(r for _, r in cells) >= top + 3)
        # Gravity adds at most one row in this time; three rows need the soft drop.
        assert shape(after) == shape(before) and min(r for _, r in after) >= top + 3, \
            f"{name} did not soft-drop the piece: {sorted(before)} -> {sorted(after)}"
    assert s.history_bytes() is None
    step("Down and S soft-drop the piece a row at a time")

    _, kind = game.falling()
    landed = game.hard_drop()
    assert max(r for _, r in landed) == ROWS - 1, f"the {kind} did not land on the floor: {sorted(landed)}"
    new_cells, new_kind = game.falling()
    assert all(r <= 2 for _, r in new_cells), "no new piece at the top after the hard drop"
    assert s.history_bytes() is None
    step(f"Space hard-drops the {kind} to the floor and the next piece ({new_kind}) enters")

    assert game.held() == set(), "the hold preview shows a piece before any hold"
    game.key("c")
    poll(game.held, lambda held: held == {new_kind})
    _, after_hold = game.falling_once(lambda cells, _: all(r <= 2 for _, r in cells))
    assert game.held() == {new_kind}, f"the hold preview shows {game.held()}, not the {new_kind}"
    game.key("Shift_L")  # refused: the piece came in through a hold
    game.settle()
    _, still = game.falling()
    assert still == after_hold, "a piece that came in through a hold was held again"
    game.hard_drop()
    _, third = game.falling()
    game.key("Shift_L")
    poll(game.held, lambda held: held == {third})
    swapped_cells, swapped = game.falling_once(lambda _, kind: kind == new_kind)
    assert swapped == new_kind and all(r <= 2 for _, r in swapped_cells), \
        f"Shift did not bring the held {new_kind} back at the top (got {swapped})"
    assert game.held() == {third}, f"the hold preview shows {game.held()} after the swap, not the {third}"
    assert s.history_bytes() is None
    step(f"C holds the {new_kind}, Shift is refused for the piece that came in, then swaps it back")

    well = game.well_colour()
    game.key("p")
    wait_until(lambda: max(game.well_colour()) < max(well) - 4, what="the pause veil")
    paused_cells, _ = game.cells()
    time.sleep(1.3)  # longer than a gravity step: nothing moves under the veil
    game.key("Left")
    game.settle()
    assert game.cells()[0] == paused_cells, "the game moved while paused"
    game.key("p")
    wait_until(lambda: close_to(game.well_colour(), well, 2), what="the veil to lift")
    assert s.history_bytes() is None
    step("P pauses (nothing moves, keys do nothing) and P resumes")


def play_to_game_over(game):
    s = game.s
    for _ in range(60):
        game.key("space")
        time.sleep(0.08)
        if s.history_bytes() is not None:
            break
    raw, records = history(s)
    assert records is not None, "hard drops to the top did not end the game"
    assert len(records) == 1, f"one game over left {len(records)} records"
    record = records[0]
    assert list(record) == ["timestamp", "score", "level", "lines", "duration"], f"record keys {list(record)}"
    assert record["score"] > 0 and record["level"] == 1 and isinstance(record["duration"], float), record
    lines = raw.decode().split("\n")
    assert len(lines) == 9 and lines[0] == "[" and lines[-1] == "]" and not raw.endswith(b"\n"), raw
    veil = poll(game.well_colour, lambda colour: colour[0] > colour[2])
    assert veil[0] > veil[2], f"no game-over veil over the well: {veil}"
    game.key("p")
    game.key("space")
    game.settle(0.3)
    assert s.history_bytes() == raw, "keys after game over changed the history"
    step(f"hard drops end the game; it is recorded: score {record['score']}, {record['duration']} s")
    return raw


def open_confirmation(s, dialog, clear):
    """Clicks Clear History until the confirmation box is up. On a busy machine a click just after the dialog
    came up can be lost; once the box is open it blocks the dialog, so a repeated click cannot ask twice."""
    for attempt in range(3):
        if attempt:
            print("  note: no confirmation box after the click on Clear History; clicking again", flush=True)
        s.click(*clear, window=dialog)
        boxes = poll(lambda: s.top_windows("Confirm Clear"), bool, timeout=5)
        if boxes:
            return boxes[-1]
    raise AssertionError("Clear History opened no confirmation box")


def clear_history_in_dialog(game, recorded):
    s = game.s
    s.click(*game.history)
    dialog = s.wait_for_window("Vorblok", count=2)
    assert dialog.id != s.window.id
    _, _, w, h = s.geometry(dialog)
    assert (w, h) == (550, 420), f"the history dialog is {w} x {h}"
    s.wait_painted(dialog)
    clear_box = Screen(s, dialog).box_of(CLEAR_RED)
    assert s.history_bytes() == recorded
    step("SCORE HISTORY opens the 550 x 420 history dialog; the file is unchanged")

    assert clear_box, "no Clear History button in the dialog"
    clear = centre(clear_box)

    for answer, expected in (("n", recorded), ("y", b"[]")):
        box = open_confirmation(s, dialog, clear)
        s.wait_painted(box)
        s.xdotool("windowfocus", "--sync", box.id)
        s.xdotool("key", answer)
        wait_until(lambda: not s.top_windows("Confirm Clear"), what="the confirmation box to close")
        if expected == recorded:
            game.settle(0.2)  # a refused clear writes nothing, so there is nothing to wait for
        poll(s.history_bytes, lambda content: content == expected)
        assert s.history_bytes() == expected, f"after answering {answer!r} the file holds {s.history_bytes()!r}"
        assert len(s.top_windows("Vorblok")) == 2, "the dialog closed with the confirmation box"
    step("Clear History answered No keeps the record; answered Yes leaves \"[]\"; the dialog stays open")

    s.xdotool("windowfocus", "--sync", dialog.id)
    s.xdotool("key", "Escape")
    wait_until(lambda: len(s.top_windows("Vorblok")) == 1, what="the dialog to close")
    assert s.history_bytes() == b"[]"
    step("Escape closes the dialog; the file still holds \"[]\"")


def main(program):
    with Session(program) as s:
        s.start()
        assert s.history_bytes() is None, "a history file exists before any game"
        game = Game(s)
        step("the window opens; NEW GAME, SCORE HISTORY and the well are found on the screen")
        play_every_key(game)
        recorded = play_to_game_over(game)
        clear_history_in_dialog(game, recorded)
        s.close()
        status, out, err = s.wait_exit()
        assert status == 0, f"exit status {status}; stderr: {err}"
        assert out == "", f"unexpected output: {out!r}"
        assert s.history_bytes() == b"[]"
        step("closing the window ends the program with status 0; the file still holds \"[]\"")
    print(f"session: {passed} passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
