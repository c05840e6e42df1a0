#!/usr/bin/env python3
"""Two headless peers of a net match through a UDP relay of our own on 127.0.0.1 that
delays (with jitter), reorders and drops datagrams by a seeded schedule. Both sides' --state
files must be identical, equal to an offline replay of either side's recording, and verify.

  relay_test.py SIM RESDIR ZANBIT_INI SETTING      SETTING: lan, wan or far
  relay_test.py SIM RESDIR ZANBIT_INI refused      the joiner's Enemy.dat differs: both
                                                   sides refuse the match (status 2)
  relay_test.py SIM RESDIR ZANBIT_INI nobody       nobody hosts: the joiner gives up (6)
  relay_test.py SIM RESDIR ZANBIT_INI forged       before the joiner, a forged ENet connect
                                                   that never answers and one that completes
                                                   ENet's handshake but says nothing: the real
                                                   joiner still plays the match, and
                                                   the host counts each of their datagrams
                                                   as forged
  relay_test.py SIM RESDIR ZANBIT_INI forgedack    the forged connect that completes alone
  relay_test.py SIM RESDIR ZANBIT_INI blackout10   nothing gets through for 10 s mid-match:
                                                   the match goes on (a run of ~25 s)
  relay_test.py SIM RESDIR ZANBIT_INI blackout20   20 s: both sides end, on the same frame
  relay_test.py SIM RESDIR ZANBIT_INI slow150      3,000 frames at 150 ms each way (slow250:
                                                   250 ms): prints how long they took
  relay_test.py SIM RESDIR ZANBIT_INI starts LOSS N  N starts at LOSS percent, each of 100
                                                   frames, four at a time: how many finished
  relay_test.py SIM RESDIR ZANBIT_INI parts        a match longer than a part (--record-part):
                                                   each side writes every part, the same on
                                                   both, and each verifies from its own start
"""
import heapq
import os
import random
import re
import select
import shutil
import socket
import struct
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
    "forged": (10, 0, 0, 300),
    "forgedack": (10, 0, 0, 300),
    "blackout10": (20, 0, 0, 1500),
    "blackout20": (20, 0, 0, 0),
    # the joiner reaches the host at [::1] itself, past the relay (ENet over the IPv6 bridge)
    "ipv6": (0, 0, 0, 1000),
    # far links, for a run by hand: how long 3,000 frames take with the delay from the ping
    "slow150": (150, 5, 0, 3000),
    "slow250": (250, 5, 0, 3000),
    "parts": (0, 0, 0, 250),
}
# (from, to) seconds after the joiner's first datagram in which nothing gets through
BLACKOUTS = {"blackout10": (4.0, 14.0), "blackout20": (4.0, 24.0)}
# The parts' length in the "parts" setting: two whole parts and one of 50 frames.
PART_FRAMES = 100
# Player 1's keys in the test settings: W A S D, C V B as DIK codes.
KEYS = [17, 30, 31, 32, 46, 47, 48]


class Relay(threading.Thread):
    """Joiner <-> front socket | back socket <-> host. Each datagram is dropped or delayed
    by the next draw of a seeded generator; jitter reorders them."""

    def __init__(self, host_port, delay, jitter, loss, seed, blackout=None):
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
        self.blackout = blackout
        self.first = None

    def schedule(self, sock, addr, data):
        now = time.monotonic()
        if self.first is None:
            self.first = now
        dark = self.blackout and self.blackout[0] <= now - self.first < self.blackout[1]
        if dark or (self.loss and self.random.random() * 100 < self.loss):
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


# ENet's wire format (big-endian), as much of it as a forger needs.
ENET_SENT_TIME = 0x8000
ENET_MAX_PEER_ID = 0xFFF
ENET_CONNECT, ENET_VERIFY_CONNECT, ENET_ACKNOWLEDGE = 2, 3, 1
ENET_COMMAND_ACK_FLAG = 0x80


def forged_connect(sock, host_addr, connect_id):
    """A 52-byte ENet connect from sock: header, command header, the connect."""
    datagram = struct.pack(">HH", ENET_MAX_PEER_ID | ENET_SENT_TIME, 1)
    datagram += struct.pack(">BBH", ENET_CONNECT | ENET_COMMAND_ACK_FLAG, 0xFF, 1)
    datagram += struct.pack(">HBBIIIIIIIIII", 0, 0xFF, 0xFF, 1400, 32768, 2, 0, 0, 5000, 2, 2,
                            connect_id, 0)
    sock.sendto(datagram, host_addr)


