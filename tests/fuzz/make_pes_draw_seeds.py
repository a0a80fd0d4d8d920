#!/usr/bin/env python3
"""Makes the seeds of fuzz_pes_draw: small object-based PES files (no card data) with every object
class the drawing knows: rectangles, ellipses, arcs, pies and chords, lines with curves, a stitch
object, a punch object with a satin column and lettering of each kind. The contact sheets show them
too. Usage: make_pes_draw_seeds.py  (from anywhere; rewrites tests/fuzz/seeds/pes_draw/)"""
import pathlib
import struct

out = pathlib.Path(__file__).resolve().parent / "seeds" / "pes_draw"


class PesObjects:
    def __init__(self, hoop=0):
        self.body = bytearray()
        self.objects = 0
        self.classes = {}
        self.counter = 0
        self.hoop = hoop

    def tag(self, name):
        if name in self.classes:
            self.body += struct.pack("<H", 0x8000 | self.classes[name])
            self.counter += 1
            return
        self.body += struct.pack("<HHH", 0xFFFF, 0, len(name)) + name.encode()
        self.counter += 1
        self.classes[name] = self.counter
        self.counter += 1

    def begin(self, name, bounds, transform=(1, 0, 0, 1, 0, 0)):
        self.objects += 1
        self.tag(name)
        data = len(self.body)
        self.body += struct.pack("<4h4h6f", *bounds, *bounds, *transform)
        return data

    def pad(self, data, offset):
        self.body += bytes(data + offset - len(self.body))

    def style(self, data, open_=0, outline=1, thin=0, colour=5, width=0, fill=0, fill_colour=7):
        self.pad(data, 0x4E)
        struct.pack_into("<5H", self.body, data + 0x28, open_, outline, thin, colour, width)
        struct.pack_into("<H", self.body, data + 0x38, fill)
        struct.pack_into("<H", self.body, data + 0x40, fill_colour)

    def segment(self, cls, kind, block, points):
        self.tag(cls)
        self.body += struct.pack("<3H", kind, block, len(points))
        for x, y in points:
            self.body += struct.pack("<2h", x, y)

    def rect(self, r, radius, **style):
        data = self.begin("CEmbRect", r)
        self.style(data, **style)
        self.body += struct.pack("<h4h", radius, *r)

    def circ(self, r, kind, start, end, **style):
        data = self.begin("CEmbCirc", r)
        self.style(data, **style)
        self.body += struct.pack("<H2f4h", kind, start, end, *r)

    def line(self, points, **style):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        data = self.begin("CEmbLine", (min(xs), min(ys), max(xs), max(ys)))
        self.style(data, **style)
        self.body += struct.pack("<h", len(points))
        for p in points:
            self.body += struct.pack("<6hBB", *p, 0)

    def stitches(self, segments, colours, bounds, transform=(1, 0, 0, 1, 0, 0)):
        data = self.begin("CEmbOne", bounds, transform)
        self.body += struct.pack("<H", 1)
        self.pad(data, 0x3A)
        self.body += struct.pack("<H", len(segments))
        for s in segments:
            self.segment("CSewSeg", *s)
        self.body += struct.pack("<H", len(colours))
        for c in colours:
            self.body += struct.pack("<2H", *c)

    def punch(self, chain, colour, bounds, transform=(1, 0, 0, 1, 0, 0)):
        data = self.begin("CEmbPunch", bounds, transform)
        self.pad(data, 0x2A)
        for s in chain:
            self.segment("CSewFigSeg", *s)
        self.body += struct.pack("<6H", 0, 0, 0, colour, 0, 0)

    def lettering(self, cls, letters, line_starts, align, origin, bounds, transform=(1, 0, 0, 1, 0, 0)):
        self.begin(cls, bounds, transform)
        self.body += struct.pack("<h", len(letters))
        for size, colour, advance, units, depth, chain in letters:
            self.tag("CLetter")
            letter = bytearray(0x2A)
            struct.pack_into("<f", letter, 0x04, size)
            struct.pack_into("<h", letter, 0x16, colour)
            struct.pack_into("<hh", letter, 0x1C, advance, units)
            struct.pack_into("<h", letter, 0x26, depth)
            self.body += letter
            for s in chain:
                self.segment("CSewSeg", *s)
        self.body += struct.pack("<H", len(line_starts))
        for i in line_starts:
            self.body += struct.pack("<H", i)
        block = bytearray(0x14 if cls == "CEmbNText" else 0x18)
        struct.pack_into("<ffH", block, 0, 10.0, 100.0, align)
        struct.pack_into("<ff", block, 0x0C, *origin)
        self.body += block

    def file(self):
        # The card-data offset points beyond the file: the design is drawn from its objects.
        return b"#PES0001" + struct.pack("<I", 0xFFFFFF) + bytes([self.hoop, 0, 1, 0, self.objects, 0]) + self.body


