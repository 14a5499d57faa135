#!/usr/bin/env python3
"""Draws the program's waypoint symbol pictures: 24 by 24 pixel RGBA PNG files
for the built-in symbols 0 to 248 (resources 4703 + code) and the template of
new custom symbols (resource 4702), and the manifest that embeds them.

The artwork is our own and deliberately plain: coloured marker shapes for the
marker symbols, letters and digits in coloured badges, two-colour lights for
the navigation aids, small faces for the contacts, and for every other symbol
a rounded badge in a colour of its own with a two-letter abbreviation of its
name (no two badges share an abbreviation). The letters come from a 3 by 5
pixel font defined below.

Only the Python standard library is used (zlib for the PNG data), and the
output is deterministic, so running the script again gives the same bytes.
The output is committed; run this after changing the drawing or the names.

Usage: tools/gen_waypoint_symbols.py [repository root]
"""

import colorsys
import os
import struct
import sys
import zlib

SIZE = 24
FIRST_SYMBOL_RESOURCE = 4703
TEMPLATE_RESOURCE = 4702
SYMBOL_COUNT = 249
FIRST_NAME_STRING = 12400

# 3 by 5 glyphs, rows top to bottom.
FONT = {
    "A": ".#. #.# ### #.# #.#", "B": "##. #.# ##. #.# ##.", "C": ".## #.. #.. #.. .##", "D": "##. #.# #.# #.# ##.",
    "E": "### #.. ##. #.. ###", "F": "### #.. ##. #.. #..", "G": ".## #.. #.# #.# .##", "H": "#.# #.# ### #.# #.#",
    "I": "### .#. .#. .#. ###", "J": "..# ..# ..# #.# .#.", "K": "#.# #.# ##. #.# #.#", "L": "#.. #.. #.. #.. ###",
    "M": "#.# ### ### #.# #.#", "N": "##. #.# #.# #.# #.#", "O": ".#. #.# #.# #.# .#.", "P": "##. #.# ##. #.. #..",
    "Q": ".#. #.# #.# ##. .##", "R": "##. #.# ##. #.# #.#", "S": ".## #.. .#. ..# ##.", "T": "### .#. .#. .#. .#.",
    "U": "#.# #.# #.# #.# ###", "V": "#.# #.# #.# #.# .#.", "W": "#.# #.# ### ### #.#", "X": "#.# #.# .#. #.# #.#",
    "Y": "#.# #.# .#. .#. .#.", "Z": "### ..# .#. #.. ###", "0": "### #.# #.# #.# ###", "1": ".#. ##. .#. .#. ###",
    "2": "##. ..# .#. #.. ###", "3": "##. ..# .#. ..# ##.", "4": "#.# #.# ### ..# ..#", "5": "### #.. ##. ..# ##.",
    "6": ".## #.. ### #.# ###", "7": "### ..# .#. .#. .#.", "8": "### #.# ### #.# ###", "9": "### #.# ### ..# ##.",
    "+": "... .#. ### .#. ...",
}
FONT = {k: v.replace(" ", "") for k, v in FONT.items()}

COLOURS = {
    "Red": (208, 32, 32), "Green": (24, 150, 48), "Blue": (32, 72, 216),
    "White": (250, 250, 250), "Black": (16, 16, 16), "Amber": (240, 170, 0),
    "Orange": (240, 120, 16), "Violet": (140, 60, 200),
}
OUTLINE = (24, 24, 24, 255)
WHITE = (255, 255, 255, 255)


