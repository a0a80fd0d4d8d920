#!/usr/bin/env python3
"""wrencat thumbnail on every design of the corpus, its PNG files read back here from their bytes.

Usage: thumbnail_test.py WRENCAT CORPUS SHEET.png

Every design that loads gives a well-formed square RGBA PNG (signature, chunk CRCs, IDAT inflated
and unfiltered) holding the hoop as an opaque card with the hoop's proportions, centred, and
its stitches (if it has any) in at most as many colours as the design has threads. A file that does not load, an
oversized file and a wrong size fail with a message and leave no file. All thumbnails go onto one
contact sheet, SHEET.png.
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WHITE = (255, 255, 255)


def read_png(path):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGBA PNG, checking every chunk."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        assert len(body) == length, "chunk %r cut short" % kind
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert crc == zlib.crc32(kind + body) & 0xFFFFFFFF, "bad CRC in %r" % kind
        chunks.append((kind, body))
        pos += 12 + length
    assert chunks[0][0] == b"IHDR" and chunks[-1][0] == b"IEND", [c[0] for c in chunks]
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    assert (depth, colour, compression, filtering, interlace) == (8, 6, 0, 0, 0), chunks[0][1]
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * 4
    assert len(raw) == height * (stride + 1), "IDAT holds %d bytes" % len(raw)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            else:
                assert kind == 0, "filter type %d" % kind
        rows.append([tuple(line[x:x + 4]) for x in range(0, stride, 4)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rgb_rows):
    """An 8-bit RGB PNG of rows of bytes."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rgb_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def run(*args):
    return subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


def check_fails_cleanly(wrencat, args, out, expected_status=1):
    done = run(wrencat, "thumbnail", *args)
    assert done.returncode == expected_status, (args, done.returncode, done.stderr)
    assert done.stderr.strip(), (args, "no message")
    assert not os.path.exists(out), (args, "a failed thumbnail left its file")
    leftovers = os.listdir(os.path.dirname(out))
    assert not [n for n in leftovers if n.startswith(os.path.basename(out))], leftovers


def check_picture(path, size, design, name):
    width, height, rows = read_png(path)
    assert (width, height) == (size, size), (name, width, height)
    opaque = [(x, y) for y in range(height) for x in range(width) if rows[y][x][3] != 0]
    assert all(rows[y][x][3] in (0, 255) for y in range(height) for x in range(width)), name
    inked = {rows[y][x][:3] for x, y in opaque} - {WHITE}
    # Stitches show as thread colours; a design without any (a blank file) is its empty hoop.
    assert bool(inked) == (design["stitchCount"] > 0), (name, len(inked), design["stitchCount"])
    # Each thread colour is drawn as itself: never more colours than threads (a design without a
    # colour list draws in one).
    assert len(inked) <= max(design["colourCount"], 1), (name, len(inked), design["colourCount"])
    # A design inside its hoop shows the hoop as a card of the hoop's proportions, as large as the
    # square allows and centred in it.
    hoop, ext = design["hoop"], design["extents"]
    hoop_w, hoop_h = hoop[2] - hoop[0], hoop[3] - hoop[1]
    if ext[2] - ext[0] <= hoop_w and ext[3] - ext[1] <= hoop_h:
        xs = [x for x, _ in opaque]
        ys = [y for _, y in opaque]
        card_w, card_h = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
        assert max(card_w, card_h) >= size - 1, (name, card_w, card_h)
        assert abs(card_w * hoop_h - card_h * hoop_w) <= 2 * max(hoop_w, hoop_h), (name, card_w, card_h, hoop)
        assert abs(min(xs) - (size - 1 - max(xs))) <= 1 and abs(min(ys) - (size - 1 - max(ys))) <= 1, name
    return rows


