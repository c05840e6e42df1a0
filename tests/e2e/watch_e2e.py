"""Watch mode with a strength for each side, in the game's window on a private X display: with
player 1's CPU at strength 2 and player 2's at strength 5 in "ZanbitEx.ini", the game leaves
the title by itself, "CPU Lv2" shows over the left field and "CPU Lv5" over the right one
(read glyph by glyph against the font the game letters with), both ships fly under their
CPUs, and the window closes with status 0; the replay holds both CPUs' keys and plays to
states in which each ship steers."""

import argparse
import glob
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, keep_pictures, stop  # noqa: E402
import replay_file  # noqa: E402
from xsession import DEADLINE, XSession, prepare_game_folder  # noqa: E402
from window_e2e import match_shows, menu_bar_height  # noqa: E402
from net_window_e2e import find_ship, is_blue, is_red  # noqa: E402

# The strengths of the two sides; they differ, so a label showing the other side's strength,
# or one strength for both, is caught.
LEVELS = (2, 5)
# The CPU's label colour (CGameView.cpp): its lettering is filled with exactly this colour over
# the label's panel, which the game's own pictures never use.
CPU_COLOUR = bytes((255, 176, 64))
# The lettering's font, where the game looks for it (app/CPixelFont.h), in the same order.
FONT_PATHS = ("/usr/share/unifont/unifont_jp.hex", "/usr/share/unifont/unifont.hex")
# A ship counts as seen whole with this many pixels of its colour, and as moved when it was
# seen whole at places this far apart.
WHOLE = 250
MOVED = 10


def read_font(characters):
    """{character: (width, rows)} for the characters, from the first font file that reads;
    rows are integers, the leftmost pixel in the highest of width bits."""
    wanted = {"%04X" % ord(c): c for c in characters}
    for path in FONT_PATHS:
        if not os.path.exists(path):
            continue
        glyphs = {}
        with open(path) as f:
            for line in f:
                code, _, bits = line.strip().partition(":")
                if code.upper() in wanted and len(bits) in (32, 64):
                    digits = len(bits) // 16
                    glyphs[wanted[code.upper()]] = (digits * 4, [
                        int(bits[r * digits:(r + 1) * digits], 16) for r in range(16)])
        if glyphs:
            return glyphs
    return {}


def text_pixels(font, text, unit):
    """The screen pixels the text's glyphs fill, each font pixel unit pixels square, from the
    top-left corner of the text's first glyph."""
    filled = set()
    left = 0
    for c in text:
        width, rows = font[c]
        for r, bits in enumerate(rows):
            for col in range(width):
                if bits & (1 << (width - 1 - col)):
                    for dy in range(unit):
                        for dx in range(unit):
                            filled.add((left + col * unit + dx, r * unit + dy))
        left += width * unit
    return filled


