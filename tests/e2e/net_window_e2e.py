"""A net match between two game windows on one private X display: one hosts from
"ﾓｰﾄﾞ(&M)" › "ﾈｯﾄ対戦 ﾎｽﾄ(&H)..." on a UDP port of the test's own, the other joins 127.0.0.1 on
that port from "ﾈｯﾄ対戦 接続(&J)...". Each window has a home, settings and replays of its own.
Each player steers their own ship with their own player 1 keys, the keyboard on their window:
the host's blue ship (player 1) and the joiner's red one (player 2) go where their own players
sent them, and a screenshot of the screen shows the same picture in both windows. The host
leaves; the joiner says so. Both replays verify headless and play to the same states, frame
for frame."""

import argparse
import glob
import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import FAILURES, check, finish  # noqa: E402
import replay_file  # noqa: E402
from xsession import DEADLINE, Image, XSession, prepare_game_folder, wait_for  # noqa: E402
from window_e2e import menu_bar_height  # noqa: E402

# Player 1's keys in the default settings: A left, D right.
LEFT, RIGHT = "a", "d"
# A held key moves a ship about 570 screen pixels a second in a window of this size: a short
# hold keeps the ships off the playfields' edges.
HOLD_SECONDS = 0.15
MOVED = 40
# How many holds a step may take to move its ship that far (see the steps below).
TAPS = 8
# How long a look at the screen waits for both windows to show the same picture with both
# ships whole.
LOOK_SECONDS = 15
SAME_PLACE = 4
# A ship's own picture has 500 to 800 pixels of its colour; hit by a rock (knocked aside and
# down for a fifth of a second) it shows another one with far fewer.
WHOLE = 400


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def is_blue(r, g, b):
    return b > 110 and b > r + 30


def is_red(r, g, b):
    # The red ship's hull; the brown rocks have too much green and blue in them.
    return r > 100 and r > 2 * g + 30 and r > 2 * b + 30


