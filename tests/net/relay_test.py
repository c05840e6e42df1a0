#!/usr/bin/env python3
"""Two headless peers of a net match through a UDP relay of our own on 127.0.0.1 that
delays (with jitter), reorders and drops datagrams by a seeded schedule. Both sides' --state
files must be identical, equal to an offline replay of either side's recording, and verify.

  relay_test.py SIM RESDIR ZANBIT_INI SETTING      SETTING: lan, wan or far
  relay_test.py SIM RESDIR ZANBIT_INI refused      the joiner's Enemy.dat differs: both
                                                   sides refuse the match (status 2)
  relay_test.py SIM RESDIR ZANBIT_INI nobody       nobody hosts: the joiner gives up (6)
"""
import heapq
import os
import random
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

# delay each way (ms), jitter (+- ms), loss (percent), frames
SETTINGS = {
    "lan": (0, 0, 0, 1000),
    "wan": (30, 10, 2, 1000),
    "far": (80, 0, 10, 800),
}
# Player 1's keys in the test settings: W A S D, C V B as DIK codes.
KEYS = [17, 30, 31, 32, 46, 47, 48]


class Relay(threading.Thread):
    """Joiner <-> front socket | back socket <-> host. Each datagram is dropped or delayed
    by the next draw of a seeded generator; jitter reorders them."""

    def __init__(self, host_port, delay, jitter, loss, seed):
        super().__init__(daemon=True)
        self.front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.front.bind(("127.0.0.1", 0))
        self.back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.back.bind(("127.0.0.1", 0))
        self.port = self.front.getsockname()[1]
        self.host_addr = ("127.0.0.1", host_port)
        self.joiner = None
        self.delay, self.jitter, self.loss = delay, jitter, loss
        self.random = random.Random(seed)
        self.queue = []
        self.order = 0
        self.stop = False
        self.counts = {"passed": 0, "dropped": 0}

    def schedule(self, sock, addr, data):
        if self.loss and self.random.random() * 100 < self.loss:
            self.counts["dropped"] += 1
            return
        wait = self.delay + (self.random.uniform(-self.jitter, self.jitter) if self.jitter else 0)
        heapq.heappush(self.queue, (time.monotonic() + max(0.0, wait) / 1000.0, self.order,
                                    sock, addr, data))
        self.order += 1

    def run(self):
        while not self.stop:
            now = time.monotonic()
            while self.queue and self.queue[0][0] <= now:
                _, _, sock, addr, data = heapq.heappop(self.queue)
                if addr is not None:
                    sock.sendto(data, addr)
                    self.counts["passed"] += 1
            timeout = 0.002
            if self.queue:
                timeout = max(0.0, min(timeout, self.queue[0][0] - now))
            ready, _, _ = select.select([self.front, self.back], [], [], timeout)
            for sock in ready:
                data, addr = sock.recvfrom(65536)
                if sock is self.front:
                    self.joiner = addr
                    self.schedule(self.back, self.host_addr, data)
                else:
                    self.schedule(self.front, self.joiner, data)


def free_udp_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def write_script(path, seed, frames):
    rng = random.Random(seed)
    held = []
    with open(path, "w") as out:
        for _ in range(frames + 20):
            if rng.random() < 0.15:
                held = rng.sample(KEYS, rng.randint(0, 3))
            out.write(" ".join(str(k) for k in held) + "\n")


def prepare(work, resdir, ini):
    for side in ("host", "join", "play"):
        os.mkdir(os.path.join(work, side))
    for side in ("host", "join"):
        shutil.copy(os.path.join(resdir, "Enemy.dat"), os.path.join(work, side))
        shutil.copy(ini, os.path.join(work, side, "Zanbit.ini"))


