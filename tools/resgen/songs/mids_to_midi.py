#!/usr/bin/env python3
"""Listening aid: turns one of the game's MIDS songs into a standard MIDI file, so it can
be rendered with fluidsynth and measured with sox.

    mids_to_midi.py song.mids song.mid [loops]
"""
import struct
import sys


def read_mids(data):
    assert data[0:4] == b"RIFF" and data[8:12] == b"MIDS"
    pos = 12
    division = None
    events = []
    while pos + 8 <= len(data):
        tag = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            division = struct.unpack_from("<I", body, 0)[0]
        elif tag == b"data":
            count = struct.unpack_from("<I", body, 0)[0]
            p = 4
            for _ in range(count):
                _start, nbytes = struct.unpack_from("<II", body, p)
                p += 8
                for q in range(p, p + nbytes, 12):
                    delta, _sid, ev = struct.unpack_from("<III", body, q)
                    events.append((delta, ev))
                p += nbytes
        pos += 8 + size + (size & 1)
    return division, events


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


def main():
    src, dst = sys.argv[1], sys.argv[2]
    loops = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    division, events = read_mids(open(src, "rb").read())
    track = bytearray()
    pending = 0
    for _ in range(loops):
        for delta, ev in events:
            pending += delta
            kind = ev >> 24
            if kind == 0x01:
                us = ev & 0xFFFFFF
                track += vlq(pending) + bytes([0xFF, 0x51, 3, us >> 16, (us >> 8) & 0xFF, us & 0xFF])
            elif kind == 0x00:
                status = ev & 0xFF
                d1 = (ev >> 8) & 0xFF
                d2 = (ev >> 16) & 0xFF
                if status & 0xF0 in (0xC0, 0xD0):
                    track += vlq(pending) + bytes([status, d1])
                else:
                    track += vlq(pending) + bytes([status, d1, d2])
            else:
                continue  # a no-op keeps its time in `pending`
            pending = 0
    # Keep the final silence (the loop's bar line) with a marker event.
    track += vlq(pending) + bytes([0xFF, 0x06, 3]) + b"end"
    track += vlq(0) + bytes([0xFF, 0x2F, 0])
    with open(dst, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, division))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


if __name__ == "__main__":
    main()