class Canvas:
    def __init__(self):
        self.pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][x] = colour if len(colour) == 4 else colour + (255,)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def shape(self, inside, colour, outline=OUTLINE):
        """Fills the pixels whose centres satisfy inside(x, y); the filled
        pixels with an unfilled 4-neighbour take the outline colour."""
        cells = {(x, y) for y in range(SIZE) for x in range(SIZE) if inside(x + 0.5, y + 0.5)}
        for (x, y) in cells:
            edge = any((x + dx, y + dy) not in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            self.put(x, y, outline if (edge and outline) else colour)

    def ellipse(self, cx, cy, rx, ry, colour, outline=OUTLINE):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour, outline)

    def polygon(self, points, colour, outline=OUTLINE):
        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.shape(inside, colour, outline)

    def text(self, text, cx, cy, scale, colour):
        width = len(text) * 3 * scale + (len(text) - 1) * scale
        x0 = cx - width // 2
        y0 = cy - (5 * scale) // 2
        for n, ch in enumerate(text):
            glyph = FONT[ch]
            for row in range(5):
                for col in range(3):
                    if glyph[row * 3 + col] == "#":
                        gx = x0 + n * 4 * scale + col * scale
                        gy = y0 + row * scale
                        self.rect(gx, gy, gx + scale - 1, gy + scale - 1, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_names(root):
    names = {}
    with open(os.path.join(root, "resources", "strings", "en.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t", 1)
            if len(fields) == 2 and fields[0].isdigit():
                n = int(fields[0]) - FIRST_NAME_STRING
                if 0 <= n < SYMBOL_COUNT:
                    names[n] = fields[1]
    missing = [n for n in range(SYMBOL_COUNT) if n not in names]
    if missing:
        sys.exit("symbol names missing from the string table: %s" % missing)
    return names


def marker(canvas, kind, colour):
    if kind == "Flag":
        canvas.rect(5, 3, 6, 21, OUTLINE)
        canvas.polygon([(7, 3), (20, 7.5), (7, 12)], colour)
    elif kind == "Pin":
        canvas.rect(11, 11, 12, 22, OUTLINE)
        canvas.ellipse(12, 8, 6, 6, colour)
    elif kind == "Diamond":
        canvas.polygon([(12, 1), (23, 12), (12, 23), (1, 12)], colour)
    elif kind == "Triangle":
        canvas.polygon([(12, 2), (23, 21), (1, 21)], colour)
    elif kind == "Square":
        canvas.shape(lambda x, y: 3 <= x <= 21 and 3 <= y <= 21, colour)
    elif kind == "Rectangle":
        canvas.shape(lambda x, y: 1 <= x <= 23 and 6 <= y <= 18, colour)
    elif kind == "Block":
        canvas.shape(lambda x, y: 4 <= x <= 22 and 4 <= y <= 22, (40, 40, 40), None)
        canvas.shape(lambda x, y: 2 <= x <= 20 and 2 <= y <= 20, colour)
    elif kind == "Circle":
        canvas.ellipse(12, 12, 10, 10, colour)
    elif kind == "Oval":
        canvas.ellipse(12, 12, 11, 7, colour)
    elif kind == "Dot":
        canvas.ellipse(12, 12, 6, 6, colour)
    else:
        return False
    return True


def navaid(canvas, colours):
    first = COLOURS[colours[0]]
    second = COLOURS[colours[-1]]
    canvas.rect(11, 17, 12, 23, OUTLINE)
    canvas.ellipse(12, 10, 8, 8, first)
    if second != first:
        canvas.shape(lambda x, y: x >= 12 and (x - 12) ** 2 + (y - 10) ** 2 <= 49, second, None)


def face(canvas, code, index):
    hue = (index * 0.137) % 1.0
    accent = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.8, 0.7))
    canvas.ellipse(12, 13, 9, 9, (240, 200, 150))
    # Hair (or hat) of a colour and height of its own; eyes; a mouth whose
    # width tells neighbours apart.
    top = 3 + index % 3
    canvas.shape(lambda x, y: (x - 12) ** 2 + (y - 13) ** 2 <= 81 and y <= top + 4, accent, None)
    canvas.rect(8, 12, 9, 13, OUTLINE)
    canvas.rect(15, 12, 16, 13, OUTLINE)
    half = 1 + index % 4
    canvas.rect(12 - half, 18, 11 + half, 18, (150, 40, 40))


