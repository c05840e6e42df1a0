#!/usr/bin/env python3
"""The CPU player's ladder: plays many rounds of one strength against another, headless.

    cpu_ladder.py SIM RESDIR [--rounds 100] [--per-match 10] [--jobs 6] [--pairs 2:1,3:2,...]
                  [--ini Zanbit.ini] [--levels easy,normal,hard] [--measure N] [--sides 1,...,b]
                  [--no-bars]

Each pairing is played as matches of --per-match rounds in separate zanbit-sim processes, run
--jobs at a time. Matches differ: each has its own CPU seeds (--cpu-seed), and every other
match swaps the sides, so each side plays half its rounds as player 1 (who wins when both ships
fall in the same frame) and half as player 2. Within a match the rounds differ as the game goes
on. A side is a level 0 to 5 or b, the beginner (zanbit-sim --cpu P=b: it holds the vulcan,
sweeps the whole width and sends a special once the gauge passes 50).

--levels plays the pairings at each game level (the level line of the --ini file changed, or of
the game's defaults when there is none). Prints a table of rounds won per game level; exits 1
when a bar is missed (each level beats the one below it in 65 % of the rounds, 5 beats 1 in
95 %, 5 beats the random mover in every round; the beginner wins at least 50 % against level 1,
at least 25 % against level 2 and under 15 % against level 4; 5 against 5 at most 120 s a round
at the normal game level), unless --no-bars; and exits 1
whatever --no-bars says when the rounds a replay shows are not the rounds its match played.

--measure N records N rounds of each of levels 1 to 5 and the beginner (or the --sides given)
as player 1 against
level 3 (zanbit-sim --record), plays each replay back (--replay --state -) and reads, from the
replay's keys and the states it plays through, what the player 1 side did: special attacks,
shield presses and their length, damage taken and frames with a direction key held, all a
minute of play, the shortest key press, the median reaction to the first bullet coming at the
ship in a quiet field, and the seconds a round.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import zlib

DEFAULT_PAIRS = "2:1,3:2,4:3,5:4,5:1,5:0,b:1,b:2,b:4,5:5"
# (first, second): the share of rounds the first must win, at least and below.
BARS = {(2, 1): (65, None), (3, 2): (65, None), (4, 3): (65, None), (5, 4): (65, None),
        (5, 1): (95, None), (5, 0): (100, None),
        ("b", 1): (50, None), ("b", 2): (25, None), ("b", 4): (None, 15)}
# (first, second): the longest mean round, in seconds, at the normal game level.
ROUND_BARS = {(5, 5): 120}
GAME_LEVELS = {"easy": 1, "normal": 2, "hard": 3}
LEVEL_LINE = 20  # the level's line (0-based) in Zanbit.ini
DEFAULT_INI = [0, 0, 1, 1, 17, 30, 32, 31, 46, 47, 48, 0, 200, 203, 205, 208, 51, 52, 53, 0,
               2, 1]

KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT = 1, 2, 4, 8
KEY_ACTIVATE, KEY_ATTACK, KEY_DEFEND = 16, 32, 64
MOVE_KEYS = KEY_UP | KEY_DOWN | KEY_LEFT | KEY_RIGHT
FRAMES_A_MINUTE = 6000
QUIET_FRAMES = 50     # frames with no enemy and no bullet coming down: a quiet field
REACTION_WINDOW = 100  # a reaction later than this is not counted
SHIP_W, SHIP_H = 32, 35


def side_name(side):
    return "beginner" if side == "b" else ("random mover" if side == 0 else str(side))


def parse_side(text):
    return "b" if text == "b" else int(text)


def play(sim, work, first, second, seed, rounds, swap, record=None):
    a, b = (second, first) if swap else (first, second)
    cmd = [sim, "--cpu", f"1={a}", "--cpu", f"2={b}", "--cpu-seed", str(seed),
           "--until-rounds", str(rounds), "--ticks", "10000000", "--summary"]
    if record:
        cmd += ["--record", record]
    out = subprocess.run(cmd, cwd=work, capture_output=True, text=True, check=True)
    summary = json.loads(out.stdout.strip().splitlines()[-1])
    wins = summary["wins"]
    first_wins = wins[1] if swap else wins[0]
    return first_wins, summary["rounds"], summary["ticks"]


def read_replay_keys(path):
    """Player 1's and player 2's keys, frame by frame, from a replay (docs/replay-format.md)."""
    data = open(path, "rb").read()
    if data[:8] != b"ZANBITRP":
        raise ValueError(f"{path}: not a replay")
    (fmt,) = struct.unpack_from("<I", data, 8)
    o = 12
    (n,) = struct.unpack_from("<H", data, o)
    o += 2 + n
    if fmt >= 2:
        # The match's facts: a block of its own, its size first.
        (n,) = struct.unpack_from("<H", data, o)
        o += 2 + n
    _, packed, _ = struct.unpack_from("<III", data, o)
    o += 12
    p = zlib.decompress(data[o:o + packed])
    q = 22 * 4
    (e,) = struct.unpack_from("<I", p, q)
    q += 4 + e
    _, s = struct.unpack_from("<II", p, q)
    q += 8 + s
    (frames,) = struct.unpack_from("<I", p, q)
    q += 4
    planes = []
    for plane in range(6):
        raw = p[q + plane * frames:q + (plane + 1) * frames]
        values, last = [], 0
        for byte in raw:
            last ^= byte
            values.append(last)
        planes.append(values)
    return planes[0], planes[2]


def runs(bits):
    """(start, length) of each run of true values, with whether it ran to the end."""
    out, start = [], None
    for i, v in enumerate(bits):
        if v and start is None:
            start = i
        elif not v and start is not None:
            out.append((start, i - start))
            start = None
    if start is not None:
        out.append((start, len(bits) - start, ))
    return out


BULLET_SPEED = [5, 7, 10, 5, 3, 0, 10]


def coming_at(b, ship):
    """A bullet flying down whose straight path crosses the ship's box where it stands."""
    if b["dy"] <= 0 or b["kind"] >= len(BULLET_SPEED) or BULLET_SPEED[b["kind"]] == 0:
        return False
    if b["y"] >= ship["y"] + SHIP_H:
        return False
    steps = (ship["y"] - b["y"]) / b["dy"]
    x = b["x"] + b["dx"] * max(steps, 0)
    return ship["x"] - 4 <= x < ship["x"] + SHIP_W + 4