def find_ship(image, menu, right_half, colour):
    """(x, y, pixels) of the ship of this colour in one playfield: the centre of the 40-pixel
    column band and the 40-pixel row band that hold the most such pixels, in the part where
    the ships fly (below the score, above the status line)."""
    half = image.width // 2
    x0, x1 = (half + 4, image.width) if right_half else (0, half - 4)
    height = image.height - menu
    y0, y1 = menu + int(height * 0.12), menu + int(height * 0.90)
    columns = [0] * (x1 - x0)
    rows = [0] * (y1 - y0)
    for y in range(y0, y1):
        row = image.pixels[(y * image.width + x0) * 3:(y * image.width + x1) * 3]
        for i in range(0, len(row), 3):
            if colour(row[i], row[i + 1], row[i + 2]):
                columns[i // 3] += 1
                rows[y - y0] += 1

    def densest(counts):
        best, at = -1, 0
        window = sum(counts[:40])
        for i in range(len(counts) - 40):
            if window > best:
                best, at = window, i
            window += counts[i + 40] - counts[i]
        return at + 20, best

    x, count = densest(columns)
    y, _ = densest(rows)
    return x0 + x, y0 + y, count


def crop(image, box):
    """The part of a screenshot that a window's client area covers, as a picture of its own."""
    x, y, width, height = box
    part = Image.__new__(Image)
    part.width, part.height = width, height
    part.pixels = b"".join(image.pixels[((y + row) * image.width + x) * 3:
                                        ((y + row) * image.width + x + width) * 3]
                           for row in range(height))
    return part


def start_game(session, game, name):
    """A game of its own: home, runtime folder (its single-instance lock), data folder (its
    settings and replays) and config folder apart from the other's."""
    root = os.path.join(session.folder, name)
    env = dict(session.env)
    for key, sub in (("HOME", "home"), ("XDG_RUNTIME_DIR", "runtime"),
                     ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config")):
        env[key] = os.path.join(root, sub)
        os.makedirs(env[key], mode=0o700)

    class Folder:
        pass

    holder = Folder()
    holder.env = env
    folder = prepare_game_folder(holder, game["res"])
    log_path = os.path.join(root, "stderr.txt")
    log = open(log_path, "w")
    process = subprocess.Popen([game["path"]], cwd="/", env=env, stdout=log, stderr=log)
    log.close()
    out = session.xdotool("search", "--sync", "--all", "--onlyvisible", "--pid", process.pid,
                          "--name", XSession.GAME_TITLE, timeout=DEADLINE)
    window = out.split()[0] if out else None
    return {"name": name, "process": process, "window": window, "folder": folder,
            "log": log_path, "env": env}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    parser.add_argument("--keep", help="copy the screenshots (PNG) to this folder")
    args = parser.parse_args()
    began = time.time()

    # Room for the two windows side by side: a covered window's screenshot shows what covers
    # it, and a part off the screen shows nothing.
    session = XSession(1940, 700)
    sides = []
    try:
        shots = os.path.join(session.folder, "shots")
        os.mkdir(shots)
        game = {"path": os.path.abspath(args.game), "res": os.path.abspath(args.res)}
        port = free_udp_port()
        host = start_game(session, game, "host")
        if not check(host["window"] is not None, "the host's window appears"):
            return
        sides.append(host)
        join = start_game(session, game, "join")
        if not check(join["window"] is not None, "the joiner's window appears"):
            return
        sides.append(join)
        session.xdotool("windowmove", "--sync", host["window"], 0, 0)
        session.xdotool("windowmove", "--sync", join["window"], 970, 0)

        def side_by_side():
            hx, _, hw, hh = session.geometry(host["window"])
            jx, _, jw, jh = session.geometry(join["window"])
            return hx + hw <= jx and jx + jw <= 1940 and max(hh, jh) < 700

        wait_for(side_by_side, 20)  # both settle where they were put
        hx, _, hw, hh = session.geometry(host["window"])
        jx, _, jw, jh = session.geometry(join["window"])
        check(side_by_side(),
              "the windows lie side by side on the screen (%d+%d, %d+%d)" % (hx, hw, jx, jw))

        def activate(side):
            return session.activate(side["window"])

        def dialog(title):
            return session.xdotool("search", "--onlyvisible", "--name", title).split()

        def fill(title, keys, done):
            """Types into the dialog with this title and presses Return, until done(). Each
            field is reached by its own mnemonic and its text replaced, so that the keys can
            be sent again while the dialog stays open (a starved dialog may not have taken
            the keyboard yet)."""
            for _ in range(DEADLINE // 10):
                if not dialog(title):
                    break
                session.activate(dialog(title)[0])
                for key, text in keys:
                    session.xdotool("key", key)
                    session.xdotool("key", "ctrl+a")
                    session.xdotool("type", "--delay", "20", text)
                session.xdotool("key", "Return")
                if wait_for(done, 10):
                    return True
            return wait_for(done)

        # The host: the mode menu's command, its port typed into the dialog.
        check(session.choose(host["window"], host["process"].pid, "alt+m", "h",
                             lambda: dialog("^ﾈｯﾄ対戦 ﾎｽﾄ$") != []),
              "the host dialog opens from the mode menu")
        check(fill("^ﾈｯﾄ対戦 ﾎｽﾄ$", [("alt+p", str(port))],
                   lambda: session.window_name(host["window"])
                   == "Zanbit - ﾈｯﾄ対戦 接続を待っています"),
              "the host waits for the other side (its title says so)")

        # The joiner: the host's address and that port.
        check(session.choose(join["window"], join["process"].pid, "alt+m", "j",
                             lambda: dialog("^ﾈｯﾄ対戦 接続$") != []),
              "the join dialog opens from the mode menu")

        def playing_both():
            return all(session.window_name(s["window"]).startswith("Zanbit - ﾈｯﾄ対戦 RTT ")
                       for s in sides)

        playing = fill("^ﾈｯﾄ対戦 接続$", [("alt+a", "127.0.0.1"), ("alt+p", str(port))],
                       playing_both)
        titles = [session.window_name(s["window"]) for s in sides]
        if not check(playing, "both windows play the net match (titles %s)" % titles):
            return
        for side in sides:
            with open(os.path.join(side["folder"], "ZanbitEx.ini")) as f:
                check("netPort=%d\n" % port in f.read(),
                      "the %s's port is kept in its own ZanbitEx.ini" % side["name"])
        time.sleep(0.5)

        menu = None
        width = None

        def look(label):
            """The two ships' places in each window, from one screenshot of the whole screen
            that shows both windows at the same moment, and whether the windows' pictures
            were alike to the pixel: the two windows draw their frames at moments of their
            own, so a screenshot may fall between one window's frame and the other's, and a
            ship just hit by a rock shows another picture for a moment (longer when a window
            is short of the processor). Screenshots are taken until one shows both alike and
            both ships whole, for up to LOOK_SECONDS."""
            deadline = time.time() + LOOK_SECONDS
            shots = 0
            while True:
                seen, differ = look_once(label)
                shots += 1
                whole = all(ship[2] > WHOLE for ships in seen.values() for ship in ships)
                if (differ == 0 and whole) or time.time() > deadline:
                    break
                time.sleep(0.05 if whole else 0.3)
            check(differ == 0, "%s: both windows show the same picture, pixel for pixel "
                  "(%d screenshot(s))" % (label, shots))
            return seen

        def look_once(label):
            nonlocal menu, width
            screen = session.screenshot("root", os.path.join(shots, label + ".ppm"))
            seen = {}
            pictures = {}
            for side in sides:
                image = crop(screen, session.geometry(side["window"]))
                if menu is None:
                    menu = menu_bar_height(image)
                    width = image.width
                pictures[side["name"]] = image
                seen[side["name"]] = (find_ship(image, menu, False, is_blue),
                                      find_ship(image, menu, True, is_red))
            host_picture, join_picture = pictures["host"], pictures["join"]
            view = (0, menu, min(host_picture.width, join_picture.width),
                    min(host_picture.height, join_picture.height))
            # The net mark over the picture (the route and each side's own round trip, the
            # delay and rollbacks, a waiting line under them) differs between the windows by
            # design: it is drawn by each window over the game's picture, in its top right
            # corner, and is left out of the comparison (game rows 0 to 64, columns 300 to
            # the right edge).
            scale = view[2] / 480.0
            mark = (int(300 * scale), menu, view[2], menu + int(64 * scale))
            differ = (host_picture.differing_pixels(join_picture, view) -
                      host_picture.differing_pixels(join_picture, mark))
            print("     %-12s host window: blue %s red %s; joiner window: blue %s red %s; "
                  "%d pixels differ" % (label, seen["host"][0], seen["host"][1],
                                        seen["join"][0], seen["join"][1], differ), flush=True)
            return seen, differ

        def same_places(seen, label):
            both = all(ship[2] > WHOLE for ships in seen.values() for ship in ships)
            check(both, "%s: both ships are seen in both windows" % label)
            alike = all(abs(a - b) <= SAME_PLACE
                        for ship in range(2)
                        for a, b in zip(seen["host"][ship][:2], seen["join"][ship][:2]))
            check(alike, "%s: both windows show each ship in the same place" % label)

        def hold(side, key):
            activate(side)
            session.xdotool("keydown", key)
            time.sleep(HOLD_SECONDS)
            session.xdotool("keyup", key)
            time.sleep(0.4)  # the other side hears of it, the ships stand still

        def room(before, ship, sign):
            """How far the ship can go that way: its centre stops short of its playfield's
            edges. The same in both windows when they agree."""
            half = width // 2
            lo, hi = (half + 60, width - 75) if ship else (60, half - 75)
            x = before["host"][ship][0]
            return hi - x if sign > 0 else x - lo

        start = look("start")
        same_places(start, "at the start")
        # Each player in turn, on their own window, with their own player 1 keys. A hold
        # moves a ship in the frames that saw its key down, and a short hold may be seen in
        # a frame or two only: the window may not get the processor for a while on a loaded
        # machine, and a net match holds its frames back while it waits for the other side's
        # inputs. A rock that hits a ship also knocks it aside (and down). So the key is held
        # again, up to TAPS times, until the ship has gone MOVED pixels that way from where
        # the step began. Which ship each player steered is read from the replay below,
        # frame by frame, where the knocks are told apart from steering.
        steps = (("host-left", host, LEFT, 0, -1), ("join-right", join, RIGHT, 1, 1),
                 ("host-right", host, RIGHT, 0, 1), ("join-left", join, LEFT, 1, -1))
        before = start
        for label, side, key, ship, sign in steps:
            name = ("blue", "red")[ship]
            way = "right" if sign > 0 else "left"
            origin = before
            space = room(origin, ship, sign)
            for tap in range(TAPS):
                hold(side, key)
                after = look(label)
                same_places(after, label)
                before = after
                if space < MOVED + 10:
                    print("     %s: the %s ship had no room to go %s" % (label, name, way))
                    break
                moves = [after[w][ship][0] - origin[w][ship][0] for w in ("host", "join")]
                went = all(dx * sign > MOVED for dx in moves)
                if went or tap == TAPS - 1:
                    check(went, "%s: the %s ship moves %s in both windows (%+d, %+d, %d "
                          "hold(s))" % (label, name, way, moves[0], moves[1], tap + 1))
                    break
                print("     %s: the %s ship has gone %+d so far: held once more"
                      % (label, name, moves[0]))
        check(all(session.window_name(s["window"]).startswith("Zanbit - ﾈｯﾄ対戦 RTT ")
                  for s in sides), "both windows still play the net match")

        # The host leaves: its window closes, the joiner's says so and goes back to the title.
        status = session.close_game(host["window"], host["process"])
        check(status == 0, "closing the host's window ends it with status 0")

        def joiner_box():
            out = session.xdotool("search", "--onlyvisible", "--pid", join["process"].pid)
            others = [w for w in out.split() if w != join["window"]]
            return others[0] if others else None
        box = None
        if wait_for(lambda: joiner_box() is not None):
            box = joiner_box()
        check(box is not None, "the joiner's window says that the match ended")

        def at_title():
            return session.window_name(join["window"]) == "Zanbit"

        # Return closes the box; it is pressed again while the box stays.
        for _ in range(DEADLINE // 10):
            box = joiner_box()
            if box is None:
                break
            session.activate(box)
            session.xdotool("key", "Return")
            if wait_for(at_title, 10):
                break
        check(wait_for(at_title, 10), "the joiner's window is back at the title")
        status = session.close_game(join["window"], join["process"])
        check(status == 0, "closing the joiner's window ends it with status 0")

        # Each window's log of the match's end: the delay both played, the datagrams refused
        # and forged (none on this quiet link).
        ends = {}
        for side in sides:
            with open(side["log"]) as f:
                told = re.search(r"net match ended: frames \d+, delay (\d+), .*, dropped (\d+), "
                                 r"forged (\d+)$", f.read(), re.MULTILINE)
            check(told is not None, "the %s's window logs the match's end with its delay and "
                  "its dropped and forged datagrams" % side["name"])
            if told:
                ends[side["name"]] = told.groups()
        if len(ends) == 2:
            check(ends["host"][0] == ends["join"][0] and ends["host"][2] == "0",
                  "both windows played delay %s and %s; the host counted %s forged datagrams"
                  % (ends["host"][0], ends["join"][0], ends["host"][2]))

        # Each side's replay, in its own folder: they verify and play to the same states.
        empty = os.path.join(session.folder, "empty")
        os.mkdir(empty)
        sim = os.path.abspath(args.sim)
        states = {}
        for side in sides:
            replays = sorted(glob.glob(os.path.join(side["folder"], "replays", "*.zrp")))
            if not check(len(replays) == 1, "the %s's match is in its replays/ (%d files)"
                         % (side["name"], len(replays))):
                continue
            run = subprocess.run([sim, "--replay", replays[0], "--verify", "--state", "-"],
                                 cwd=empty, capture_output=True, text=True, timeout=120)
            check(run.returncode == 0, "the %s's replay verifies (%s)"
                  % (side["name"], run.stderr.strip()))
            states[side["name"]] = run.stdout.splitlines()
        if len(states) == 2:
            host_states, join_states = states["host"], states["join"]
            last = host_states[-1][host_states[-1].rfind('"statehash"'):]
            check(len(host_states) > 300 and host_states == join_states,
                  "both replays play to the same states, frame for frame (%d frames, final %s)"
                  % (len(host_states) - 1, last))
            runs = replay_file.steering(host_states)
            print("     the ships' steered moves in the replay: %s" % runs)
            check(runs == [(0, -1), (1, 1), (0, 1), (1, -1)],
                  "in the replay each ship moved only as its own player steered it: blue left, "
                  "red right, blue right, red left")
        print("     run time %.1f s" % (time.time() - began))
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for name in sorted(os.listdir(shots)):
                subprocess.run(["convert", os.path.join(shots, name),
                                os.path.join(args.keep, name[:-4] + ".png")], check=False)
    finally:
        for side in sides:
            if side["process"].poll() is None:
                side["process"].kill()
                side["process"].wait()
        if FAILURES:
            for side in sides:
                with open(side["log"]) as f:
                    print("--- the %s's standard error:\n%s" % (side["name"], f.read()))
        session.close()


if __name__ == "__main__":
    main()
    finish()
