"""The real program opens one fixed 780 x 740 window titled "Vorblok" and exits 0 when it is closed."""

import sys
import os

sys.path.insert(0, os.path.dirname(__file__))
from harness import Session  # noqa: E402


def main(program):
    with Session(program) as s:
        s.start()
        windows = s.top_windows("Vorblok")
        assert len(windows) == 1, f"expected one Vorblok window, found {len(windows)}"
        _, _, w, h = s.geometry()
        assert (w, h) == (780, 740), f"window is {w} x {h}"
        s.close()
        status, out, err = s.wait_exit()
        assert status == 0, f"exit status {status}; stderr: {err}"
        assert out == "", f"unexpected output: {out!r}"
        assert s.history_bytes() is None, "a history file was created"
    print("startup: 1 passed, 0 failed")


if __name__ == "__main__":
    main(sys.argv[1])
