"""Figures of the whole game against the bare window, each measured side by side in one run.

    measure_system.py BUILD_DIR [startup] [memory] [idle] [history]

With no figure named, all four are measured. Each prints one line with both values, their ratio, the goal
and whether it is met; the last line sums up. Exits 1 when a goal is not met.

- startup: process start to the first painted frame, offscreen, of vorblok_startup_probe as the game and as the
  bare window, alternated, median of many runs.
- memory: peak resident memory (VmHWM) of the real vorblok and of vorblok_bare under Xvfb, read once the
  window is mapped and its first frame is on the screen.
- idle: CPU time of the real vorblok under Xvfb, 10 s before the first game and 10 s paused with no particles,
  against vorblok_bare left as long at the same time; beside them vorblok_bare with an empty 16 ms timer, which
  shows what the game's always-running effects timer costs. CPU time is every thread's run time from
  /proc/<pid>/task/*/schedstat in nanoseconds: the utime + stime of /proc/<pid>/stat count 10 ms clock ticks,
  too coarse for an idle program.
- history: save_history of 100 records and load_history of 150 (bench_history, Google Benchmark), against 1 ms;
  load_history of a 50 MB history against nlohmann-json's plain parse of the same bytes, in the same run with the
  repetitions interleaved, against 1.5 times the parse.
"""

import glob
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Session  # noqa: E402

STARTUP_RUNS = 25
STARTUP_WARMUP = 3
MEMORY_RUNS = 3
IDLE_SECONDS = 10.0
SETTLE_SECONDS = 1.0
EFFECTS_TICK_MS = 16

WINDOW_BACKGROUND = (8, 9, 13)      # the dark palette's window colour, shared by the game and the bare window
NEW_GAME_BLUE = (33, 100, 243)      # the "NEW GAME" button's background
BOARD_BACKGROUND = (12, 14, 20)

results = []


def find_program(build_dir, name):
    for path in sorted(glob.glob(os.path.join(build_dir, "**", name), recursive=True)):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    raise SystemExit(f"{name} not found under {build_dir}; build with -DVORBLOK_BENCH=ON")


def report(name, game, bare, unit, goal, ratio=None, what=("game", "bare window")):
    if ratio is None:
        ratio = game / bare if bare > 0 else float("inf")
    met = ratio <= goal
    results.append((name, ratio, goal, met))
    print(f"{name}: {what[0]} {game:.3f} {unit}, {what[1]} {bare:.3f} {unit}, ratio {ratio:.2f} "
          f"(goal <= {goal:g}): {'met' if met else 'NOT met'}", flush=True)


# -- start-up ------------------------------------------------------------------------------------------------

def startup_once(probe, mode, env):
    began = time.perf_counter()
    process = subprocess.Popen([probe, mode], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = process.stdout.readline()
    elapsed = time.perf_counter() - began
    process.wait()
    if not line.startswith(b"first-frame-us"):
        raise SystemExit(f"the start-up probe ({mode}) painted no frame")
    return elapsed * 1000.0


def measure_startup(build_dir):
    probe = find_program(build_dir, "vorblok_startup_probe")
    with tempfile.TemporaryDirectory(prefix="vorblok-bench-") as home:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_RUNTIME_DIR=home)
        times = {"game": [], "bare": []}
        for run in range(STARTUP_WARMUP + STARTUP_RUNS):
            # Alternating keeps slow drifts of the machine out of the ratio.
            for mode in (("bare", "game") if run % 2 else ("game", "bare")):
                elapsed = startup_once(probe, mode, env)
                if run >= STARTUP_WARMUP:
                    times[mode].append(elapsed)
    report("start-up to first frame (offscreen)", statistics.median(times["game"]),
           statistics.median(times["bare"]), "ms", 1.25)


# -- programs under Xvfb -------------------------------------------------------------------------------------

def pixel(session, x, y):
    b, g, r, _ = session.pixels(x, y, 1, 1)[:4]
    return r, g, b


