#!/usr/bin/env python3
"""The CPU player's ladder: plays many rounds of one strength against another, headless.

    cpu_ladder.py SIM RESDIR [--rounds 100] [--per-match 10] [--jobs 6] [--pairs 2:1,3:2,...]

Each pairing is played as matches of --per-match rounds in separate zanbit-sim processes, run
--jobs at a time. Matches differ: each has its own CPU seeds (--cpu-seed), and every other
match swaps the sides, so each strength plays half its rounds as player 1 (who wins when both
ships fall in the same frame) and half as player 2. Within a match the rounds differ as the
game goes on. Prints a table of rounds won; exits 1 when a bar is missed (each level beats the
one below it in 65 % of the rounds, 5 beats 1 in 95 %, 5 beats the random mover, level 0,
in every round).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

DEFAULT_PAIRS = "2:1,3:2,4:3,5:4,5:1,5:0"
BARS = {(2, 1): 65, (3, 2): 65, (4, 3): 65, (5, 4): 65, (5, 1): 95, (5, 0): 100}


def play(sim, work, strong, weak, seed, rounds, swap):
    a, b = (weak, strong) if swap else (strong, weak)
    out = subprocess.run(
        [sim, "--cpu", f"1={a}", "--cpu", f"2={b}", "--cpu-seed", str(seed),
         "--until-rounds", str(rounds), "--summary"],
        cwd=work, capture_output=True, text=True, check=True)
    summary = json.loads(out.stdout.strip().splitlines()[-1])
    wins = summary["wins"]
    strong_wins = wins[1] if swap else wins[0]
    return strong_wins, summary["rounds"], summary["ticks"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sim")
    parser.add_argument("resdir")
    parser.add_argument("--rounds", type=int, default=100)
    parser.add_argument("--per-match", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--pairs", default=DEFAULT_PAIRS)
    parser.add_argument("--ini", default=None, help="Zanbit.ini to play with (its game level)")
    args = parser.parse_args()
    args.sim = os.path.abspath(args.sim)

    work = tempfile.mkdtemp(prefix="cpu-ladder-")
    try:
        shutil.copy(os.path.join(args.resdir, "Enemy.dat"), work)
        if args.ini:
            shutil.copy(args.ini, os.path.join(work, "Zanbit.ini"))
        pairs = [tuple(int(v) for v in p.split(":")) for p in args.pairs.split(",")]
        matches = (args.rounds + args.per_match - 1) // args.per_match
        jobs = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for strong, weak in pairs:
                for m in range(matches):
                    n = min(args.per_match, args.rounds - m * args.per_match)
                    seed = 1000 * strong + 100 * weak + m + 1
                    f = pool.submit(play, args.sim, work, strong, weak, seed, n, m % 2 == 1)
                    jobs[f] = (strong, weak)
            totals = {p: [0, 0, 0] for p in pairs}
            for f in concurrent.futures.as_completed(jobs):
                won, played, ticks = f.result()
                t = totals[jobs[f]]
                t[0] += won
                t[1] += played
                t[2] += ticks
        failed = False
        print("| strong | weak | rounds | strong won | % | bar | mean round (s) |")
        print("|---|---|---|---|---|---|---|")
        for p in pairs:
            won, played, ticks = totals[p]
            pct = 100.0 * won / played if played else 0.0
            bar = BARS.get(p)
            ok = bar is None or pct >= bar
            failed = failed or not ok
            weak = "random mover" if p[1] == 0 else str(p[1])
            print(f"| {p[0]} | {weak} | {played} | {won} | {pct:.0f} | "
                  f"{'-' if bar is None else bar}{'' if ok else ' MISSED'} | "
                  f"{ticks / played / 100:.1f} |")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