def measure_replay(sim, replay, side=0):
    """What one side did in a recorded match, read from the replay and its states."""
    keys = read_replay_keys(replay)[side]
    proc = subprocess.Popen([sim, "--replay", replay, "--state", "-"], stdout=subprocess.PIPE,
                            text=True)
    states = []
    first = True
    for line in proc.stdout:
        if first:
            first = False
            continue
        s = json.loads(line)
        ship = s["ships"][side]
        threats = [b for b in s["bullets"][side] if not (b["kind"] == 0 and b["dy"] < 0)]
        coming = [b for b in threats if coming_at(b, ship)]
        states.append((s["result"], ship["damage"], ship["gauge"], ship["x"], ship["y"],
                       coming[0] if coming else None, len(threats) + len(s["enemies"][side])))
    if proc.wait() != 0:
        raise RuntimeError(f"{replay}: playing it back failed")
    n = min(len(keys), len(states))
    # states[t] is the match after frame t + 1; frame t's keys were decided on states[t - 1].
    playing = [states[t - 1][0] == 0 if t > 0 else True for t in range(n)]
    m = {"frames": sum(playing), "attacks": 0, "shields": [], "damage": 0, "moving": 0,
         "presses": [], "reactions": [], "rounds": 0}
    for t in range(n):
        if t > 0 and states[t][0] != 0 and states[t - 1][0] == 0:
            m["rounds"] += 1
        if not playing[t]:
            continue
        k = keys[t]
        m["moving"] += 1 if k & MOVE_KEYS else 0
        prev_gauge = states[t - 1][2] if t > 0 else 0
        special = KEY_ACTIVATE | KEY_ATTACK
        if k & special == special and prev_gauge >= 10:
            m["attacks"] += 1
        if t > 0 and states[t][1] > states[t - 1][1] and states[t - 1][0] == 0:
            m["damage"] += states[t][1] - states[t - 1][1]
    # Presses: a run of a key held; one cut off by a round's end (no keys are taken then) or by
    # the end of the replay does not count as a press of that length.
    for bit in range(7):
        for start, length in runs([(keys[t] >> bit) & 1 for t in range(n)]):
            end = start + length
            if end >= n or not playing[end]:
                continue
            m["presses"].append(length)
    # A shield press: the activation and vulcan keys held together, not with the laser key
    # (that is a special attack with the vulcan still held).
    shield = KEY_ACTIVATE | KEY_DEFEND
    pressed = [playing[t] and keys[t] & shield == shield and not keys[t] & KEY_ATTACK
               for t in range(n)]
    for start, length in runs(pressed):
        if start + length < n and playing[start + length]:
            m["shields"].append(length)
    # Reaction: the first bullet coming at the ship (its straight path crosses the ship's box
    # where it stands) into a quiet field (no enemy and no bullet coming down for QUIET_FRAMES
    # frames: nothing else to react to), and the frames until the direction keys first change
    # from those held when it appeared. A bullet that hits first counts for nothing.
    quiet = 0
    for t in range(1, n - REACTION_WINDOW):
        busy = states[t][6] > 0
        if states[t][5] is not None and quiet >= QUIET_FRAMES and states[t][0] == 0:
            held = keys[t] & MOVE_KEYS  # decided before the bullet was on screen
            for r in range(1, REACTION_WINDOW):
                if not playing[t + r] or states[t + r - 1][1] > states[t][1]:
                    break
                if keys[t + r] & MOVE_KEYS != held:
                    m["reactions"].append(r)
                    break
        quiet = 0 if busy else quiet + 1
    return m


