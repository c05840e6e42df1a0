"""What a replay the window wrote says about the match: the keys each player held, frame by
frame, read from the file (docs/replay-format.md), and the moves each ship made under them,
from the states the headless driver plays the replay to."""

import json
import struct
import zlib

# Key bits of a frame's input (match/FrameInput.h).
KEY_LEFT = 1 << 2
KEY_RIGHT = 1 << 3


def frame_keys(path):
    """Each frame's keys of player 1 and of player 2, as two lists of N bytes. Raises
    ValueError for a file this reader does not know."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"ZANBITRP":
        raise ValueError("not a replay: " + path)
    version, text_length = struct.unpack_from("<IH", data, 8)
    if version not in (1, 2):
        raise ValueError("replay format %d, this reader knows 1 and 2: %s" % (version, path))
    at = 14 + text_length
    if version == 2:
        facts_size, = struct.unpack_from("<H", data, at)
        at += 2 + facts_size  # the facts, which this reader does not need
    payload_size, packed_size, _ = struct.unpack_from("<III", data, at)
    payload = zlib.decompress(data[at + 12:at + 12 + packed_size])
    if len(payload) != payload_size:
        raise ValueError("damaged: " + path)
    at = 22 * 4  # the settings
    enemy_size, = struct.unpack_from("<I", payload, at)
    at += 4 + enemy_size
    _, state_size = struct.unpack_from("<II", payload, at)
    at += 8 + state_size
    frames, = struct.unpack_from("<I", payload, at)
    at += 4

    def plane(n):
        # Each byte is the value XOR the frame before's, so that held keys pack well.
        values = []
        value = 0
        for byte in payload[at + n * frames:at + (n + 1) * frames]:
            value ^= byte
            values.append(value)
        return values

    return plane(0), plane(2)


def steering(lines):
    """The runs of steered moves in a match's states (the headless driver's --state lines),
    in order, as (ship, direction): the frames in which a ship's x changed while no knock-back
    moved it."""
    runs = []
    previous = None
    for line in lines:
        state = json.loads(line)
        if "ships" not in state:
            continue  # the enemy types, first
        ships = state["ships"]
        if previous is not None:
            for ship in range(2):
                dx = ships[ship]["x"] - previous[ship]["x"]
                if dx != 0 and ships[ship]["knock"] == 0 and previous[ship]["knock"] == 0:
                    run = (ship, 1 if dx > 0 else -1)
                    if not runs or runs[-1] != run:
                        runs.append(run)
        previous = ships
    return runs
