"""The pause overlay in the game's window on a private X display: against the CPU, the round
starts with "1P" and "CPU Lv3" over the fields; Escape shows "PAUSE" and its menu over the
picture (the arrow keys move the chosen item), in the window and in full screen; Escape again
hides it and the match runs on."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, keep_pictures, stop  # noqa: E402
from xsession import DEADLINE, XSession, prepare_game_folder, wait_for  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402

# The overlay's colours (app/qt/COverlayPainter.cpp and the labels' in CGameView.cpp): the
# game's own pictures use none of them exactly.
HIGHLIGHT = (255, 214, 64)
PLAYER1 = (120, 190, 255)
CPU = (255, 176, 64)


def count(image, box, colour):
    """The pixels of exactly that colour in the box, and the lowest row with one (-1: none)."""
    x0, y0, x1, y1 = box
    pattern = bytes(colour)
    n = 0
    lowest = -1
    for y in range(y0, y1):
        start = (y * image.width + x0) * 3
        row = image.pixels[start:start + (x1 - x0) * 3]
        found = row.find(pattern)
        while found >= 0:
            if found % 3 == 0:
                n += 1
                lowest = y
                found = row.find(pattern, found + 3)
            else:
                found = row.find(pattern, found + 1)
    return n, lowest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    parser.add_argument("--keep", help="copy the screenshots to this folder as PNG")
    args = parser.parse_args()

    session = XSession()
    game = None
    try:
        folder = prepare_game_folder(session, args.res)
        with open(os.path.join(folder, "ZanbitEx.ini"), "w") as f:
            f.write("mode=1\ncpuLevel=3\n")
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

        # Space until the match shows (the logo and the title take it as well).
        def began(image):
            return match_shows(image, menu)

        match = None
        for _ in range(DEADLINE // 5):
            session.xdotool("key", "space")
            match, shown = session.shoot_until(window, path("labels"), began, 5)
            if shown:
                break
        if not check(match is not None and began(match), "Space starts the match"):
            return
        half = match.width // 2
        top = (0, menu, match.width, menu + (match.height - menu) // 4)
        left_top = (0, top[1], half, top[3])
        right_top = (half, top[1], match.width, top[3])
        check(count(match, left_top, PLAYER1)[0] > 20 and count(match, right_top, CPU)[0] > 20,
              "the round starts with 1P over the left field and CPU Lv3 over the right one")

        middle = (half // 2, menu, match.width - half // 2, match.height)
        running_highlight = count(match, middle, HIGHLIGHT)[0]

        def paused_menu(image):
            return count(image, middle, HIGHLIGHT)[0] > 200

        # Escape: the pause overlay. Escape toggles, so it is pressed once and waited for.
        session.xdotool("key", "Escape")
        paused, shown = session.shoot_until(window, path("pause-window"), paused_menu)
        check(shown and running_highlight < 50,
              "Escape shows PAUSE and its menu over the picture (%d highlighted pixels, %d "
              "before)" % (count(paused, middle, HIGHLIGHT)[0], running_highlight))
        check(wait_for(lambda: session.window_name(window) == "Zanbit - 一時停止", 10),
              "the window's title says it is paused")

        # Down: the chosen item, drawn highlighted, is the next one, a line lower in the menu.
        _, row_before = count(paused, middle, HIGHLIGHT)
        session.xdotool("key", "Down")
        moved, went_down = session.shoot_until(
            window, path("pause-down"),
            lambda i: paused_menu(i) and count(i, middle, HIGHLIGHT)[1] > row_before + 20, 20)
        check(went_down, "the down arrow moves the chosen item down the menu")
        session.xdotool("key", "Up")

        # The whole screen: the overlay is there at the screen's size too.
        session.xdotool("key", "F11")
        screen = session.geometry(window)
        full, full_shown = session.shoot_until(
            window, path("pause-fullscreen"),
            lambda i: i.width > match.width and count(i, (0, 0, i.width, i.height),
                                                      HIGHLIGHT)[0] > 200, 30)
        check(full_shown, "in full screen the pause overlay shows (%s)" % (screen,))
        session.xdotool("key", "F11")
        session.shoot_until(window, path("windowed"), lambda i: i.width == match.width, 30)

        # Escape again: the overlay goes and the match runs on.
        session.xdotool("key", "Escape")
        resumed, gone = session.shoot_until(window, path("resumed"),
                                            lambda i: not paused_menu(i), 20)
        check(gone, "a second Escape hides the pause overlay")
        view = (0, menu, match.width, match.height)
        _, runs = session.shoot_until(window, path("running"),
                                      lambda i: i.differing_pixels(resumed, view) > 100, 20)
        check(runs, "the match runs again")

        keep_pictures(args.keep, path, ("labels", "pause-window", "pause-down", "pause-fullscreen"))
    finally:
        stop(game)
        session.close()


if __name__ == "__main__":
    main()
    finish()
