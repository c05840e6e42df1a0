"""A match with a length in the game's window on a private X display: against the strongest
CPU, with player 1 holding up (the ship flies into what comes down), a match of first to 1
ends on its results screen, drawn over the picture (the winner and the chosen item in the
overlay's highlight), and its replay is in replays/ at once; Enter takes the first choice, a
rematch: the results go, no title shows, and a new match runs."""

import argparse
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, keep_pictures, stop  # noqa: E402
from xsession import DEADLINE, XSession, prepare_game_folder, wait_for  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402
from pause_e2e import HIGHLIGHT, count  # noqa: E402

# The easy level (line 21 of Zanbit.ini): enemies come most often, so the round is short.
EASY = {21: 1}
# Player 1 flying up against level 5 loses in some 5 s, the result pictures included.
ROUND_SECONDS = 20


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    parser.add_argument("--keep", help="copy the screenshots to this folder as PNG")
    args = parser.parse_args()

    session = XSession()
    game = None
    try:
        folder = prepare_game_folder(session, args.res, EASY)
        with open(os.path.join(folder, "ZanbitEx.ini"), "w") as f:
            f.write("mode=1\ncpuLevel=5\ncpuMatchLength=1\n")
        shots = os.path.join(session.folder, "shots")
        os.mkdir(shots)
        game = subprocess.Popen([args.game], cwd=folder, env=session.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def path(name):
            return os.path.join(shots, name + ".ppm")

        window = session.find_window()
        if not check(window is not None, "the window \"Zanbit\" appears"):
            return
        session.activate(window)
        first, _ = session.shoot_until(window, path("start"), lambda i: menu_bar_height(i) > 0)
        menu = menu_bar_height(first)

        match = None
        for _ in range(DEADLINE // 5):
            session.xdotool("key", "space")
            match, shown = session.shoot_until(window, path("match"),
                                               lambda i: match_shows(i, menu), 5)
            if shown:
                break
        if not check(match is not None and match_shows(match, menu), "Space starts the match"):
            return
        half = match.width // 2
        middle = (half // 2, menu + (match.height - menu) // 4, match.width - half // 2,
                  match.height - (match.height - menu) // 4)

        def results(image):
            return count(image, middle, HIGHLIGHT)[0] > 300

        during = count(match, middle, HIGHLIGHT)[0]
        session.xdotool("keydown", "w")
        shown_results, ended = session.shoot_until(window, path("results"), results,
                                                   ROUND_SECONDS)
        # Let go before choosing: what was held as the results opened chooses nothing.
        session.xdotool("keyup", "w")
        if not check(ended and during < 50,
                     "the match of first to 1 ends on its results screen (%d highlighted "
                     "pixels, %d during the match)" % (count(shown_results, middle,
                                                             HIGHLIGHT)[0], during)):
            return
        replays = glob.glob(os.path.join(folder, "replays", "*.zrp"))
        check(len(replays) == 1, "the finished match's replay is written at once (%d)"
              % len(replays))
        # It stands still while the players choose.
        still, _ = session.shoot_until(window, path("results-still"), results, 5)
        view = (0, menu, match.width, match.height)
        check(still.differing_pixels(shown_results, view) == 0,
              "the results stand still over the last round's picture")

        session.xdotool("key", "Return")
        _, gone = session.shoot_until(window, path("rematch"), lambda i: not results(i), 10)
        check(gone, "Enter takes the rematch: the results go")
        _, runs = session.shoot_until(
            window, path("rematch-runs"),
            lambda i: match_shows(i, menu) and i.differing_pixels(shown_results, view) > 1000, 10)
        check(runs, "a new match runs, not the title")
        check(wait_for(lambda: session.window_name(window) == "Zanbit", 5),
              "the window's title says nothing is paused")

        keep_pictures(args.keep, path, ("results", "rematch-runs"))
    finally:
        stop(game)
        session.close()


if __name__ == "__main__":
    main()
    finish()
