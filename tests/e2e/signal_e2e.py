"""The game closes on SIGTERM, SIGINT and SIGHUP as when its window is closed: a match under
way is in replays/ and verifies headless, the settings files are whole, the single-instance
lock and socket are gone and the status is 0. A run killed on the title writes no replay."""

import argparse
import glob
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import DEADLINE, XSession, prepare_game_folder  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402
from checks import FAILURES, check  # noqa: E402


def settings_whole(folder):
    """Zanbit.ini has its 22 lines of numbers, ZanbitEx.ini (when written) only name=value
    lines, and no save was left half done."""
    with open(os.path.join(folder, "Zanbit.ini")) as f:
        lines = [line for line in f.read().split("\n") if line != ""]
    whole = len(lines) == 22 and all(line.strip().lstrip("-").isdigit() for line in lines)
    ext = os.path.join(folder, "ZanbitEx.ini")
    if os.path.exists(ext):
        with open(ext) as f:
            whole = whole and all("=" in line for line in f.read().split("\n") if line)
    return whole and not glob.glob(os.path.join(folder, "*.tmp"))


def run_once(session, args, folder, name, number, play):
    """Starts the game, plays a short match when asked, sends the signal and checks what the
    game left."""
    log_path = os.path.join(session.folder, "game-%s.txt" % name)
    log = open(log_path, "w")
    game = subprocess.Popen([args.game], cwd="/", env=session.env, stdout=log, stderr=log)
    try:
        window = session.find_window()
        if not check(window is not None, "%s: the window appears" % name):
            return
        session.activate(window)
        shot = os.path.join(session.folder, "shot.ppm")
        session.shoot_until(window, shot, lambda i: menu_bar_height(i) > 0)
        if play:
            began = False
            for _ in range(DEADLINE // 10):
                session.xdotool("key", "space")
                _, began = session.shoot_until(
                    window, shot, lambda i: match_shows(i, menu_bar_height(i)), 10)
                if began:
                    break
            check(began, "%s: Space starts a match" % name)
            session.xdotool("keydown", "a", "v")
            time.sleep(1.0)
            session.xdotool("keyup", "a", "v")
        os.kill(game.pid, number)
        try:
            status = game.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            status = None
        if not check(status == 0, "%s: the game ends with status 0 (%s)" % (name, status)):
            log.flush()
            with open(log_path) as f:
                print(f.read()[-3000:])
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        log.close()
    check(settings_whole(folder), "%s: the settings files are whole" % name)
    left = [f for f in os.listdir(session.runtime) if f.endswith((".lock", ".socket"))]
    check(left == [], "%s: the lock and the socket are gone (%s)" % (name, left))
    replays = sorted(glob.glob(os.path.join(folder, "replays", "*.zrp")))
    if not play:
        check(replays == [], "%s: a run that never reached a match writes no replay" % name)
        return
    if not check(len(replays) == 1, "%s: the match is in replays/ (%d)" % (name, len(replays))):
        with open(log_path) as f:
            print(f.read())
        return
    empty = os.path.join(session.folder, "empty-" + name)
    os.mkdir(empty)
    verified = subprocess.run([args.sim, "--replay", replays[0], "--verify"], cwd=empty,
                              capture_output=True, text=True, timeout=120)
    check(verified.returncode == 0,
          "%s: the replay verifies (%s)" % (name, verified.stderr.strip()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    args = parser.parse_args()

    session = XSession()
    try:
        for name, number, play in (("SIGTERM", signal.SIGTERM, True),
                                   ("SIGINT", signal.SIGINT, True),
                                   ("SIGHUP", signal.SIGHUP, True),
                                   ("SIGTERM on the title", signal.SIGTERM, False)):
            folder = prepare_game_folder(session, args.res)
            run_once(session, args, folder, name, number, play)
    finally:
        session.close()
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        sys.exit(1)


if __name__ == "__main__":
    main()