def refused(sim, resdir, ini, nobody):
    """A match that cannot start: the status and the one line that says why, on each side."""
    work = tempfile.mkdtemp()
    try:
        prepare(work, resdir, ini)
        path = os.path.join(work, "join", "Enemy.dat")
        data = bytearray(open(path, "rb").read())
        data[9] ^= 1  # one enemy type's hit points
        open(path, "wb").write(bytes(data))
        port = free_udp_port()
        procs = {}
        if not nobody:
            procs["host"] = subprocess.Popen([sim, "--net-host", str(port), "--ticks", "100"],
                                             cwd=os.path.join(work, "host"),
                                             stderr=subprocess.PIPE, text=True)
            time.sleep(0.3)
        # A join that never reaches a match records nothing: no file rather than a replay of
        # no frame that the reader refuses.
        record = os.path.join(work, "join", "join.zrp")
        procs["join"] = subprocess.Popen([sim, "--net-join", f"127.0.0.1:{port}", "--ticks",
                                          "100", "--record", record],
                                         cwd=os.path.join(work, "join"),
                                         stderr=subprocess.PIPE, text=True)
        want = (6, "the connection failed or was lost") if nobody else (2, "Enemy.dat differs")
        failed = []
        for name, proc in procs.items():
            _, err = proc.communicate(timeout=60)
            print(f"{name} ({proc.returncode}): {err.strip()}")
            if proc.returncode != want[0] or want[1] not in err:
                failed.append(f"{name}: status {proc.returncode}, want {want[0]} and '{want[1]}'")
        if os.path.exists(record):
            failed.append(f"join: wrote {os.path.getsize(record)} bytes of a match never begun")
        if failed:
            raise SystemExit("; ".join(failed))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    sim, resdir, ini, setting = sys.argv[1:5]
    if setting in ("refused", "nobody"):
        refused(sim, resdir, ini, setting == "nobody")
        return
    delay, jitter, loss, frames = SETTINGS[setting]
    work = tempfile.mkdtemp()
    failed = []
    try:
        prepare(work, resdir, ini)
        for side in ("host", "join"):
            write_script(os.path.join(work, side, "input.txt"), 1 if side == "host" else 2,
                         frames)
        host_port = free_udp_port()
        relay = Relay(host_port, delay, jitter, loss, seed=1300 + len(setting))
        relay.start()
        common = ["--ticks", str(frames), "--input", "input.txt", "--state", "state.jsonl",
                  "--record", "match.zrp"]
        host = subprocess.Popen([sim, "--net-host", str(host_port)] + common,
                                cwd=os.path.join(work, "host"), stderr=subprocess.PIPE, text=True)
        time.sleep(0.3)
        join = subprocess.Popen([sim, "--net-join", f"127.0.0.1:{relay.port}"] + common,
                                cwd=os.path.join(work, "join"), stderr=subprocess.PIPE, text=True)
        outs = {}
        for name, proc in (("host", host), ("join", join)):
            try:
                _, err = proc.communicate(timeout=100)
            except subprocess.TimeoutExpired:
                proc.kill()
                _, err = proc.communicate()
                failed.append(f"{name} did not finish")
            outs[name] = err
            print(f"{setting} {name}: {err.strip()}")
            if proc.returncode != 0:
                failed.append(f"{name} exited with {proc.returncode}")
        relay.stop = True
        print(f"{setting} relay: {relay.counts['passed']} datagrams passed, "
              f"{relay.counts['dropped']} dropped")
        if failed:
            raise SystemExit("; ".join(failed))

        def read(*parts):
            with open(os.path.join(work, *parts), "rb") as f:
                return f.read()

        host_state = read("host", "state.jsonl")
        if host_state != read("join", "state.jsonl"):
            failed.append("the two sides' --state files differ")
        lines = host_state.count(b"\n")
        if lines != frames + 1:
            failed.append(f"--state has {lines} lines for {frames} frames")
        for side in ("host", "join"):
            play = subprocess.run([sim, "--replay", os.path.join(work, side, "match.zrp"),
                                   "--verify", "--state", "offline.jsonl"],
                                  cwd=os.path.join(work, "play"), capture_output=True, text=True)
            if play.returncode != 0:
                failed.append(f"the {side}'s replay does not verify: {play.stderr.strip()}")
            elif read("play", "offline.jsonl") != host_state:
                failed.append(f"the {side}'s replay played offline differs from the net match")
        if failed:
            raise SystemExit("; ".join(failed))
        print(f"{setting}: both sides and both replays agree on {frames} frames")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