def coloured(image, box, colour):
    """The pixels of exactly that colour in the box."""
    x0, y0, x1, y1 = image.region(box)
    found = set()
    for y in range(y0, y1):
        start = (y * image.width + x0) * 3
        row = image.pixels[start:start + (x1 - x0) * 3]
        at = row.find(colour)
        while at >= 0:
            if at % 3 == 0:
                found.add((x0 + at // 3, y))
                at = row.find(colour, at + 3)
            else:
                at = row.find(colour, at + 1)
    return found


def normalised(pixels):
    """The pixels moved so that their bounding box starts at (0, 0), and where it started."""
    left = min(x for x, _ in pixels)
    top = min(y for _, y in pixels)
    return {(x - left, y - top) for x, y in pixels}, (left, top)


def read_level(font, pixels):
    """The strengths 1 to 5 whose whole label "CPU Lv<n>", drawn with the font at some whole
    scale, fills exactly these pixels and no others (one, when the label reads), and that
    scale."""
    if not pixels:
        return [], 0
    shape, _ = normalised(pixels)
    levels = []
    scale = 0
    for level in range(1, 6):
        for unit in range(1, 9):
            expected, _ = normalised(text_pixels(font, "CPU Lv%d" % level, unit))
            if expected == shape:
                levels.append(level)
                scale = unit
    return levels, scale


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True, help="the headless driver, zanbit-sim")
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    parser.add_argument("--keep", help="copy the screenshots to this folder as PNG")
    args = parser.parse_args()

    font = read_font("CPU Lv12345")
    if not check(len(font) == 11, "the game's font has the label's glyphs (%s)" % (FONT_PATHS,)):
        return

    session = XSession()
    game = None
    started = time.time()
    try:
        folder = prepare_game_folder(session, args.res)
        with open(os.path.join(folder, "ZanbitEx.ini"), "w") as f:
            f.write("mode=2\ncpuLevel1=%d\ncpuLevel=%d\n" % LEVELS)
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

        # No key: in watch mode the CPU leaves the logo and the title by itself.
        match, began = session.shoot_until(window, path("match"),
                                           lambda i: match_shows(i, menu))
        if not check(began, "the match begins with no key pressed (%.1f s after the start)"
                     % (time.time() - started)):
            return
        half = match.width // 2
        top = menu + (match.height - menu) // 4
        fields = ((0, menu, half, top), (half, menu, match.width, top))

        # The labels are read from one screenshot: an explosion passing under one may hide a
        # few of its pixels for a frame, so screenshots are taken until both read, for a while.
        readings = []

        def labels_read(image):
            readings[:] = [read_level(font, coloured(image, box, CPU_COLOUR)) for box in fields]
            return all(levels == [want] for (levels, _), want in zip(readings, LEVELS))

        labels, read = session.shoot_until(window, path("labels"), labels_read, 20)
        check(read, "the labels read CPU Lv%d over the left field and CPU Lv%d over the right "
              "one (read: left %s, right %s, at scale %s)"
              % (LEVELS + (readings[0][0], readings[1][0], [s for _, s in readings])))
        for side, box in enumerate(fields):
            pixels = coloured(labels, box, CPU_COLOUR)
            if pixels:
                centre = (min(x for x, _ in pixels) + max(x for x, _ in pixels)) // 2
                middle = (box[0] + box[2]) // 2
                check(abs(centre - middle) <= match.width // 16,
                      "the %s label is centred over its field (at x %d, the field's middle %d)"
                      % (("left", "right")[side], centre, middle))

        # Both ships fly: each is seen whole at places apart, in screenshots taken until it
        # has been, within a bounded wait (a ship hit shows other colours for a while). Only
        # the lower half of a field is looked at, where the ships keep: an explosion higher up
        # has red in it too.
        places = ([], [])
        colours = (is_blue, is_red)
        deadline = time.time() + DEADLINE

        def moved(side):
            seen = places[side]
            return (len(seen) >= 2
                    and (max(x for x, _ in seen) - min(x for x, _ in seen) > MOVED
                         or max(y for _, y in seen) - min(y for _, y in seen) > MOVED))

        low = menu + (match.height - menu) // 2
        n = 0
        while not (moved(0) and moved(1)) and time.time() < deadline:
            image = session.screenshot(window, path("fly-%d" % (n % 4)))
            n += 1
            for side in range(2):
                x, y, count = find_ship(image, menu, side == 1, colours[side])
                if count > WHOLE and y > low:
                    places[side].append((x, y))
            time.sleep(0.3)
        for side in range(2):
            xs = [x for x, _ in places[side]] or [0]
            ys = [y for _, y in places[side]] or [0]
            check(moved(side), "player %d's ship flies under its CPU (seen whole at %d places, "
                  "x %d to %d, y %d to %d)" % (side + 1, len(places[side]), min(xs), max(xs),
                                               min(ys), max(ys)))

        status = session.close_game(window, game)
        check(status == 0, "closing the window ends the game with status 0")
        print("     %.1f s from the start to the end of the game" % (time.time() - started))

        # Each CPU steered its own ship: the replay holds movement keys for both players.
        found = sorted(glob.glob(os.path.join(folder, "replays", "*.zrp")))
        if check(len(found) == 1, "the watched match is in replays/ (%d files)" % len(found)):
            for side, keys in enumerate(replay_file.frame_keys(found[0])):
                way = replay_file.KEY_LEFT | replay_file.KEY_RIGHT
                steered = sum(1 for k in keys if k & way)
                check(steered > 0, "in the replay player %d held movement keys (in %d of %d "
                      "frames)" % (side + 1, steered, len(keys)))
            empty = os.path.join(session.folder, "empty")
            os.mkdir(empty)
            run = subprocess.run([args.sim, "--replay", found[0], "--verify", "--state", "-"],
                                 cwd=empty, capture_output=True, text=True, timeout=120)
            check(run.returncode == 0, "the replay verifies (%s)" % run.stderr.strip())
            runs = replay_file.steering(run.stdout.splitlines())
            for side in range(2):
                check(any(ship == side for ship, _ in runs),
                      "in the replay player %d's ship moves under its keys (%d runs of steered "
                      "moves)" % (side + 1, sum(1 for ship, _ in runs if ship == side)))

        keep_pictures(args.keep, path, ("match", "labels"))
    finally:
        stop(game)
        session.close()


if __name__ == "__main__":
    main()
    finish()
