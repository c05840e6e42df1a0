"""The game's window end to end on a private X display: title, start, both playfields, player
1's ship under its keys, the Escape pause, the menu pause, the second start and the close."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, prepare_game_folder  # noqa: E402

FAILURES = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)
    return condition


def ship_column(image, menu_height):
    """The x of player 1's ship: the 40-pixel column window of the left playfield with the
    most blue-dominant pixels in the band where the ship flies, and that count."""
    height = image.height - menu_height
    y0 = menu_height + int(height * 0.25)
    y1 = menu_height + int(height * 0.90)  # above the status line
    half = image.width // 2
    columns = [0] * half
    for y in range(y0, y1):
        row = image.pixels[y * image.width * 3:(y * image.width + half) * 3]
        for x in range(half):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            if b > 110 and b > r + 30:
                columns[x] += 1
    best, best_x = -1, 0
    window = sum(columns[:40])
    for x in range(half - 40):
        if window > best:
            best, best_x = window, x
        window += columns[x + 40] - columns[x]
    return best_x + 20, best


def title_scene(image, menu_height):
    """Whether the picture is the title's scene, not the logo before it: the scene's stars
    and ships reach the sides of the picture (the 480x320 picture's columns left of 112 and
    right of 367), where the logo, shown and then shrunk inside that box, never draws."""
    width = image.width
    left = (0, menu_height, width * 112 // 480, image.height)
    right = (width * 368 // 480, menu_height, width, image.height)
    return image.lit_pixels(left) + image.lit_pixels(right) > 100


def menu_bar_height(image):
    """Rows at the top that are the menu bar: light rows above the game's dark picture."""
    for y in range(min(80, image.height)):
        r, g, b = image.pixel(image.width - 3, y)
        if r + g + b < 3 * 120:
            return y
    return 0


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
        shots = os.path.join(session.folder, "shots")
        os.mkdir(shots)
        settings_path = os.path.join(folder, "Zanbit.ini")
        with open(settings_path, "rb") as f:
            settings_before = f.read()
        log = open(os.path.join(session.folder, "game-stderr.txt"), "w")
        env = dict(session.env)
        env["ZANBIT_TICK_LOG"] = "1"
        # Started from the root folder, it finds its own folder by itself.
        game = subprocess.Popen([args.game], cwd="/", env=env, stdout=log, stderr=log)
        started = time.time()

        def shot(name):
            return session.screenshot(window, os.path.join(shots, name + ".ppm"))

        window = session.find_window()
        if not check(window is not None, "the window \"Zanbit\" appears"):
            return
        session.xdotool("windowactivate", "--sync", window)

        # The title. The logo before it counts whole seconds of the wall clock (its length
        # varies by up to a second), and in the title's scene each credit line slides in
        # from nothing, so that a screenshot at a fixed moment could fall between two lines,
        # when little but the stars is lit. The logo takes about ten seconds; from then on a
        # screenshot is taken every half second until the scene shows, and the title must be
        # on the screen within 45 s of the start.
        time.sleep(max(0.0, 10.0 - (time.time() - started)))
        while True:
            title = shot("title")
            menu = menu_bar_height(title)
            view = (0, menu, title.width, title.height)
            lit = title.lit_pixels(view) > title.width * (title.height - menu) // 100
            if (lit and title_scene(title, menu)) or time.time() - started > 45.0:
                break
            time.sleep(0.5)
        print("     the title at %.1f s" % (time.time() - started))
        check(lit and title_scene(title, menu), "the title is on the screen (not all black)")

        # Space: the match begins, both playfields show.
        session.xdotool("key", "space")
        time.sleep(1.5)
        match = shot("match")
        half = match.width // 2
        left = (0, menu, half - 2, match.height)
        right = (half + 2, menu, match.width, match.height)
        check(match.lit_pixels(left) > 500 and match.lit_pixels(right) > 500,
              "both playfields show after Space")
        check(match.differing_pixels(title, view) > match.width * 10,
              "the match replaced the title")

        # Player 1's ship (keys A and D in the default settings).
        x0, count0 = ship_column(match, menu)
        session.xdotool("keydown", "a")
        time.sleep(0.8)
        session.xdotool("keyup", "a")
        x1, count1 = ship_column(shot("ship-left"), menu)
        session.xdotool("keydown", "d")
        time.sleep(1.6)
        session.xdotool("keyup", "d")
        x2, count2 = ship_column(shot("ship-right"), menu)
        print("     ship at x %d, %d, %d (pixels %d, %d, %d)" % (x0, x1, x2, count0, count1,
                                                              count2))
        check(min(count0, count1, count2) > 100, "player 1's ship is found in the screenshots")
        check(x1 < x0 - 20, "player 1's ship moves left with its left key")
        check(x2 > x1 + 40, "player 1's ship moves right with its right key")

        # Escape pauses: two screenshots alike; Escape again resumes.
        session.xdotool("key", "Escape")
        time.sleep(0.5)
        paused_a = shot("paused-a")
        time.sleep(1.0)
        paused_b = shot("paused-b")
        check(paused_a.differing_pixels(paused_b, view) == 0, "Escape pauses the game")
        check(session.window_name(window) == "Zanbit - 一時停止", "the paused window's title says so")
        check(paused_b.lit_pixels(view) > 1000, "the paused playfields are still shown")
        session.xdotool("key", "Escape")
        time.sleep(0.5)
        resumed = shot("resumed")
        check(resumed.differing_pixels(paused_b, view) > 100, "a second Escape resumes it")
        check(session.window_name(window) == "Zanbit", "the running window's title is the game's")

        # A menu opened pauses; closed without a command it stays paused until a click.
        session.xdotool("key", "alt+g")
        time.sleep(0.5)
        menu_a = shot("menu-a")
        time.sleep(1.0)
        menu_b = shot("menu-b")
        check(menu_a.differing_pixels(menu_b, right) == 0, "an open menu pauses the game")
        # The open menu's title is highlighted in the menu bar (its pop-up is a window of
        # its own, not in the window's screenshot).
        check(menu_a.differing_pixels(resumed, (0, 0, 120, menu)) > 50, "the menu is open")
        session.xdotool("key", "Escape")
        time.sleep(0.5)
        closed_a = shot("menu-closed-a")
        time.sleep(0.8)
        closed_b = shot("menu-closed-b")
        check(closed_a.differing_pixels(closed_b, view) == 0,
              "the game stays paused after the menu closed")
        session.xdotool("mousemove", "--window", window, half, (menu + match.height) // 2,
                        "click", "1")
        time.sleep(0.5)
        clicked_a = shot("clicked-a")
        time.sleep(0.5)
        clicked_b = shot("clicked-b")
        check(clicked_a.differing_pixels(clicked_b, view) > 100, "a click resumes the game")

        # A second start brings the first window back to the front and ends.
        session.xdotool("windowminimize", "--sync", window)
        time.sleep(0.5)
        check(window not in session.visible_windows(), "the window is minimized")
        second = subprocess.Popen([args.game], cwd=folder, env=session.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            _, second_said = second.communicate(timeout=20)
            second_status = second.returncode
        except subprocess.TimeoutExpired:
            second.kill()
            _, second_said = second.communicate()
            second_status = None
        check(second_status == 0, "the second start ends with status 0")
        check("already running; its window was brought to the front" in second_said,
              "the second start says so on standard error")
        deadline = time.time() + 5
        while time.time() < deadline and window not in session.visible_windows():
            time.sleep(0.2)
        check(session.visible_windows() == [window],
              "the first window is shown again, and no other")
        deadline = time.time() + 5
        while time.time() < deadline and session.xdotool("getactivewindow") != window:
            time.sleep(0.2)
        check(session.xdotool("getactivewindow") == window, "the first window is active")

        # Closing through the window manager ends the game; nothing is saved.
        session.xdotool("windowactivate", "--sync", window)
        session.xdotool("key", "alt+F4")
        try:
            status = game.wait(20)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "closing the window ends the game with status 0")
        with open(settings_path, "rb") as f:
            check(f.read() == settings_before, "\"Zanbit.ini\" is left as it was")
        log.close()
        with open(os.path.join(session.folder, "game-stderr.txt")) as f:
            rates = [int(line.split()[1]) for line in f if line.startswith("ticks/s ")]
        if rates:
            print("     ticks per second: %s" % rates)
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
