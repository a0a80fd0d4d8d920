#!/usr/bin/env python3
"""Makes the seeds of fuzz_art: each bitmap seed as an ART "DESIGN_ICON" stream (its length,
little-endian, and its zlib form; every byte rotated right by one bit, then combined with 0xD2).
Usage: make_art_seeds.py  (from anywhere; rewrites tests/fuzz/seeds/art/)"""
import pathlib
import struct
import zlib

seeds = pathlib.Path(__file__).resolve().parent / "seeds"


def scramble(data):
    return bytes((((b >> 1) | (b << 7)) & 0xFF) ^ 0xD2 for b in data)


out = seeds / "art"
out.mkdir(exist_ok=True)
for bmp in sorted((seeds / "bmp").glob("*.bmp")):
    plain = bmp.read_bytes()
    stream = struct.pack("<I", len(plain)) + zlib.compress(plain, 9)
    (out / (bmp.stem + ".icon")).write_bytes(scramble(stream))
