#!/usr/bin/env python3
"""Independent packer and unpacker of the block-file container.

    blockfile.py pack SOURCE DEST     write DEST as a block file of SOURCE
    blockfile.py unpack SOURCE DEST   write the unpacked bytes of SOURCE
    blockfile.py sample DEST          write the sample input of the fixtures
"""
import random
import struct
import sys
import zlib

BLOCK = 131072


def pack(data):
    count = (len(data) + BLOCK - 1) // BLOCK
    header = b"blok" + struct.pack("<III", 1, BLOCK, count) + b"zlib" + struct.pack("<Q", len(data)) + bytes(12)
    position = 40 + 10 * count
    table, blocks = b"", b""
    for i in range(count):
        block = data[i * BLOCK:(i + 1) * BLOCK].ljust(BLOCK, b"\0")
        packed = zlib.compress(block, 9)
        flags = 1
        if len(packed) >= BLOCK:
            flags, packed = 0, block
        table += struct.pack("<HII", flags, len(packed), position)
        blocks += packed
        position += len(packed)
    return header + table + blocks


def unpack(data):
    magic, version, size, count, codec, total = struct.unpack_from("<4sIII4sQ", data, 0)
    assert magic == b"blok" and version == 1
    position = struct.unpack_from("<HII", data, 40)[2]
    out = b""
    for i in range(count):
        flags, length, _ = struct.unpack_from("<HII", data, 40 + 10 * i)
        stored = data[position:position + length]
        out += zlib.decompress(stored) if flags & 1 else stored
        position += length
    return out[:total]


def sample():
    rng = random.Random(12)
    text = b"".join(b"Line %d of the compressible block\n" % i for i in range(4000))[:BLOCK]
    noise = bytes(rng.getrandbits(8) for _ in range(BLOCK))
    tail = b"tail " * 10000
    return text + noise + tail


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "sample":
        open(sys.argv[2], "wb").write(sample())
    else:
        source = open(sys.argv[2], "rb").read()
        open(sys.argv[3], "wb").write(pack(source) if command == "pack" else unpack(source))
