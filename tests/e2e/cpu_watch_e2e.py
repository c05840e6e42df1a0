"""The CPU watch mode in the game's window on a private X display: chosen from the mode menu
while the title shows, it starts the match by itself, and both CPU players fly and fight with
no key pressed; the choice is kept in "ZanbitEx.ini"."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, prepare_game_folder  # noqa: E402
from window_e2e import check, menu_bar_height, FAILURES  # noqa: E402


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    parser.add_argument("--keep", help="copy the screenshots to this folder")
    args = parser.parse_args()

    session = XSession()
    game = None
    try:
        folder = prepare_game_folder(session, args.res)
        ext_path = os.path.join(folder, "ZanbitEx.ini")
        with open(ext_path, "w") as f:
            f.write("cpuLevel=1\n")  # the weakest wanders most
        shots = os.path.join(session.folder, "shots")
        os.mkdir(shots)
        game = subprocess.Popen([args.game], cwd=folder, env=session.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def shot(name):
            return session.screenshot(window, os.path.join(shots, name + ".ppm"))

        window = session.find_window()
        if not check(window is not None, "the window \"Zanbit\" appears"):
            return
        session.xdotool("windowactivate", "--sync", window)
        time.sleep(3.0)
        title = shot("title")
        menu = menu_bar_height(title)
        view = (0, menu, title.width, title.height)

        # ﾓｰﾄﾞ(&M) › CPU観戦(&W), from the keyboard, while the title shows.
        session.xdotool("key", "alt+m")
        time.sleep(0.8)
        session.xdotool("key", "w")
        time.sleep(2.0)
        first = shot("watch-1")
        half = first.width // 2
        left = (0, menu, half - 2, first.height)
        right = (half + 2, menu, first.width, first.height)
        check(first.differing_pixels(title, view) > first.width * 10,
              "the match replaced the title without Space")
        check(first.lit_pixels(left) > 500 and first.lit_pixels(right) > 500,
              "both playfields show")

        # Nobody touches a key; the ships fly all the same.
        columns = [ship_x(first, menu)]
        previous = first
        moving = 0
        for n in range(2, 9):
            time.sleep(2.0)
            image = shot("watch-%d" % n)
            columns.append(ship_x(image, menu))
            if (image.differing_pixels(previous, left) > 200
                    and image.differing_pixels(previous, right) > 200):
                moving += 1
            previous = image
        print("     player 1's ship at (x, pixels) %s" % columns)
        check(moving == 7, "both playfields keep changing, screenshot after screenshot")
        # A ship hit or blown up shows other colours for a while.
        xs = [x for x, count in columns if count > 300]
        check(len(xs) >= 4 and max(xs) - min(xs) > 10, "the CPU steers player 1's ship")

        with open(ext_path) as f:
            kept = f.read()
        check("mode=2\n" in kept and "cpuLevel=1\n" in kept,
              "the watch mode and the strength are kept in ZanbitEx.ini")

        session.xdotool("key", "alt+F4")
        try:
            status = game.wait(20)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "closing the window ends the game with status 0")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in os.listdir(shots):
                os.replace(os.path.join(shots, name), os.path.join(args.keep, name))
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        session.close()


if __name__ == "__main__":
    main()
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        sys.exit(1)
    print("all checks passed")
