"""The game's window end to end on a private X display: title, start, both playfields, player
1's ship under its keys, the Escape pause, the menu pause, the second start and the close."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, stop  # noqa: E402
from xsession import DEADLINE, XSession, prepare_game_folder, wait_for  # noqa: E402


def ship_column(image, menu_height):
    """The x of player 1's ship: the 40-pixel column window of the left playfield with the
    most blue-dominant pixels in the band where the ship flies, and that count. The line
    between the playfields, whose right edge is blue as well, is left out: beside a banking
    ship, which shows fewer pixels, it won."""
    height = image.height - menu_height
    y0 = menu_height + int(height * 0.25)
    y1 = menu_height + int(height * 0.90)  # above the status line
    half = image.width // 2 - 4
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


def match_shows(image, menu_height):
    """Whether the picture is a match: the grey line between the two playfields runs down the
    middle from the menu bar to the bottom. The title's pictures cross the middle, where only
    a star or a ship now and then is lit."""
    half = image.width // 2
    rows = image.height - menu_height
    for x in range(half - 12, half + 12):
        grey = 0
        for y in range(menu_height, image.height):
            r, g, b = image.pixel(x, y)
            if r > 150 and abs(r - g) < 20 and abs(r - b) < 20:
                grey += 1
        if grey > rows * 9 // 10:
            return True
    return False


def still(session, window, path, box, seconds=DEADLINE, apart=1.0):
    """Whether the window shows a still picture in the box: two screenshots, apart seconds
    from each other, alike to the pixel. A pause shows at once on the screen of a window that
    gets the processor, later on a starved one (a key read late, a part uncovered and painted
    again): pairs are taken for up to the seconds. A running match never gives such a pair
    (its stars move in every frame). Returns the pair's two pictures and whether they were
    alike."""
    deadline = time.time() + seconds
    while True:
        a = session.screenshot(window, path + "-a.ppm")
        time.sleep(apart)
        b = session.screenshot(window, path + "-b.ppm")
        if a.differing_pixels(b, box) == 0 or time.time() >= deadline:
            return a, b, a.differing_pixels(b, box) == 0


def moving(session, window, path, box, seconds=DEADLINE, apart=0.5):
    """Whether the window's picture moves in the box: two screenshots apart seconds from each
    other that differ in more than 100 pixels, taken for up to the seconds (a starved window
    may show no new frame for a while). Returns the second picture and whether they did."""
    deadline = time.time() + seconds
    while True:
        a = session.screenshot(window, path + "-a.ppm")
        time.sleep(apart)
        b = session.screenshot(window, path + "-b.ppm")
        if a.differing_pixels(b, box) > 100 or time.time() >= deadline:
            return b, a.differing_pixels(b, box) > 100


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
        session.activate(window)

        # The title. The logo before it counts whole seconds of the wall clock (its length
        # varies by up to a second), and in the title's scene each credit line slides in
        # from nothing, so that a screenshot at a fixed moment could fall between two lines,
        # when little but the stars is lit. The logo takes about ten seconds; from then on a
        # screenshot is taken every half second until the scene shows, and the title must be
        # on the screen within a minute of the start.
        time.sleep(max(0.0, 10.0 - (time.time() - started)))
        while True:
            title = shot("title")
            menu = menu_bar_height(title)
            view = (0, menu, title.width, title.height)
            lit = title.lit_pixels(view) > title.width * (title.height - menu) // 100
            if (lit and title_scene(title, menu)) or time.time() - started > DEADLINE:
                break
            time.sleep(0.5)
        print("     the title at %.1f s" % (time.time() - started))
        # The window opens with the picture at twice its size under the menu bar.
        check((title.width, title.height - menu) == (960, 640),
              "the picture under the menu bar is 960x640 (got %dx%d)"
              % (title.width, title.height - menu))
        check(lit and title_scene(title, menu), "the title is on the screen (not all black)")

        # Space: the match begins, both playfields show. Space in a match only applies the
        # level again, so it is pressed again when the match has not shown for ten seconds.
        path = os.path.join(shots, "match.ppm")
        for _ in range(DEADLINE // 10):
            session.xdotool("key", "space")
            match, began = session.shoot_until(window, path, lambda i: match_shows(i, menu), 10)
            if began:
                break
        half = match.width // 2
        left = (0, menu, half - 2, match.height)
        right = (half + 2, menu, match.width, match.height)
        check(match.lit_pixels(left) > 500 and match.lit_pixels(right) > 500,
              "both playfields show after Space")
        check(match.differing_pixels(title, view) > match.width * 10,
              "the match replaced the title")

        # Player 1's ship (keys A and D in the default settings). A key is held until the
        # ship is seen at that edge of its playfield: a starved window may step few frames
        # while the key is down, or see the press and the release in one frame. A rock that
        # hits the ship knocks it aside by far less than the way to the edge.
        x0, count0 = ship_column(match, menu)

        def hold(key, name, there):
            session.xdotool("keydown", key)
            image, _ = session.shoot_until(
                window, os.path.join(shots, name + ".ppm"),
                lambda i: there(*ship_column(i, menu)), 30, 0.1)
            session.xdotool("keyup", key)
            return ship_column(image, menu)

        x1, count1 = hold("a", "ship-left", lambda x, count: count > 100 and x < half // 5)
        x2, count2 = hold("d", "ship-right",
                          lambda x, count: count > 100 and x > half * 4 // 5)
        print("     ship at x %d, %d, %d (pixels %d, %d, %d)" % (x0, x1, x2, count0, count1,
                                                              count2))
        check(min(count0, count1, count2) > 100, "player 1's ship is found in the screenshots")
        check(x1 < x0 - 20 and x1 < half // 5,
              "player 1's ship moves left with its left key, to the playfield's edge")
        check(x2 > x1 + 40 and x2 > half * 4 // 5,
              "player 1's ship moves right with its right key, to the playfield's edge")

        # Escape pauses: two screenshots alike; Escape again resumes. Escape toggles, so it
        # is pressed once and its effect waited for.
        session.xdotool("key", "Escape")
        paused_name = wait_for(lambda: session.window_name(window) == "Zanbit - 一時停止")
        _, paused_b, paused = still(session, window, os.path.join(shots, "paused"), view)
        check(paused, "Escape pauses the game")
        check(paused_name, "the paused window's title says so")
        check(paused_b.lit_pixels(view) > 1000, "the paused playfields are still shown")
        session.xdotool("key", "Escape")
        running_name = wait_for(lambda: session.window_name(window) == "Zanbit")
        resumed, went_on = session.shoot_until(
            window, os.path.join(shots, "resumed.ppm"),
            lambda i: i.differing_pixels(paused_b, view) > 100)
        check(went_on, "a second Escape resumes it")
        check(running_name, "the running window's title is the game's")

        # A menu opened pauses; closed without a command it stays paused until a click.
        # The open menu's title is highlighted in the menu bar (its pop-up is a window of
        # its own, not in the window's screenshot).
        bar = (0, 0, 120, menu)
        session.xdotool("key", "alt+g")
        menu_a, opened = session.shoot_until(
            window, os.path.join(shots, "menu-open.ppm"),
            lambda i: i.differing_pixels(resumed, bar) > 50)
        wait_for(lambda: session.menu_open(window, game.pid))
        _, _, menu_still = still(session, window, os.path.join(shots, "menu"), right)
        check(menu_still, "an open menu pauses the game")
        check(opened, "the menu is open")
        session.xdotool("key", "Escape")
        wait_for(lambda: not session.menu_open(window, game.pid))
        session.shoot_until(window, os.path.join(shots, "menu-closed.ppm"),
                            lambda i: i.differing_pixels(resumed, bar) < 50)
        _, closed_b, closed_still = still(session, window, os.path.join(shots, "menu-closed"),
                                          view, apart=0.8)
        check(closed_still, "the game stays paused after the menu closed")
        # A click starts the frame timer, whether it runs or not: it is clicked again while
        # the picture stands still.
        for _ in range(DEADLINE // 10):
            session.xdotool("mousemove", "--window", window, half, (menu + match.height) // 2,
                            "click", "1")
            _, clicked = moving(session, window, os.path.join(shots, "clicked"), view, 10)
            if clicked:
                break
        check(clicked, "a click resumes the game")

        # A second start brings the first window back to the front and ends.
        session.xdotool("windowminimize", "--sync", window)
        check(wait_for(lambda: window not in session.visible_windows(), 10),
              "the window is minimized")
        second = subprocess.Popen([args.game], cwd=folder, env=session.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            _, second_said = second.communicate(timeout=DEADLINE)
            second_status = second.returncode
        except subprocess.TimeoutExpired:
            second.kill()
            _, second_said = second.communicate()
            second_status = None
        check(second_status == 0, "the second start ends with status 0")
        check("already running; its window was brought to the front" in second_said,
              "the second start says so on standard error")
        wait_for(lambda: window in session.visible_windows(), 20)
        check(session.visible_windows() == [window],
              "the first window is shown again, and no other")
        wait_for(lambda: session.xdotool("getactivewindow") == window, 20)
        check(session.xdotool("getactivewindow") == window, "the first window is active")

        # Closing through the window manager ends the game; nothing is saved.
        status = session.close_game(window, game)
        check(status == 0, "closing the window ends the game with status 0")
        with open(settings_path, "rb") as f:
            check(f.read() == settings_before, "\"Zanbit.ini\" is left as it was")
        log.close()
        with open(os.path.join(session.folder, "game-stderr.txt")) as f:
            said = f.read().splitlines()
        rates = [int(line.split()[1]) for line in said if line.startswith("ticks/s ")]
        # A normal start and game, with no pad, sound on a device that opens and the files
        # in place, print nothing but the tick log asked for.
        others = [line for line in said if not line.startswith("ticks/s ")]
        check(others == [], "nothing on standard error but the tick log (got %r)" % others[:5])
        if rates:
            print("     ticks per second: %s" % rates)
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
