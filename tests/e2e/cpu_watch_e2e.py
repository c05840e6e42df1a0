"""The CPU watch mode in the game's window on a private X display: chosen from the mode menu
while the title shows, it starts the match by itself, and both CPU players fly and fight with
no key pressed; the choice is kept in "ZanbitEx.ini", and the replay of the watched match
holds the CPU's keys. Each side plays its own strength: player 1 the weakest, player 2 level 4,
as the replay's facts say."""

import argparse
import glob
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, stop  # noqa: E402
import replay_file  # noqa: E402
from xsession import DEADLINE, XSession, prepare_game_folder  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402


def ship_x(image, menu_height):
    """The mean x of player 1's blue ship in the band where it flies, and its pixel count."""
    height = image.height - menu_height
    y0 = menu_height + int(height * 0.30)
    y1 = menu_height + int(height * 0.92)  # above the status line
    xs = []
    for y in range(y0, y1):
        for x in range(image.width // 2 - 4):
            r, g, b = image.pixel(x, y)
            if b > 140 and b > r + 50 and g < b:
                xs.append(x)
    return (sum(xs) // len(xs) if xs else -1), len(xs)


def cpu_levels(path):
    """The CPU strengths of player 1 and player 2 a replay's facts give (format 2, 0 for a
    person; docs/replay-format.md), or None for a replay without facts."""
    with open(path, "rb") as f:
        data = f.read()
    version, text_length = struct.unpack_from("<IH", data, 8)
    if version < 2:
        return None
    at = 14 + text_length + 2  # the facts' block, after its size
    return data[at + 9], data[at + 10]  # after the time it began and the mode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True, help="the headless driver, zanbit-sim")
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    parser.add_argument("--keep", help="copy the screenshots to this folder")
    args = parser.parse_args()

    session = XSession()
    game = None
    try:
        folder = prepare_game_folder(session, args.res)
        ext_path = os.path.join(folder, "ZanbitEx.ini")
        with open(ext_path, "w") as f:
            # Player 1 the weakest, which wanders most; player 2 another strength.
            f.write("cpuLevel1=1\ncpuLevel=4\n")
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
        # The logo or the title's scene, under the menu bar.
        title, _ = session.shoot_until(
            window, path("title"),
            lambda i: menu_bar_height(i) > 0 and i.lit_pixels(
                (0, menu_bar_height(i), i.width, i.height)) > 1000)
        menu = menu_bar_height(title)
        view = (0, menu, title.width, title.height)

        # ﾓｰﾄﾞ(&M) › CPU観戦(&W), from the keyboard, while the title shows.
        latest = []

        def match_began():
            latest[:] = [session.screenshot(window, path("watch-1"))]
            return match_shows(latest[0], menu)

        session.choose(window, game.pid, "alt+m", "w", match_began)
        first = latest[0]
        half = first.width // 2
        left = (0, menu, half - 2, first.height)
        right = (half + 2, menu, first.width, first.height)
        if not check(first.differing_pixels(title, view) > first.width * 10,
                     "the match replaced the title without Space"):
            return  # the rest would wait minutes on a match that never began
        check(first.lit_pixels(left) > 500 and first.lit_pixels(right) > 500,
              "both playfields show")

        # Nobody touches a key; the ships fly all the same. Each screenshot waits for both
        # playfields to change from the one before (a starved window shows no new frame for a
        # while).
        columns = [ship_x(first, menu)]
        previous = first
        moving = 0
        for n in range(2, 9):
            time.sleep(0.5)
            image, changed = session.shoot_until(
                window, path("watch-%d" % n),
                lambda i: (i.differing_pixels(previous, left) > 200
                           and i.differing_pixels(previous, right) > 200), 20)
            columns.append(ship_x(image, menu))
            moving += 1 if changed else 0
            previous = image
        check(moving == 7, "both playfields keep changing, screenshot after screenshot")

        # Where the CPU takes player 1's ship depends on what comes at it and when the
        # screenshots fall: they are taken until the ship has been seen whole in four of them
        # and at places more than 10 pixels apart. A ship hit or blown up shows other colours
        # for a while.
        def places():
            return [x for x, count in columns if count > 300]

        def steered():
            xs = places()
            return len(xs) >= 4 and max(xs) - min(xs) > 10

        deadline = time.time() + 2 * DEADLINE
        while not steered() and time.time() < deadline:
            time.sleep(0.3)
            columns.append(ship_x(session.screenshot(window, path("steer")), menu))
        print("     player 1's ship at (x, pixels) %s" % columns)
        check(steered(), "the CPU steers player 1's ship (seen at x %d to %d in %d screenshots)"
              % (min(places() or [0]), max(places() or [0]), len(columns)))

        with open(ext_path) as f:
            kept = f.read()
        check("mode=2\n" in kept and "cpuLevel1=1\n" in kept and "cpuLevel=4\n" in kept,
              "the watch mode and both strengths are kept in ZanbitEx.ini")

        status = session.close_game(window, game)
        check(status == 0, "closing the window ends the game with status 0")

        # What the CPU did, for certain: the replay the window wrote holds player 1's keys,
        # frame by frame, and plays to the states its ship went through.
        found = sorted(glob.glob(os.path.join(folder, "replays", "*.zrp")))
        if not check(len(found) == 1, "the watched match is in replays/ (%d files)" % len(found)):
            return
        levels = cpu_levels(found[0])
        check(levels == (1, 4), "the replay says player 1 played at strength 1, player 2 at 4 (%s)"
              % (levels,))
        keys, _ = replay_file.frame_keys(found[0])
        lefts = sum(1 for k in keys if k & replay_file.KEY_LEFT)
        rights = sum(1 for k in keys if k & replay_file.KEY_RIGHT)
        # It steers from the first frames on: the ship starts right of where the CPU keeps it
        # while nothing is in sight.
        check(lefts + rights > 0,
              "in the replay the CPU held player 1's movement keys (left in %d, right in %d of "
              "%d frames)" % (lefts, rights, len(keys)))
        empty = os.path.join(session.folder, "empty")
        os.mkdir(empty)
        run = subprocess.run([args.sim, "--replay", found[0], "--verify", "--state", "-"],
                             cwd=empty, capture_output=True, text=True, timeout=120)
        check(run.returncode == 0, "the replay verifies (%s)" % run.stderr.strip())
        runs = [way for ship, way in replay_file.steering(run.stdout.splitlines()) if ship == 0]
        check(len(runs) > 0, "in the replay player 1's ship moves under those keys (%d runs of "
              "steered moves)" % len(runs))
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in os.listdir(shots):
                os.replace(os.path.join(shots, name), os.path.join(args.keep, name))
    finally:
        stop(game)
        session.close()


if __name__ == "__main__":
    main()
    finish()