def forged_acknowledgement(sock, host_addr, timeout):
    """Waits for the host's verify of a forged connect and acknowledges it, so that the host
    holds a connection that stands; true once sent."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready, _, _ = select.select([sock], [], [], 0.05)
        if not ready:
            continue
        data, _ = sock.recvfrom(65536)
        peer_id, = struct.unpack_from(">H", data, 0)
        pos = 4 if peer_id & ENET_SENT_TIME else 2
        sent_time = struct.unpack_from(">H", data, 2)[0] if pos == 4 else 0
        while pos + 4 <= len(data):
            command, channel, sequence = struct.unpack_from(">BBH", data, pos)
            kind = command & 0x0F
            if kind == ENET_ACKNOWLEDGE:
                pos += 8
            elif kind == ENET_VERIFY_CONNECT:
                host_peer, _, out_session = struct.unpack_from(">HBB", data, pos + 4)
                ack = struct.pack(">HH", host_peer | (out_session << 12) | ENET_SENT_TIME, 2)
                ack += struct.pack(">BBHHH", ENET_ACKNOWLEDGE, channel, sequence, sequence,
                                   sent_time)
                sock.sendto(ack, host_addr)
                return True
            else:
                break
    return False


def has_ipv6_loopback():
    try:
        s = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
        s.bind(("::1", 0))
        s.close()
        return True
    except OSError:
        return False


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


def starts(sim, resdir, ini, loss, count):
    """count short matches at loss percent each way, four at a time: how many both sides
    finished, and the time each start took."""
    finished = 0
    pending = list(range(count))
    while pending:
        batch, pending = pending[:4], pending[4:]
        runs = []
        for seed in batch:
            work = tempfile.mkdtemp()
            prepare(work, resdir, ini)
            port = free_udp_port()
            relay = Relay(port, 20, 5, loss, seed=9000 + seed)
            relay.start()
            common = ["--ticks", "100", "--state", "state.jsonl"]
            host = subprocess.Popen([sim, "--net-host", str(port)] + common,
                                    cwd=os.path.join(work, "host"), stderr=subprocess.PIPE,
                                    text=True)
            time.sleep(0.2)
            began = time.monotonic()
            join = subprocess.Popen([sim, "--net-join", f"127.0.0.1:{relay.port}"] + common,
                                    cwd=os.path.join(work, "join"), stderr=subprocess.PIPE,
                                    text=True)
            runs.append((seed, work, relay, host, join, began))
        for seed, work, relay, host, join, began in runs:
            codes = []
            errs = []
            for proc in (host, join):
                try:
                    _, err = proc.communicate(timeout=90)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    _, err = proc.communicate()
                codes.append(proc.returncode)
                errs.append(err.strip().replace("\n", " | "))
            took = time.monotonic() - began
            relay.stop = True
            same = (codes == [0, 0] and open(os.path.join(work, "host", "state.jsonl"), "rb").read()
                    == open(os.path.join(work, "join", "state.jsonl"), "rb").read())
            finished += 1 if same else 0
            print(f"loss {loss} % seed {seed}: status {codes}, {took:.1f} s"
                  f"{'' if same else ' FAILED: host: ' + errs[0] + '; join: ' + errs[1]}")
            shutil.rmtree(work, ignore_errors=True)
    print(f"loss {loss} %: {finished} of {count} matches finished on both sides")
    if finished < count:
        raise SystemExit(f"{count - finished} of {count} matches did not finish on both sides")


def check_parts(sim, work, frames, read):
    """Every part on both sides: match.zrp, match-2.zrp, ...; the same bytes on both, each
    verifying with its own share of the frames."""
    failed = []
    names = ["match.zrp"] + [f"match-{n}.zrp" for n in range(2, (frames - 1) // PART_FRAMES + 2)]
    for side in ("host", "join"):
        extra = sorted(set(os.listdir(os.path.join(work, side))) -
                       {"Enemy.dat", "Zanbit.ini", "input.txt", "state.jsonl"} - set(names))
        if extra:
            failed.append(f"the {side} wrote more parts than it played: {extra}")
    for index, name in enumerate(names):
        if not all(os.path.exists(os.path.join(work, side, name)) for side in ("host", "join")):
            failed.append(f"{name} is missing")
            continue
        if read("host", name) != read("join", name):
            failed.append(f"the two sides' {name} differ")
        play = subprocess.run([sim, "--replay", os.path.join(work, "host", name), "--verify",
                               "--state", "-"], cwd=os.path.join(work, "play"),
                              capture_output=True, text=True)
        want = min(PART_FRAMES, frames - index * PART_FRAMES)
        played = play.stdout.count("\n") - 1  # a line of types, then one a frame
        if play.returncode != 0 or played != want:
            failed.append(f"{name} does not verify as {want} frames (status {play.returncode}, "
                          f"{played} frames): {play.stderr.strip()}")
    return failed


def main():
    sim, resdir, ini, setting = sys.argv[1:5]
    if setting in ("refused", "nobody"):
        refused(sim, resdir, ini, setting == "nobody")
        return
    if setting == "starts":
        starts(sim, resdir, ini, float(sys.argv[5]), int(sys.argv[6]))
        return
    delay, jitter, loss, frames = SETTINGS[setting]
    if setting == "ipv6" and not has_ipv6_loopback():
        print("skipped: this machine has no IPv6 loopback")
        return
    work = tempfile.mkdtemp()
    failed = []
    try:
        prepare(work, resdir, ini)
        for side in ("host", "join"):
            write_script(os.path.join(work, side, "input.txt"), 1 if side == "host" else 2,
                         frames)
        host_port = free_udp_port()
        relay = Relay(host_port, delay, jitter, loss, seed=1300 + len(setting),
                      blackout=BLACKOUTS.get(setting))
        relay.start()
        common = ["--ticks", str(frames), "--input", "input.txt", "--state", "state.jsonl",
                  "--record", "match.zrp"]
        if setting == "parts":
            common += ["--record-part", str(PART_FRAMES)]
        host = subprocess.Popen([sim, "--net-host", str(host_port)] + common,
                                cwd=os.path.join(work, "host"), stderr=subprocess.PIPE, text=True)
        time.sleep(0.3)
        forgers = []
        forged_sent = 0  # datagrams the forgers sent the host
        if setting in ("forged", "forgedack"):
            # One connect that never answers the host's verify, and one that does and then
            # says nothing (or that one alone), from addresses of their own, before the
            # real joiner.
            for answer in (False, True) if setting == "forged" else (True,):
                forger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                forger.bind(("127.0.0.1", 0))
                forged_connect(forger, ("127.0.0.1", host_port), 0x5A4E0000 + answer)
                forged_sent += 1
                if answer:
                    if forged_acknowledgement(forger, ("127.0.0.1", host_port), 2.0):
                        forged_sent += 1
                    else:
                        failed.append("the host never answered the forged connect")
                forgers.append(forger)
        began = time.monotonic()
        target = f"[::1]:{host_port}" if setting == "ipv6" else f"127.0.0.1:{relay.port}"
        join = subprocess.Popen([sim, "--net-join", target] + common,
                                cwd=os.path.join(work, "join"), stderr=subprocess.PIPE, text=True)
        outs = {}
        for name, proc in (("host", host), ("join", join)):
            try:
                _, err = proc.communicate(timeout=150)
            except subprocess.TimeoutExpired:
                proc.kill()
                _, err = proc.communicate()
                failed.append(f"{name} did not finish")
            outs[name] = err
            print(f"{setting} {name}: {err.strip()}")
            want = 6 if setting == "blackout20" else 0
            if proc.returncode != want:
                failed.append(f"{name} exited with {proc.returncode}, want {want}")
        relay.stop = True
        if forgers:
            # The host tells how many datagrams came from no one of the match.
            told = re.search(r"^net: .*\bforged (\d+)", outs["host"], re.MULTILINE)
            if not told:
                failed.append("the host's net: line gives no forged count")
            elif int(told.group(1)) < forged_sent:
                failed.append(f"the host counted {told.group(1)} forged datagrams of the "
                              f"{forged_sent} sent")
        print(f"{setting}: the joiner ran {time.monotonic() - began:.1f} s from its start to "
              f"its end (connecting, the start and leaving included)")
        print(f"{setting} relay: {relay.counts['passed']} datagrams passed, "
              f"{relay.counts['dropped']} dropped")
        if failed:
            raise SystemExit("; ".join(failed))

        def read(*parts):
            with open(os.path.join(work, *parts), "rb") as f:
                return f.read()

        host_state = read("host", "state.jsonl")
        lost = frames == 0
        if not lost and host_state != read("join", "state.jsonl"):
            failed.append("the two sides' --state files differ")
        lines = host_state.count(b"\n")
        if not lost and lines != frames + 1:
            failed.append(f"--state has {lines} lines for {frames} frames")
        offline = {}
        # The first part's frames, after the line of types (the whole match but in "parts").
        first_part = host_state
        if setting == "parts":
            first_part = b"".join(host_state.splitlines(keepends=True)[:1 + PART_FRAMES])
        for side in ("host", "join"):
            play = subprocess.run([sim, "--replay", os.path.join(work, side, "match.zrp"),
                                   "--verify", "--state", "offline.jsonl"],
                                  cwd=os.path.join(work, "play"), capture_output=True, text=True)
            if play.returncode != 0:
                failed.append(f"the {side}'s replay does not verify: {play.stderr.strip()}")
                continue
            offline[side] = read("play", "offline.jsonl")
            if not lost and offline[side] != first_part:
                failed.append(f"the {side}'s replay played offline differs from the net match")
        if lost and len(offline) == 2:
            # Each side's --state holds every frame it confirmed; the replays end on the
            # frame both had, the same on both sides.
            frames = offline["host"].count(b"\n") - 1
            if offline["host"] != offline["join"]:
                other = offline["join"].count(b"\n") - 1
                failed.append(f"the replays end on frames {frames} and {other}")
            elif not host_state.startswith(offline["host"]):
                failed.append("the replays differ from the frames the match confirmed")
        if setting == "parts":
            failed += check_parts(sim, work, frames, read)
        if failed:
            raise SystemExit("; ".join(failed))
        print(f"{setting}: both sides and both replays agree on {frames} frames")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