def abbreviations(names, codes):
    """Two letters per name, distinct over all the given codes: the initials
    of the first two words when there are two, else the first letter and a
    later one."""
    used = set()
    result = {}
    for code in codes:
        words = ["".join(ch for ch in w.upper() if ch in FONT and ch.isalnum())
                 for w in names[code].replace("/", " ").replace("-", " ").split()]
        words = [w for w in words if w]
        letters = "".join(words)
        candidates = []
        if len(words) >= 2:
            candidates.append(words[0][0] + words[1][0])
        candidates += [letters[0] + ch for ch in letters[1:]]
        candidates += [a + b for a in "ABCDEFGHIJKLMNOPQRSTUVWXYZ" for b in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
        pick = next(c for c in candidates if c not in used)
        used.add(pick)
        result[code] = pick
    return result


def is_badge(code, name):
    kind, _, rest = name.partition(", ")
    if code == 18 or name == "Circle with X" or kind in ("Navaid", "Buoy", "Contact"):
        return False
    if kind.startswith("Letter ") or kind.startswith("Number "):
        return False
    return not (rest in COLOURS and marker(Canvas(), kind, COLOURS[rest]))


def draw_symbol(code, name, badge_text):
    canvas = Canvas()
    kind, _, rest = name.partition(", ")
    if code == 18:  # "Waypoint": the picture of every unknown symbol
        canvas.ellipse(12, 12, 9, 9, WHITE)
        canvas.ellipse(12, 12, 4, 4, COLOURS["Red"])
    elif rest in COLOURS and marker(canvas, kind, COLOURS[rest]):
        pass
    elif kind.startswith("Letter ") or kind.startswith("Number "):
        colour = COLOURS[rest]
        if kind.startswith("Letter "):
            canvas.ellipse(12, 12, 10, 10, colour)
        else:
            canvas.shape(lambda x, y: 2 <= x <= 22 and 2 <= y <= 22, colour)
        canvas.text(kind[-1], 12, 12, 3, WHITE)
    elif kind == "Navaid":
        navaid(canvas, rest.split("/"))
    elif kind == "Buoy":
        # A floating body with a top mark, on a line of water.
        canvas.rect(1, 20, 22, 21, (40, 110, 200))
        canvas.polygon([(7, 19), (17, 19), (14, 8), (10, 8)], COLOURS[rest])
        canvas.ellipse(12, 5, 3, 3, COLOURS[rest])
    elif kind == "Contact":
        face(canvas, code, code - 119 if code < 221 else code - 221 + 20)
    elif name == "Circle with X":
        canvas.ellipse(12, 12, 10, 10, WHITE)
        for i in range(-5, 6):
            canvas.rect(12 + i, 12 + i, 12 + i, 12 + i, OUTLINE)
            canvas.rect(12 + i, 12 - i, 12 + i, 12 - i, OUTLINE)
    else:
        hue = (code * 0.618034) % 1.0
        colour = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.75, 0.65))
        canvas.shape(lambda x, y: 1 <= x <= 23 and 1 <= y <= 23 and
                     not ((x < 3 or x > 21) and (y < 3 or y > 21)), colour)
        canvas.text(badge_text, 12, 12, 2, WHITE)
    return canvas


def draw_template():
    canvas = Canvas()
    canvas.shape(lambda x, y: 1 <= x <= 23 and 1 <= y <= 23, (220, 220, 220))
    canvas.text("+", 12, 12, 3, (96, 96, 96))
    return canvas


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    names = read_names(root)
    out = os.path.join(root, "resources", "images", "waypoint-symbols")
    os.makedirs(out, exist_ok=True)
    badges = abbreviations(names, [c for c in range(SYMBOL_COUNT) if is_badge(c, names[c])])
    manifest = ["# Waypoint symbol pictures, drawn by tools/gen_waypoint_symbols.py.",
                "# Resource 4702 is the template of new custom symbols; 4703 + code is a",
                "# built-in symbol."]
    pictures = [(TEMPLATE_RESOURCE, draw_template())]
    pictures += [(FIRST_SYMBOL_RESOURCE + c, draw_symbol(c, names[c], badges.get(c))) for c in range(SYMBOL_COUNT)]
    encoded = [canvas.png() for _, canvas in pictures]
    if len(set(encoded)) != len(encoded):
        sys.exit("two symbols got the same picture")
    for resource, canvas in pictures:
        file_name = "%d.png" % resource
        with open(os.path.join(out, file_name), "wb") as f:
            f.write(canvas.png())
        manifest.append("%d\tPNG\t%s" % (resource, file_name))
    with open(os.path.join(out, "manifest.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