def main():
    wrencat, corpus, sheet = sys.argv[1:4]
    files = sorted(os.path.join(folder, name) for folder, _, names in os.walk(corpus) for name in names
                   if os.path.splitext(name)[1].lower() not in (".zip", ".md", ".tsv"))
    drawn, refused, thumbnails = 0, 0, []
    with tempfile.TemporaryDirectory() as scratch:
        for number, path in enumerate(files):
            name = os.path.relpath(path, corpus)
            info = run(wrencat, "info", "--json", path)
            design = json.loads(info.stdout)
            out = os.path.join(scratch, "%d.png" % number)
            if design["result"] != 0:
                check_fails_cleanly(wrencat, [path, out], out)
                refused += 1
                continue
            done = run(wrencat, "thumbnail", "--size", "96", path, out)
            assert done.returncode == 0 and not done.stderr, (name, done.returncode, done.stderr)
            thumbnails.append(check_picture(out, 96, design, name))
            drawn += 1

        # Sizes at both limits and an odd one; sizes beyond them are a wrong command line.
        sample = os.path.join(corpus, "pec", "emm-shamrockin.pec")
        design = json.loads(run(wrencat, "info", "--json", sample).stdout)
        for size in (16, 255, 1024):
            out = os.path.join(scratch, "size-%d.png" % size)
            assert run(wrencat, "thumbnail", "--size", str(size), sample, out).returncode == 0, size
            check_picture(out, size, design, "%s at %d" % (sample, size))
        out = os.path.join(scratch, "default.png")
        assert run(wrencat, "thumbnail", sample, out).returncode == 0
        assert read_png(out)[:2] == (256, 256)
        for size in ("15", "1025", "big", ""):
            check_fails_cleanly(wrencat, ["--size", size, sample, os.path.join(scratch, "wrong.png")],
                                os.path.join(scratch, "wrong.png"), 2)

        # A bitmap gives its picture: 3 x 1 pixels (red, green, blue) across a 48-pixel square.
        bitmap = os.path.join(scratch, "stripes.bmp")
        pixels = bytes((0, 0, 255, 0, 255, 0, 255, 0, 0)) + b"\0" * 3
        with open(bitmap, "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
                    struct.pack("<IiiHHIIiiII", 40, 3, 1, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels)
        out = os.path.join(scratch, "stripes.png")
        done = run(wrencat, "thumbnail", "--size", "48", bitmap, out)
        assert done.returncode == 0, done.stderr
        _, _, rows = read_png(out)
        assert [rows[24][x] for x in (8, 24, 40)] == [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)], rows[24]
        assert rows[0][24][3] == 0 and rows[47][24][3] == 0

        # Damaged and hostile files: a PES cut inside its header, bytes that are no design, a
        # file larger than any design (sparse, so it costs no disk), and a missing file.
        pes = next(path for path in files if path.lower().endswith(".pes"))
        original = open(pes, "rb").read()
        cases = {"cut.pes": original[:20], "noise.dst": bytes(range(7)), "noise.pec": b"#PEC0001" + b"\xff" * 3}
        for file_name, content in cases.items():
            damaged = os.path.join(scratch, file_name)
            with open(damaged, "wb") as f:
                f.write(content)
            check_fails_cleanly(wrencat, [damaged, damaged + ".png"], damaged + ".png")
        huge = os.path.join(scratch, "huge.pes")
        with open(huge, "wb") as f:
            f.truncate(65 << 20)
        check_fails_cleanly(wrencat, [huge, huge + ".png"], huge + ".png")
        check_fails_cleanly(wrencat, [os.path.join(scratch, "missing.pes"), os.path.join(scratch, "m.png")],
                            os.path.join(scratch, "m.png"))
        # An OUT that cannot be created: a message, nothing written.
        nowhere = os.path.join(scratch, "no-such-folder", "out.png")
        done = run(wrencat, "thumbnail", sample, nowhere)
        assert done.returncode == 1 and done.stderr.strip(), (done.returncode, done.stderr)
        assert not os.path.exists(os.path.dirname(nowhere))
        # A failure leaves an earlier picture of that name as it was.
        kept = os.path.join(scratch, "kept.png")
        with open(kept, "wb") as f:
            f.write(b"earlier")
        assert run(wrencat, "thumbnail", os.path.join(scratch, "noise.dst"), kept).returncode == 1
        assert open(kept, "rb").read() == b"earlier"
        assert not [n for n in os.listdir(scratch) if not n.endswith((".png", ".pes", ".pec", ".dst", ".bmp"))], \
            sorted(os.listdir(scratch))

    # The contact sheet: every thumbnail on grey (which shows the transparent square round the
    # hoop), 12 to a row with a 4-pixel gap.
    cell, gap, across = 96, 4, 12
    down = (len(thumbnails) + across - 1) // across
    width, height = across * (cell + gap) + gap, down * (cell + gap) + gap
    grey = (200, 200, 200)
    canvas = [bytearray(bytes(grey) * width) for _ in range(height)]
    for k, rows in enumerate(thumbnails):
        left, top = gap + (k % across) * (cell + gap), gap + (k // across) * (cell + gap)
        for y, row in enumerate(rows):
            line = canvas[top + y]
            for x, (r, g, b, a) in enumerate(row):
                if a:
                    line[3 * (left + x):3 * (left + x) + 3] = bytes((r, g, b))
    os.makedirs(os.path.dirname(os.path.abspath(sheet)), exist_ok=True)
    write_png(sheet, width, height, canvas)
    assert drawn >= 100, drawn
    print("wrencat thumbnail: %d designs drawn, %d files refused cleanly; contact sheet %s" % (drawn, refused, sheet))


if __name__ == "__main__":
    main()