def satin(x, y, width, height, count):
    """A zig-zag down a column: even points on the left edge, odd ones on the right."""
    return [(x + (width if i % 2 else 0), y + i * height // (count - 1)) for i in range(count)]


def glyph(colour, shape):
    """A letter of 100 font units: a satin stroke or a bar, and a running outline."""
    chain = [(3, 0, satin(10, -90, 25, 90, 12))]
    if shape == "bar":
        chain.append((5, 0, satin(10, -50, 70, 12, 6)))
    chain.append((0, 0, [(0, -100), (80, -100), (80, 0), (0, 0), (0, -100)]))
    return (120.0, colour, 90, 100, 20, chain)


def shapes():
    f = PesObjects()
    f.rect((560, 560, 900, 780), 0, fill=1, fill_colour=7, colour=5, width=6)
    f.rect((940, 560, 1440, 780), 100, fill=1, fill_colour=13, colour=20, thin=1)
    f.circ((560, 820, 820, 1080), 0, 0, 0, fill=1, fill_colour=2, colour=20, thin=1)
    f.circ((860, 820, 1120, 1080), 2, 30, 300, fill=1, fill_colour=4, colour=20, thin=1)
    f.circ((1160, 820, 1440, 1080), 3, 200, 340, fill=1, fill_colour=10, colour=20, thin=1)
    f.circ((560, 1120, 820, 1440), 1, 0, 270, colour=3, width=8)
    f.line([(860, 1440, 0, 0, 900, 1120, 1), (1000, 1200, 940, 1300, 1060, 1100, 0x11),
            (1140, 1440, 1100, 1120, 0, 0, 0x10)], fill=1, fill_colour=37, colour=20, thin=1)
    f.line([(1180, 1140, 0, 0, 0, 0, 0), (1440, 1140, 0, 0, 0, 0, 0), (1180, 1440, 0, 0, 1300, 1200, 1),
            (1440, 1440, 1380, 1500, 0, 0, 0x10)], open_=1, colour=12, width=3)
    return f.file()


def stitches_and_punch():
    f = PesObjects()
    zigzag = [(x, 0 if x % 40 == 0 else 120) for x in range(0, 401, 20)]
    f.stitches([(0, 1, zigzag), (1, 1, [(400, 0), (400, 300)]), (0, 2, [(400, 300), (0, 300), (0, 180), (400, 180)])],
               [(0, 5), (2, 36)], (600, 600, 1000, 900), (1, 0, 0, 1, 600, 600))
    f.punch([(1, 0, [(0, 0), (300, 0)]), (3, 0, satin(0, 20, 60, 300, 30)), (3, 0, satin(120, 20, 60, 300, 30)),
             (0, 0, [(0, 340), (300, 340)])], 10, (1050, 600, 1400, 960), (1, 0, 0, 1, 1050, 600))
    f.punch([(3, 0, satin(0, 0, 40, 200, 20))], 15, (700, 1000, 1100, 1400), (0.7071, 0.7071, -0.7071, 0.7071, 900, 1050))
    return f.file()


def lettering():
    f = PesObjects(hoop=1)
    word = [glyph(c, s) for c, s in ((5, "i"), (7, "bar"), (13, "i"), (10, "bar"))]
    f.lettering("CEmbNText", word + word[:2], [4], 1, (1000.0, 400.0), (700, 250, 1300, 720))
    f.lettering("CEmbDText", word, [], 0, (0.0, 0.0), (500, 800, 1100, 1000), (1, 0, -0.3, 1, 500, 950))
    f.lettering("CEmbAText", word[:3], [], 0, (0.0, 0.0), (600, 1200, 1400, 1500), (0, 1, -1, 0, 3000, 3000))
    return f.file()


out.mkdir(parents=True, exist_ok=True)
for name, data in (("shapes.pes", shapes()), ("stitches-punch.pes", stitches_and_punch()), ("lettering.pes", lettering())):
    (out / name).write_bytes(data)