def measure(args, work):
    sides = [parse_side(v) for v in args.sides.split(",")]
    # Matches of --per-match rounds, each its own replay (a replay holds an hour at most).
    matches = (args.measure + args.per_match - 1) // args.per_match
    plays = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for side in sides:
            for m in range(matches):
                n = min(args.per_match, args.measure - m * args.per_match)
                path = os.path.join(work, f"measure-{side}-{m}.zrp")
                seed = 5000 + 100 * (7 if side == "b" else side) + m
                plays[pool.submit(play, args.sim, work, side, 3, seed, n, False, path)] = (side,
                                                                                         path)
        reads = {}
        for f in concurrent.futures.as_completed(plays):
            side, path = plays[f]
            reads[pool.submit(measure_replay, args.sim, path)] = (side, f.result())
        results = {side: [0, 0, 0, []] for side in sides}
        for f in concurrent.futures.as_completed(reads):
            side, (won, played, ticks) = reads[f]
            r = results[side]
            r[0] += won
            r[1] += played
            r[2] += ticks
            r[3].append(f.result())
    print(f"\nPlayer 1 the side under test, player 2 level 3, {args.measure} rounds each; "
          "a minute is 6000 frames of play (round results not counted).\n")
    print("| side | won | attacks/min | shield presses/min | shield press (frames, median, "
          "shortest) | damage taken/min | frames moving | shortest key press | median reaction "
          "(frames, bullets) | s a round |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    problems = []
    for side in sides:
        won, played, ticks, parts = results[side]
        m = {}
        for part in parts:
            for k, v in part.items():
                m[k] = m.get(k, 0 if isinstance(v, int) else []) + v
        minutes = m["frames"] / FRAMES_A_MINUTE
        shields = m["shields"]
        shield_len = (f"{statistics.median(shields):.0f}, {min(shields)}" if shields else "-")
        reaction = (f"{statistics.median(m['reactions']):.0f} ({len(m['reactions'])})"
                    if m["reactions"] else "-")
        shortest = min(m["presses"]) if m["presses"] else 0
        print(f"| {side_name(side)} | {won}/{played} | {m['attacks'] / minutes:.1f} | "
              f"{len(shields) / minutes:.1f} | {shield_len} | {m['damage'] / minutes:.1f} | "
              f"{100.0 * m['moving'] / max(m['frames'], 1):.0f} % | {shortest} | {reaction} | "
              f"{ticks / played / 100:.1f} |")
        if m["frames"] == 0 or not m["presses"]:
            problems.append(f"{side_name(side)}: the replays show no play or no key pressed")
        if m["rounds"] != played:
            problems.append(f"{side_name(side)}: the replay shows {m['rounds']} rounds, "
                            f"the match {played}")
    for p in problems:
        print("measure:", p, file=sys.stderr)
    return not problems


def ladder(args, work, level_name):
    pairs = [tuple(parse_side(v) for v in p.split(":")) for p in args.pairs.split(",")]
    matches = (args.rounds + args.per_match - 1) // args.per_match
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for i, (first, second) in enumerate(pairs):
            for m in range(matches):
                n = min(args.per_match, args.rounds - m * args.per_match)
                seed = 1000 * (i + 1) + m + 1
                f = pool.submit(play, args.sim, work, first, second, seed, n, m % 2 == 1)
                jobs[f] = (first, second)
        totals = {p: [0, 0, 0] for p in pairs}
        for f in concurrent.futures.as_completed(jobs):
            won, played, ticks = f.result()
            t = totals[jobs[f]]
            t[0] += won
            t[1] += played
            t[2] += ticks
    failed = False
    print(f"\nGame level: {level_name}\n")
    print("| first | second | rounds | first won | % | bar | mean round (s) |")
    print("|---|---|---|---|---|---|---|")
    for p in pairs:
        won, played, ticks = totals[p]
        pct = 100.0 * won / played if played else 0.0
        low, high = BARS.get(p, (None, None))
        ok = (low is None or pct >= low) and (high is None or pct < high)
        bar = "-" if low is None and high is None else (f">= {low}" if low is not None
                                                         else f"< {high}")
        longest = ROUND_BARS.get(p) if level_name == "normal" else None
        if longest is not None:
            ok = ok and ticks / played / 100 <= longest
            bar = f"round <= {longest} s"
        failed = failed or not ok
        print(f"| {side_name(p[0])} | {side_name(p[1])} | {played} | {won} | {pct:.0f} | "
              f"{bar}{'' if ok else ' MISSED'} | {ticks / played / 100:.1f} |")
    return not failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sim")
    parser.add_argument("resdir")
    parser.add_argument("--rounds", type=int, default=100)
    parser.add_argument("--per-match", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--pairs", default=DEFAULT_PAIRS)
    parser.add_argument("--ini", default=None, help="Zanbit.ini to play with (its game level)")
    parser.add_argument("--levels", default=None,
                        help="game levels to play at, of easy, normal, hard")
    parser.add_argument("--measure", type=int, default=0,
                        help="rounds a side to record and read the measures from")
    parser.add_argument("--sides", default="1,2,3,4,5,b", help="the sides --measure records")
    parser.add_argument("--no-bars", action="store_true", help="exit 0 whatever the shares")
    args = parser.parse_args()
    args.sim = os.path.abspath(args.sim)

    base = DEFAULT_INI
    if args.ini:
        base = [int(v) for v in open(args.ini).read().split()]
    levels = [None] if not args.levels else args.levels.split(",")
    ok = True  # every bar reached
    sound = True  # the measures agree with the matches they were read from
    work = tempfile.mkdtemp(prefix="cpu-ladder-")
    try:
        shutil.copy(os.path.join(args.resdir, "Enemy.dat"), work)
        for name in levels:
            ini = list(base)
            if name is not None:
                ini[LEVEL_LINE] = GAME_LEVELS[name]
            with open(os.path.join(work, "Zanbit.ini"), "w") as f:
                f.write("".join(f"{v}\n" for v in ini))
            label = name or next(k for k, v in GAME_LEVELS.items() if v == ini[LEVEL_LINE])
            if args.rounds > 0 and args.pairs:
                ok = ladder(args, work, label) and ok
            if args.measure > 0:
                sound = measure(args, work) and sound
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if sound and (ok or args.no_bars) else 1


if __name__ == "__main__":
    sys.exit(main())
