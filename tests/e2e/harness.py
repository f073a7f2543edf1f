"""Drives the real vorblok program in its own Xvfb display, with a temporary HOME."""

import json
import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display, error, protocol

HISTORY_NAME = ".kestrop_vorblok_history.json"

# What X answers about a window that was destroyed or unmapped between two requests: a dialog or a box that
# closes while its attributes, name or pixels are being read.
VANISHED = (error.BadWindow, error.BadDrawable, error.BadMatch)


def poll(probe, ready, timeout=5.0, interval=0.05):
    """Calls probe() until ready(value) holds or the deadline passes, and returns the last value either way, so
    that the caller's own assertion says what is wrong. A window that vanishes during a probe counts as not ready
    until the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
            if ready(value) or time.monotonic() >= deadline:
                return value
        except VANISHED:
            if time.monotonic() >= deadline:
                raise
        time.sleep(interval)


def wait_until(condition, timeout=5.0, what="condition"):
    """Waits for condition() to hold; fails with `what` when it still does not after `timeout` seconds."""
    if not poll(condition, bool, timeout):
        raise AssertionError(f"timed out after {timeout} s waiting for {what}")


class Session:
    def __init__(self, program, width=1280, height=1024):
        self.program = program
        self.home = tempfile.mkdtemp(prefix="vorblok-e2e-")
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display_name = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display_name, HOME=self.home, QT_QPA_PLATFORM="xcb")
        self.env.pop("XAUTHORITY", None)
        self.x = display.Display(self.display_name)
        self.process = None
        self.window = None

    # -- the program -------------------------------------------------------------------------------
    def start(self):
        self.process = subprocess.Popen([self.program], env=self.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = self.wait_for_window("Vorblok")
        self.wait_painted()
        return self.window

    def wait_exit(self, timeout=10):
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, out.decode(errors="replace"), err.decode(errors="replace")

    # -- windows -----------------------------------------------------------------------------------
    def top_windows(self, title=None):
        found = []
        root = self.x.screen().root
        for child in root.query_tree().children:
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                name = child.get_wm_name()
                if name is None:
                    prop = child.get_full_property(self.x.intern_atom("_NET_WM_NAME"), 0)
                    name = prop.value.decode() if prop else None
            except VANISHED:
                continue  # closed since the tree was read: no longer one of the windows
            if title is None or name == title:
                found.append(child)
        return found

    def wait_for_window(self, title, count=1, timeout=15):
        windows = poll(lambda: self.top_windows(title), lambda found: len(found) >= count, timeout, 0.1)
        if len(windows) < count:
            raise AssertionError(f"no window titled {title!r} appeared")
        return windows[-1]

    def wait_painted(self, window=None, timeout=10):
        """Waits until the window shows more than one colour, the same in two pictures in a row: a mapped window
        is blank until its first frame, and may still be settling its layout just after it."""
        window = window or self.window
        last = [None]

        def painted():
            _, _, w, h = self.geometry(window)
            data = self.pixels(0, 0, w, h, window)
            previous, last[0] = last[0], data
            # Non-overlapping matches of one pixel cover the whole picture only when every pixel is that one.
            return data == previous and data.count(data[:4]) * 4 != len(data)

        wait_until(painted, timeout, f"window {window.id:#x} to be painted")

    def geometry(self, window=None):
        window = window or self.window
        geo = window.get_geometry()
        pos = window.translate_coords(self.x.screen().root, 0, 0)
        return -pos.x, -pos.y, geo.width, geo.height

    def close(self, window=None):
        """Sends the window manager's close request, as a title bar's close control does."""
        window = window or self.window
        wm_protocols = self.x.intern_atom("WM_PROTOCOLS")
        wm_delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                             data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.x.flush()

    # -- input and pixels --------------------------------------------------------------------------
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def click(self, x, y, window=None):
        """Clicks at (x, y) inside the window."""
        wx, wy, _, _ = self.geometry(window)
        self.xdotool("mousemove", "--sync", wx + x, wy + y)
        self.xdotool("click", "1")

    def key(self, *names, window=None):
        window = window or self.window
        self.xdotool("windowfocus", "--sync", window.id)
        for name in names:
            self.xdotool("key", "--window", window.id, name)

    def focus(self, window=None):
        window = window or self.window
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()

    def pixels(self, x, y, w, h, window=None):
        """Raw BGRX bytes of a region of the window."""
        window = window or self.window
        image = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return bytes(image.data)

    # -- the history file --------------------------------------------------------------------------
    @property
    def history_path(self):
        return os.path.join(self.home, HISTORY_NAME)

    def history_bytes(self):
        try:
            with open(self.history_path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        try:
            self.x.close()
        except Exception:
            pass
        self.xvfb.terminate()
        self.xvfb.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def write_history(session, scores):
    """Stores one finished game for each score in the session's history file, newest first; call it before
    start(), since the program reads the file once when its window is built."""
    records = [{"timestamp": "2026-01-02 03:04:05", "score": score, "level": 3, "lines": 12, "duration": 200.0}
               for score in scores]
    with open(session.history_path, "w", encoding="utf-8") as f:
        json.dump(records, f, indent=2)
