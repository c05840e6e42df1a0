"""Replays in the game's window on a private X display: a match played in the window is in
replays/ once the window closes, and the headless driver verifies it; then the window plays it
back from "ﾓｰﾄﾞ(&M)" › "ﾘﾌﾟﾚｲ再生(&R)..." (the browser lists it first; Enter plays it) fast,
with F held, with every stored state hash matching, says "Zanbit - ﾘﾌﾟﾚｲ" meanwhile and returns
to the title."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import FAILURES, check, stop  # noqa: E402
from xsession import DEADLINE, XSession, prepare_game_folder, wait_for  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    args = parser.parse_args()

    session = XSession()
    game = None
    try:
        folder = prepare_game_folder(session, args.res)
        log_path = os.path.join(session.folder, "game-stderr.txt")

        # A match of a few seconds, with both players' keys.
        log = open(log_path, "w")
        game = subprocess.Popen([args.game], cwd="/", env=session.env, stdout=log, stderr=log)
        window = session.find_window()
        if not check(window is not None, "the window \"Zanbit\" appears"):
            return
        session.activate(window)
        shot = os.path.join(session.folder, "shot.ppm")
        # Space starts the match once the window shows; in a match it only applies the level
        # again, so it is pressed again when the match has not shown for ten seconds.
        session.shoot_until(window, shot, lambda i: menu_bar_height(i) > 0)
        for _ in range(DEADLINE // 10):
            session.xdotool("key", "space")
            _, began = session.shoot_until(
                window, shot, lambda i: match_shows(i, menu_bar_height(i)), 10)
            if began:
                break
        check(began, "Space starts a match")
        for keys, seconds in ((["a", "v"], 0.8), (["d", "b", "Up"], 1.2), (["w", "Left"], 0.6)):
            for key in keys:
                session.xdotool("keydown", key)
            time.sleep(seconds)
            for key in keys:
                session.xdotool("keyup", key)
        status = session.close_game(window, game)
        log.close()
        check(status == 0, "closing the window ends the game with status 0")
        replays = sorted(glob.glob(os.path.join(folder, "replays", "*.zrp")))
        if not check(len(replays) == 1, "the match is in replays/ (%d files)" % len(replays)):
            with open(log_path) as f:
                print(f.read())
            return
        name = os.path.basename(replays[0])
        check(len(name) == 19 and name[8] == "-" and name[:8].isdigit() and name[9:15].isdigit(),
              "its name is YYYYMMDD-HHMMSS.zrp (%s)" % name)
        empty = os.path.join(session.folder, "empty")
        os.mkdir(empty)
        verified = subprocess.run([args.sim, "--replay", replays[0], "--verify"], cwd=empty,
                                  capture_output=True, text=True, timeout=120)
        check(verified.returncode == 0,
              "the headless driver verifies the window's replay (%s)" % verified.stderr.strip())

        # Played back in the window: the browser shows the newest replay chosen, and Enter
        # plays it; pressed again while the browser stays open.
        log = open(log_path, "w")
        game = subprocess.Popen([args.game], cwd="/", env=session.env, stdout=log, stderr=log)
        window = session.find_window()
        if not check(window is not None, "the window comes back"):
            return

        def dialogs():
            return session.xdotool("search", "--onlyvisible", "--name", "ﾘﾌﾟﾚｲ再生").split()

        check(session.choose(window, game.pid, "alt+m", "r", lambda: dialogs() != []),
              "the replay browser opens")
        playing = False
        for _ in range(DEADLINE // 10):
            if not dialogs():
                break
            session.activate(dialogs()[0])
            session.xdotool("key", "Return")
            playing = wait_for(lambda: session.window_name(window) == "Zanbit - ﾘﾌﾟﾚｲ", 10)
            if playing:
                break
        if not playing:
            playing = wait_for(lambda: session.window_name(window) == "Zanbit - ﾘﾌﾟﾚｲ", 10)
        check(playing, "the title says Zanbit - ﾘﾌﾟﾚｲ during the playback")
        session.activate(window)
        session.xdotool("keydown", "f")

        def played():
            with open(log_path) as f:
                text = f.read()
            return "every state hash matched" in text or "desync" in text
        done = wait_for(played, 2 * DEADLINE)
        session.xdotool("keyup", "f")
        with open(log_path) as f:
            said = f.read()
        check(done and "every state hash matched" in said,
              "the window's playback matches every stored state hash")
        check(wait_for(lambda: session.window_name(window) == "Zanbit"),
              "the playback ends on the title")
        status = session.close_game(window, game)
        log.close()
        check(status == 0, "the second run ends with status 0")
        check(len(glob.glob(os.path.join(folder, "replays", "*.zrp"))) == 1,
              "the playback is not recorded as a match")

        # `zanbit FILE.zrp` (a file manager's double click) opens straight into its playback;
        # a second start with another file hands that one to the running game, which plays it.
        short = os.path.join(session.folder, "short match.zrp")
        recording = os.path.join(session.folder, "record")
        os.mkdir(recording)
        for name in ("Enemy.dat", "Zanbit.ini"):
            shutil.copy(os.path.join(args.res, name), recording)
        script = os.path.join(recording, "script.txt")
        with open(script, "w") as f:
            f.write("SPACE\n" + "30 47\n" * 150 + "32 48\n" * 150)
        subprocess.run([args.sim, "--ticks", "300", "--input", script, "--record", short],
                       cwd=recording, check=True, timeout=120)
        log = open(log_path, "w")
        game = subprocess.Popen([args.game, replays[0]], cwd="/", env=session.env, stdout=log,
                                stderr=log)
        window = session.find_window("Zanbit - ﾘﾌﾟﾚｲ")
        check(window is not None, "zanbit FILE.zrp opens in the file's playback")
        handed = subprocess.run([args.game, short], cwd=session.folder, env=session.env,
                                capture_output=True, text=True, timeout=60)
        check(handed.returncode == 0 and "it plays the replay" in handed.stderr,
              "a second start with a file hands it over and ends (%d, %s)"
              % (handed.returncode, handed.stderr.strip()))

        def played_short():
            with open(log_path) as f:
                return re.search(r"replay %s: \d+ frames played, every state hash matched"
                                 % re.escape(short), f.read()) is not None
        check(wait_for(played_short, DEADLINE), "the running game plays the file handed to it")
        if window is not None:
            status = session.close_game(window, game)
            check(status == 0, "the third run ends with status 0")
        log.close()
    finally:
        stop(game)
        session.close()
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        sys.exit(1)


if __name__ == "__main__":
    main()
