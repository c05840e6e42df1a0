"""Measures the window's tick rate and the game's CPU use on a private X display: the game at
its 960x640 size, in a match, for a given number of seconds. Not a test: it prints figures.
With --paints it also reads the time of each paint (ZANBIT_PAINT_LOG) and prints the paints a
second and the spread of the intervals between them (p99 - p1). --refresh HZ stands for the
screen's refresh rate (ZANBIT_REFRESH_RATE), as Xvfb may report none; --busy N keeps N other
processes spinning while it measures.

    python3 tests/e2e/measure_ticks.py --game build/release/zanbit --res build/release/res \
        --paints --refresh 60 --busy 14
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, prepare_game_folder  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(values, share):
    """The nearest-rank percentile of sorted values."""
    return values[min(len(values) - 1, max(0, int(round(share * len(values))) - 1))]


def print_paints(times):
    if len(times) < 3:
        print("paints: %d, too few to measure" % len(times))
        return
    intervals = sorted((b - a) / 1e6 for a, b in zip(times, times[1:]))
    span = (times[-1] - times[0]) / 1e9
    p1, p50, p99 = (percentile(intervals, s) for s in (0.01, 0.5, 0.99))
    print("%d paints in %.3f s = %.2f paints per second" % (len(times), span,
                                                            (len(times) - 1) / span))
    print("paint intervals ms: min %.2f p1 %.2f median %.2f p99 %.2f max %.2f; "
          "spread p99 - p1 %.2f ms" % (intervals[0], p1, p50, p99, intervals[-1], p99 - p1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--res", required=True)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--title", action="store_true", help="measure the title, not a match")
    parser.add_argument("--set", action="append", default=[],
                        help="LINE=VALUE for Zanbit.ini, e.g. 4=0 for no music")
    parser.add_argument("--paints", action="store_true", help="the paints' intervals too")
    parser.add_argument("--refresh", type=float, help="the screen's refresh rate, in Hz")
    parser.add_argument("--busy", type=int, default=0,
                        help="processes kept spinning while measuring")
    args = parser.parse_args()

    session = XSession()
    try:
        settings = {1: 0}  # the 960x640 window
        for item in args.set:
            line, value = item.split("=")
            settings[int(line)] = int(value)
        folder = prepare_game_folder(session, args.res, settings)
        env = dict(session.env)
        env["ZANBIT_TICK_LOG"] = "1"
        if args.paints:
            env["ZANBIT_PAINT_LOG"] = "1"
        if args.refresh:
            env["ZANBIT_REFRESH_RATE"] = str(args.refresh)
        log_path = os.path.join(session.folder, "ticks.txt")
        log = open(log_path, "w")
        game = subprocess.Popen([args.game], cwd=folder, env=env, stdout=log, stderr=log)
        window = session.find_window()
        session.activate(window)
        print("window geometry (x, y, width, height):", session.geometry(window))
        shot = os.path.join(session.folder, "shot.ppm")
        session.shoot_until(window, shot, lambda i: menu_bar_height(i) > 0)
        time.sleep(2)
        if not args.title:
            session.xdotool("key", "space")
            _, began = session.shoot_until(window, shot,
                                           lambda i: match_shows(i, menu_bar_height(i)))
            if not began:
                sys.exit("the match did not begin")
            time.sleep(2)
        spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                    for _ in range(args.busy)]
        time.sleep(1 if spinners else 0)
        with open(log_path) as f:
            lines = f.readlines()
        skip = sum(1 for line in lines if line.startswith("ticks/s "))
        paints_before = sum(1 for line in lines if line.startswith("paint "))
        wall0, cpu0 = time.time(), cpu_seconds(game.pid)
        time.sleep(args.seconds)
        wall1, cpu1 = time.time(), cpu_seconds(game.pid)
        with open(log_path) as f:
            paints = [int(line.split()[1]) for line in f if line.startswith("paint ")]
        paints = paints[paints_before:]
        for spinner in spinners:
            spinner.kill()
            spinner.wait()
        if session.close_game(window, game) is None:
            sys.exit("the game did not end")
        log.close()
        with open(log_path) as f:
            windows = [(int(line.split()[1]), int(line.split()[3])) for line in f
                       if line.startswith("ticks/s ")]
        windows = windows[skip:skip + args.seconds]
        counts = [ticks for ticks, _ in windows]
        print("ticks in each of %d windows of about a second: %s" % (len(windows), counts))
        if windows:
            ticks = sum(counts)
            ms = sum(ms for _, ms in windows)
            print("%d ticks in %.3f s = %.2f ticks per second (windows: min %d, max %d)" %
                  (ticks, ms / 1000.0, 1000.0 * ticks / ms, min(counts), max(counts)))
        if args.paints:
            print_paints(paints)
        print("CPU %.2f s over %.2f s of wall clock = %.1f %% of one core" %
              (cpu1 - cpu0, wall1 - wall0, 100.0 * (cpu1 - cpu0) / (wall1 - wall0)))
    finally:
        session.close()


if __name__ == "__main__":
    main()
