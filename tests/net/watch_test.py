#!/usr/bin/env python3
"""Watchers of a net match on 127.0.0.1: two headless players play 1,300 frames; one watcher
watches from the start, one joins near frame 1000, one is killed mid-match, and garbage (noise
and forged ENet connects) goes to the watchers' port. Each watcher's --state from the frame
it joined on must be the players' very lines, its replay must verify, the players' states
must agree and their match must take no longer than without watchers would, and the host must
have let the killed watcher go.

  watch_test.py SIM RESDIR ZANBIT_INI
"""

import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relay_test import forged_connect, free_udp_port, write_script  # noqa: E402

FRAMES = 1300
LATE_JOIN_S = 10.2  # after the joiner's start: near frame 1000 once both have started
KILL_AT_S = 5.0
# Each forged connect holds one of the port's 8 places until ENet gives it up (up to 30 s),
# as on the players' port: a few, not a flood.
FORGED_AT_S = (1.0, 3.0, 6.0)
# The players' match runs FRAMES frames of 10 ms; the start, the end's last messages (1 s)
# and a busy machine get this much more.
SLACK_S = 4.0


def main():
    sim, resdir, ini = sys.argv[1:4]
    work = tempfile.mkdtemp()
    failed = []
    procs = {}
    try:
        for side in ("host", "join", "early", "late", "killed", "play"):
            os.mkdir(os.path.join(work, side))
            shutil.copy(os.path.join(resdir, "Enemy.dat"), os.path.join(work, side))
            shutil.copy(ini, os.path.join(work, side, "Zanbit.ini"))
        for seed, side in ((1, "host"), (2, "join")):
            write_script(os.path.join(work, side, "input.txt"), seed, FRAMES)
        port = free_udp_port()
        # The watchers' port is the next one; a port whose next is taken is chosen again.
        while True:
            probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                probe.bind(("0.0.0.0", port + 1))
                break
            except OSError:
                port = free_udp_port()
            finally:
                probe.close()
        common = ["--ticks", str(FRAMES), "--input", "input.txt", "--state", "state.jsonl",
                  "--record", "match.zrp"]
        watch = ["--net-watch", f"127.0.0.1:{port}", "--state", "state.jsonl", "--record",
                 "watch.zrp"]

        def start(name, args):
            procs[name] = subprocess.Popen([sim] + args, cwd=os.path.join(work, name),
                                           stderr=subprocess.PIPE, text=True)

        start("host", ["--net-host", str(port)] + common)
        time.sleep(0.3)
        start("early", watch)
        start("killed", watch)
        time.sleep(0.2)
        began = time.monotonic()
        start("join", ["--net-join", f"127.0.0.1:{port}"] + common)

        noise = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        rng = random.Random(25)
        killed = False
        late = False
        forged = 0
        while time.monotonic() - began < LATE_JOIN_S + 0.1:
            now = time.monotonic() - began
            if not killed and now >= KILL_AT_S:
                procs["killed"].send_signal(signal.SIGKILL)
                killed = True
            if not late and now >= LATE_JOIN_S:
                start("late", watch)
                late = True
            # Garbage at the watchers' port: noise, something like the game's messages, and
            # ENet connects that never go on.
            noise.sendto(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300))),
                         ("127.0.0.1", port + 1))
            noise.sendto(b"ZW\x04" + bytes(rng.randrange(256) for _ in range(20)),
                         ("127.0.0.1", port + 1))
            if forged < len(FORGED_AT_S) and now >= FORGED_AT_S[forged]:
                forger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                forged_connect(forger, ("127.0.0.1", port + 1), rng.randrange(1 << 32))
                forger.close()
                forged += 1
            time.sleep(0.02)
        noise.close()

        errs = {}
        for name in ("host", "join", "early", "late", "killed"):
            try:
                _, err = procs[name].communicate(timeout=60)
            except subprocess.TimeoutExpired:
                procs[name].kill()
                _, err = procs[name].communicate()
                failed.append(f"{name} did not finish")
            errs[name] = err.strip()
            print(f"{name}: {errs[name]}")
            if name == "join":
                took = time.monotonic() - began
                print(f"the joiner ran {took:.1f} s from its start to its end")
                if took > FRAMES / 100 + SLACK_S:
                    failed.append(f"the players' match took {took:.1f} s")
            want = -signal.SIGKILL if name == "killed" else 0
            if procs[name].returncode != want:
                failed.append(f"{name} exited with {procs[name].returncode}, want {want}")
        if failed:
            raise SystemExit("; ".join(failed))

        def read(*parts):
            with open(os.path.join(work, *parts), "rb") as f:
                return f.read()

        host_lines = read("host", "state.jsonl").splitlines(keepends=True)
        if read("join", "state.jsonl") != b"".join(host_lines):
            failed.append("the two players' --state files differ")
        if len(host_lines) != FRAMES + 1:
            failed.append(f"the host's --state has {len(host_lines)} lines for {FRAMES} frames")
        for name in ("early", "late"):
            told = re.search(r"^watch: the match ended at frame (\d+) \(played to its end\); "
                             r"watched from frame (\d+), (\d+) frames played", errs[name],
                             re.MULTILINE)
            if not told:
                failed.append(f"the {name} watcher did not say that the match ended")
                continue
            last, joined, played = (int(g) for g in told.groups())
            if last != FRAMES or played != FRAMES:
                failed.append(f"the {name} watcher saw the end at {last} after {played} frames")
            if name == "early" and joined != 1:
                failed.append(f"the early watcher joined on frame {joined}")
            if name == "late" and not 900 <= joined <= 1150:
                failed.append(f"the late watcher joined on frame {joined}, not near 1000")
            lines = read(name, "state.jsonl").splitlines(keepends=True)
            if lines[:1] != host_lines[:1] or lines[1:] != host_lines[joined:]:
                failed.append(f"the {name} watcher's --state from frame {joined} is not the "
                              f"players' ({len(lines) - 1} lines)")
            play = subprocess.run([sim, "--replay", os.path.join(work, name, "watch.zrp"),
                                   "--verify", "--state", "offline.jsonl"],
                                  cwd=os.path.join(work, "play"), capture_output=True, text=True)
            if play.returncode != 0:
                failed.append(f"the {name} watcher's replay does not verify: {play.stderr}")
            elif read("play", "offline.jsonl") != b"".join(host_lines):
                failed.append(f"the {name} watcher's replay plays to other states")
        host_watch = re.search(r"^watch: watchers (\d+), dropped slow (\d+)", errs["host"],
                               re.MULTILINE)
        if not host_watch:
            failed.append("the host gave no watch: line")
        elif int(host_watch.group(1)) != 3 or int(host_watch.group(2)) != 1:
            failed.append(f"the host took {host_watch.group(1)} watchers and let "
                          f"{host_watch.group(2)} go for lagging, want 3 and 1")
        if failed:
            raise SystemExit("; ".join(failed))
    finally:
        for proc in procs.values():
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