def close_to(colour, wanted, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def start_painted(session, args=(), timeout=15):
    """Starts the session's program and returns once its window is mapped and its first frame is on screen."""
    session.process = subprocess.Popen([session.program, *args], env=session.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.window = session.wait_for_window("Vorblok", timeout=timeout)
    deadline = time.time() + timeout
    while time.time() < deadline:
        # An unpainted window is black; the first frame fills it with the palette's window colour.
        if close_to(pixel(session, 2, 2), WINDOW_BACKGROUND, 0) and close_to(pixel(session, 777, 737),
                                                                             WINDOW_BACKGROUND, 0):
            return
        time.sleep(0.005)
    raise AssertionError(f"{session.program} painted no first frame")


def proc_status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise KeyError(key)


def cpu_ns(pid):
    """CPU time of every thread of the process, in nanoseconds."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total


def measure_memory(build_dir):
    programs = {"game": find_program(build_dir, "vorblok"), "bare": find_program(build_dir, "vorblok_bare")}
    peaks = {"game": [], "bare": []}
    for _ in range(MEMORY_RUNS):
        for mode, program in programs.items():
            with Session(program) as session:
                start_painted(session)
                peaks[mode].append(proc_status(session.process.pid, "VmHWM") / 1024.0)
    report("peak resident memory after the first frame (Xvfb)", statistics.median(peaks["game"]),
           statistics.median(peaks["bare"]), "MiB", 1.25)


def find_new_game_button(session):
    """Centre of the "NEW GAME" button, found by its colour in the right-hand column of the window."""
    _, _, width, height = session.geometry()
    left = width // 2
    data = session.pixels(left, 0, width - left, height)
    rows = []
    for y in range(height):
        row = data[y * (width - left) * 4:(y + 1) * (width - left) * 4]
        xs = [x for x in range(0, width - left, 2) if close_to((row[4 * x + 2], row[4 * x + 1], row[4 * x]),
                                                              NEW_GAME_BLUE)]
        if len(xs) > 40:
            rows.append((y, xs[0], xs[-1]))
    if not rows:
        raise AssertionError("the NEW GAME button was not found")
    top, bottom = rows[0][0], rows[-1][0]
    x0 = min(r[1] for r in rows)
    x1 = max(r[2] for r in rows)
    return left + (x0 + x1) // 2, (top + bottom) // 2


def board_pixel(session):
    """A pixel near the bottom of the well, where no piece stands right after the first spawn."""
    _, _, width, _ = session.geometry()
    return pixel(session, width // 2 + 10, 600)  # clear of the grid lines


def wait_until(condition, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return False


def measure_idle(build_dir):
    game = Session(find_program(build_dir, "vorblok"))
    bare = Session(find_program(build_dir, "vorblok_bare"))
    ticking = Session(find_program(build_dir, "vorblok_bare"))
    programs = (game, bare, ticking)
    spans = []  # CPU ns of each program over each idle span, all three over the same time

    def idle_span():
        before = [cpu_ns(p.process.pid) for p in programs]
        time.sleep(IDLE_SECONDS)
        spans.append([cpu_ns(p.process.pid) - b for p, b in zip(programs, before)])

    try:
        start_painted(game)
        start_painted(bare)
        # The bare window with an empty timer as often as the game's effects timer: the cost of those wake-ups.
        start_painted(ticking, ("--tick", str(EFFECTS_TICK_MS)))
        time.sleep(SETTLE_SECONDS)
        idle_span()
        game.click(*find_new_game_button(game))
        time.sleep(0.3)
        game.xdotool("windowfocus", "--sync", game.window.id)
        game.xdotool("key", "p")
        # The pause veil darkens the well to about a third of its colour.
        if not wait_until(lambda: max(board_pixel(game)) <= 9):
            raise AssertionError(f"the game did not pause; the well shows {board_pixel(game)}")
        time.sleep(SETTLE_SECONDS)
        idle_span()
    finally:
        for p in programs:
            p.stop()
    (g_idle, b_idle, t_idle), (g_paused, b_paused, t_paused) = spans
    game_ms = (g_idle + g_paused) / 1e6
    bare_ms = (b_idle + b_paused) / 1e6
    ticking_ms = (t_idle + t_paused) / 1e6
    print(f"  idle CPU detail: game {g_idle / 1e6:.1f} ms before the first game + {g_paused / 1e6:.1f} ms paused; "
          f"bare window {b_idle / 1e6:.1f} + {b_paused / 1e6:.1f} ms; bare window with an empty "
          f"{EFFECTS_TICK_MS} ms timer (the game's effects timer runs in every state) {ticking_ms:.1f} ms, "
          f"so the game costs {game_ms / ticking_ms:.2f}x that" if ticking_ms > 0 else "", flush=True)
    report(f"idle CPU over {2 * IDLE_SECONDS:g} s (Xvfb)", game_ms, bare_ms, "ms", 1.5)


# -- the history store ---------------------------------------------------------------------------------------

def measure_history(build_dir):
    bench = find_program(build_dir, "bench_history")
    out = subprocess.run([bench, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true", "--benchmark_enable_random_interleaving=true"],
                         check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    medians = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[entry["time_unit"]]
            medians[entry["run_name"]] = entry["real_time"] * scale
    for name, label in (("save_history_of_100", "save_history of 100 records"),
                        ("load_history_of_150", "load_history of 150 records")):
        ms = medians[name]
        report(label, ms, 1.0, "ms", 1.0, what=("took", "goal"))
    report("load_history of a 50 MB history against a plain parse of it", medians["load_history_of_50_mb"],
           medians["plain_parse_of_50_mb"], "ms", 1.5, what=("load_history", "plain parse"))


FIGURES = {"startup": measure_startup, "memory": measure_memory, "idle": measure_idle, "history": measure_history}


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    build_dir = argv[1]
    for name in argv[2:] or list(FIGURES):
        FIGURES[name](build_dir)
    missed = [r for r in results if not r[3]]
    if missed:
        print("goals not met: " + "; ".join(f"{name} at {ratio:.2f} against {goal:g} "
                                           f"({(ratio / goal - 1) * 100:.0f}% over)"
                                           for name, ratio, goal, _ in missed))
        return 1
    print(f"all {len(results)} goals met")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
