#!/usr/bin/env python3
"""Reads and rewrites replay files from docs/replay-format.md, written apart from the game's
own reader, so the tests can make replays that are well formed but say something else.

  replay_tool.py info FILE                       frames, hashes, settings, facts on one line each
  replay_tool.py edit FILE OUT [--input F PLANE VALUE] [--flip-input F PLANE MASK]
                               [--setting I VALUE]
                               [--enemy-byte I VALUE] [--format N] [--state-word I VALUE]
                               [--fact NAME VALUE] [--facts-crc VALUE]
  (format 2's facts: began mode cpu1 cpu2 level wins1 wins2 winner reserved frames)
"""
import struct
import sys
import zlib

MAGIC = b"ZANBITRP"
FACTS = ("began", "mode", "cpu1", "cpu2", "level", "wins1", "wins2", "winner", "reserved", "frames")
FACTS_FORMAT = "<qBBBBHHBBI"


def read(path):
    data = open(path, "rb").read()
    if data[:8] != MAGIC:
        raise SystemExit(f"{path}: not a replay")
    fmt, vlen = struct.unpack_from("<IH", data, 8)
    pos = 14
    version = data[pos:pos + vlen]
    pos += vlen
    facts = None
    if fmt >= 2:
        (fsize,) = struct.unpack_from("<H", data, pos)
        assert fsize == 26, "facts of another size"
        block = data[pos + 2:pos + 24]
        (fcrc,) = struct.unpack_from("<I", data, pos + 24)
        assert zlib.crc32(block) == fcrc, "bad facts"
        facts = dict(zip(FACTS, struct.unpack(FACTS_FORMAT, block)))
        pos += 2 + fsize
    size, packed, crc = struct.unpack_from("<III", data, pos)
    pos += 12
    payload = zlib.decompress(data[pos:pos + packed])
    assert len(payload) == size and zlib.crc32(payload) == crc, "bad payload"
    assert pos + packed == len(data), "bytes after the end"
    r = {"format": fmt, "version": version, "facts": facts, "facts_crc": None}
    p = 0
    r["settings"] = list(struct.unpack_from("<22i", payload, p))
    p += 88
    (elen,) = struct.unpack_from("<I", payload, p)
    p += 4
    r["enemy"] = bytearray(payload[p:p + elen])
    p += elen
    layout, ssize = struct.unpack_from("<II", payload, p)
    p += 8
    r["layout"] = layout
    r["state"] = list(struct.unpack_from(f"<{ssize // 4}I", payload, p))
    p += ssize
    (n,) = struct.unpack_from("<I", payload, p)
    p += 4
    planes = []
    for _ in range(6):
        value, plane = 0, []
        for b in payload[p:p + n]:
            value ^= b
            plane.append(value)
        planes.append(plane)
        p += n
    r["planes"] = planes
    (k,) = struct.unpack_from("<I", payload, p)
    p += 4
    r["hashes"] = [struct.unpack_from("<IQ", payload, p + 12 * i) for i in range(k)]
    p += 12 * k
    assert p == len(payload), "payload longer than its parts"
    return r


def write(r, path):
    p = bytearray()
    p += struct.pack("<22i", *r["settings"])
    p += struct.pack("<I", len(r["enemy"])) + r["enemy"]
    p += struct.pack("<II", r["layout"], 4 * len(r["state"]))
    p += struct.pack(f"<{len(r['state'])}I", *r["state"])
    n = len(r["planes"][0])
    p += struct.pack("<I", n)
    for plane in r["planes"]:
        previous = 0
        for value in plane:
            p.append(value ^ previous)
            previous = value
    p += struct.pack("<I", len(r["hashes"]))
    for frame, h in r["hashes"]:
        p += struct.pack("<IQ", frame, h)
    packed = zlib.compress(bytes(p), 9)
    out = MAGIC + struct.pack("<IH", r["format"], len(r["version"])) + r["version"]
    if r["format"] >= 2:
        facts = r["facts"] or dict.fromkeys(FACTS, 0)
        block = struct.pack(FACTS_FORMAT, *(facts[name] for name in FACTS))
        crc = zlib.crc32(block) if r["facts_crc"] is None else r["facts_crc"]
        out += struct.pack("<H", 26) + block + struct.pack("<I", crc)
    out += struct.pack("<III", len(p), len(packed), zlib.crc32(bytes(p))) + packed
    open(path, "wb").write(out)


def main(argv):
    if len(argv) >= 2 and argv[0] == "info":
        r = read(argv[1])
        print("frames", len(r["planes"][0]))
        print("hashes", " ".join(str(f) for f, _ in r["hashes"]))
        print("settings", " ".join(str(v) for v in r["settings"]))
        if r["facts"] is not None:
            print("facts", " ".join("%s=%d" % (k, v) for k, v in r["facts"].items()))
        return 0
    if len(argv) >= 3 and argv[0] == "edit":
        r = read(argv[1])
        args = argv[3:]
        while args:
            opt = args.pop(0)
            if opt == "--input":
                frame, plane, value = (int(args.pop(0)) for _ in range(3))
                r["planes"][plane][frame - 1] = value
            elif opt == "--flip-input":
                frame, plane, mask = (int(args.pop(0)) for _ in range(3))
                r["planes"][plane][frame - 1] ^= mask
            elif opt == "--setting":
                index, value = int(args.pop(0)), int(args.pop(0))
                r["settings"][index] = value
            elif opt == "--enemy-byte":
                index, value = int(args.pop(0)), int(args.pop(0))
                r["enemy"][index] = value
            elif opt == "--format":
                r["format"] = int(args.pop(0))
            elif opt == "--fact":
                name, value = args.pop(0), int(args.pop(0))
                r["facts"] = r["facts"] or dict.fromkeys(FACTS, 0)
                r["facts"][name] = value
            elif opt == "--facts-crc":
                r["facts_crc"] = int(args.pop(0))
            elif opt == "--state-word":
                index, value = int(args.pop(0)), int(args.pop(0))
                r["state"][index] = value & 0xFFFFFFFF
            else:
                raise SystemExit(f"unknown option {opt}")
        write(r, argv[2])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
