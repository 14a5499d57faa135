#!/usr/bin/env python3
"""Draws the pictures the map renderers use: the point icons of the map icon
list, the road-shield backgrounds, the topmarks of navigation aids, the line
images of the image pens and the fill textures of the brushes, and the
manifest that embeds them. Every file is an RGBA PNG named by its resource id.

The artwork is our own and plain on purpose. Land icons are coloured badges
of a shape and colour of their own, with the icon's number in a 3 by 5 pixel
font, so two icons never look alike. Icons that the program recolours carry
the exact marker colours it replaces, and nothing else in those colours:
- light and navaid templates: flare 0xFF00FF, outline 0x0000FF, base
  0x800000, and four pattern bands 0xFFFF00, 0x00FFFF, 0xFF0000, 0x00FF00
  (the navaid template has no bands);
- marine templates: outline 0x0000FF, upper fill 0x00FF00, lower fill
  0xFF0000.
Everything is drawn without anti-aliasing so those colours stay exact. Line
images are opaque black where the line is drawn (the pen's colour replaces
it) and transparent elsewhere.

Only the Python standard library is used (zlib for the PNG data), and the
output is deterministic, so running the script again gives the same bytes.
The output is committed; run this after changing the drawing.

Usage: tools/gen_map_pictures.py [repository root]
"""

import colorsys
import os
import struct
import sys
import zlib

FONT = {
    "0": "### #.# #.# #.# ###", "1": ".#. ##. .#. .#. ###", "2": "##. ..# .#. #.. ###",
    "3": "##. ..# .#. ..# ##.", "4": "#.# #.# ### ..# ..#", "5": "### #.. ##. ..# ##.",
    "6": ".## #.. ### #.# ###", "7": "### ..# .#. .#. .#.", "8": "### #.# ### #.# ###",
    "9": "### #.# ### ..# ##.",
}
FONT = {k: v.replace(" ", "") for k, v in FONT.items()}

CLEAR = (0, 0, 0, 0)
INK = (24, 24, 24, 255)
PAPER = (250, 250, 250, 255)
BLACK = (0, 0, 0, 255)

# Marker colours of the templates.
FLARE = (0xFF, 0x00, 0xFF, 255)
OUTLINE = (0x00, 0x00, 0xFF, 255)
BASE = (0x80, 0x00, 0x00, 255)
BANDS = [(0xFF, 0xFF, 0x00, 255), (0x00, 0xFF, 0xFF, 255), (0xFF, 0x00, 0x00, 255), (0x00, 0xFF, 0x00, 255)]
MARINE_UPPER = (0x00, 0xFF, 0x00, 255)
MARINE_LOWER = (0xFF, 0x00, 0x00, 255)

FIRST_ICON = 26010
SECOND_ICON = 26200
ICON_COUNT = 289

# Icons of sizes other than 24 x 24.
ICON_SIZES = {i: (64, 64) for i in list(range(152, 161)) + [270, 271, 274, 275, 276, 286]}
ICON_SIZES.update({269: (56, 56), 288: (80, 57), 165: (41, 24), 173: (84, 24), 197: (32, 24),
                   205: (105, 24), 202: (24, 21)})
# Templates of lights (banded) and of the navaid (no bands).
LIGHT_TEMPLATES = {92, 97, 152, 153, 154, 155, 156, 157, 158, 159, 160, 270, 271, 272, 273, 274,
                   275, 276, 286, 288}
NAVAID_TEMPLATES = {269}
# Icons that marine points are drawn with, coloured by their colour codes.
MARINE_TEMPLATES = set(range(100, 152)) | set(range(161, 269)) | {277, 278, 279, 280, 281, 282,
                                                                    283, 284, 285, 287}


def icon_resource(index):
    return FIRST_ICON + index if index <= 160 else index + 26039


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def shape(self, inside, fill, edge):
        """Fills the pixels whose centres are inside; those with a neighbour
        outside become the edge colour."""
        mask = [[inside(x + 0.5, y + 0.5) for x in range(self.width)] for y in range(self.height)]
        for y in range(self.height):
            for x in range(self.width):
                if not mask[y][x]:
                    continue
                border = any(not (0 <= x + dx < self.width and 0 <= y + dy < self.height) or
                             not mask[y + dy][x + dx]
                             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                colour = edge if border and edge else (fill(x, y) if callable(fill) else fill)
                self.put(x, y, colour)

    def text(self, text, cx, cy, colour):
        width = 4 * len(text) - 1
        x0 = cx - width // 2
        y0 = cy - 2
        for i, ch in enumerate(text):
            glyph = FONT[ch]
            for gy in range(5):
                for gx in range(3):
                    if glyph[gy * 3 + gx] == "#":
                        self.put(x0 + 4 * i + gx, y0 + gy, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def outline_of(kind, w, h):
    """Inside tests of the badge shapes, by kind."""
    cx, cy = w / 2, h / 2
    rx, ry = w / 2 - 0.5, h / 2 - 0.5
    if kind == 0:
        return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
    if kind == 1:
        return lambda x, y: 1 <= x <= w - 1 and 1 <= y <= h - 1
    if kind == 2:
        return lambda x, y: abs(x - cx) / rx + abs(y - cy) / ry <= 1
    if kind == 3:
        return lambda x, y: y >= 1 and abs(x - cx) <= (y / h) * rx
    if kind == 4:
        return lambda x, y: (abs(x - cx) <= rx and abs(y - cy) <= ry * 0.55) or \
            (abs(x - cx) <= rx * 0.55 and abs(y - cy) <= ry)
    return lambda x, y: y <= h - 1 and abs(x - cx) <= ((h - y) / h) * rx


def safe_colour(index):
    """A badge colour of its own that is never one of the marker colours."""
    hue = (index * 0.61803398875) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.55, 0.80)
    return (int(r * 255) | 1, int(g * 255) | 1, int(b * 255) | 1, 255)


def land_icon(index, w, h):
    canvas = Canvas(w, h)
    canvas.shape(outline_of(index % 6, w, h), safe_colour(index), INK)
    canvas.text(str(index), w // 2, h // 2, PAPER if index % 2 else INK)
    return canvas


def light_icon(index, w, h, banded):
    canvas = Canvas(w, h)
    # A tower on a base, a flare to the upper right.
    tw = max(4, w // 4)
    tx0 = w // 2 - tw // 2
    ty0 = h // 4
    ty1 = h - max(3, h // 8)
    canvas.rect(w // 2 - tw, ty1, w // 2 + tw, h, BASE)
    if banded:
        band_height = max(1, (ty1 - ty0) // 4)
        for i, colour in enumerate(BANDS):
            y0 = ty0 + i * band_height
            y1 = ty1 if i == 3 else y0 + band_height
            canvas.rect(tx0, y0, tx0 + tw, y1, colour)
    else:
        canvas.rect(tx0, ty0, tx0 + tw, ty1, PAPER)
    for y in range(ty0, ty1):
        canvas.put(tx0 - 1, y, OUTLINE)
        canvas.put(tx0 + tw, y, OUTLINE)
    canvas.rect(tx0 - 1, ty0 - 1, tx0 + tw + 1, ty0, OUTLINE)
    fx, fy = w // 2 + tw, ty0
    radius = max(3, min(w, h) // 5 + index % 3)
    canvas.shape(lambda x, y: (x - fx) ** 2 + (y - fy) ** 2 <= radius * radius and x >= fx - 1 and y <= fy + 1,
                 FLARE, None)
    return canvas


def marine_icon(index, w, h):
    canvas = Canvas(w, h)
    kind = index % 6
    middle = h // 2
    canvas.shape(outline_of(kind, w, h), lambda x, y: MARINE_UPPER if y < middle else MARINE_LOWER,
                 OUTLINE)
    canvas.text(str(index % 1000), w // 2, middle, OUTLINE)
    return canvas


def draw_icon(index):
    w, h = ICON_SIZES.get(index, (24, 24))
    if index in LIGHT_TEMPLATES:
        return light_icon(index, w, h, True)
    if index in NAVAID_TEMPLATES:
        return light_icon(index, w, h, False)
    if index in MARINE_TEMPLATES:
        return marine_icon(index, w, h)
    return land_icon(index, w, h)


# Road shields 26520 + kind: background colour, frame colour, shape.
SHIELDS = [
    ((250, 250, 250, 255), INK, 1),        # plain box
    ((30, 70, 160, 255), (200, 40, 40, 255), 5),  # interstate-like crest
    ((250, 250, 250, 255), INK, 5),        # highway crest
    ((250, 250, 250, 255), INK, 0),        # oval
    ((40, 120, 60, 255), PAPER, 1),        # green box
    ((30, 70, 160, 255), PAPER, 1),        # blue box
    ((200, 40, 40, 255), PAPER, 1),        # red box
    ((240, 200, 40, 255), INK, 1),         # yellow box
    ((120, 120, 120, 255), PAPER, 2),      # diamond
]


def draw_shield(kind):
    fill, edge, shape = SHIELDS[kind]
    canvas = Canvas(32, 32)
    if shape == 5:
        inside = lambda x, y: (2 <= x <= 30 and 3 <= y <= 18) or \
            (y > 18 and y <= 30 and abs(x - 16) <= 14 - (y - 18) * 1.1)
    else:
        inside = outline_of(shape, 32, 32)
    canvas.shape(inside, fill, edge)
    return canvas


TOPMARKS = [
    (1, 26376), (2, 26383), (3, 26371), (4, 26387), (5, 26366), (6, 26381), (7, 26397), (8, 26356),
    (9, 26406), (10, 26359), (11, 26384), (12, 26382), (13, 26377), (14, 26391), (15, 26404),
    (16, 26358), (17, 26401), (18, 26403), (19, 26357), (20, 26390), (21, 26389), (22, 26392),
    (23, 26354), (24, 26362), (25, 26373), (26, 26368), (27, 26372), (28, 26394), (29, 26393),
    (30, 26355), (31, 26350), (32, 26351), (33, 26375), (34, 26378), (35, 26388), (36, 26396),
    (37, 26400), (38, 26395), (39, 26407), (40, 26374), (41, 26410), (42, 26411), (43, 26412),
    (44, 26413), (45, 26379), (46, 26414), (47, 26364), (48, 26405), (49, 26386), (50, 26370),
    (51, 26385), (52, 26361), (53, 26360), (54, 26369), (55, 26367), (56, 26363), (150, 26359),
    (151, 26358), (152, 26397), (153, 26391), (154, 26380), (155, 26353), (156, 26352),
    (157, 26408), (158, 26409), (159, 26398), (160, 26399), (161, 26402), (162, 26401),
    (163, 26406), (164, 26404), (165, 26381), (166, 26374), (167, 26403), (168, 26390),
    (169, 26392), (170, 26389),
]
TOPMARK_COLOURS = [(16, 16, 16, 255), (210, 30, 30, 255), (20, 150, 40, 255), (240, 200, 20, 255),
                   (250, 250, 250, 255)]


def draw_topmark(resource):
    """A staff with a mark on top: the resource number picks the mark's shape
    and its two colours."""
    n = resource - 26350
    canvas = Canvas(36, 39)
    canvas.rect(17, 24, 19, 39, INK)
    first = TOPMARK_COLOURS[n % 5]
    second = TOPMARK_COLOURS[(n // 5 + 1 + n % 5) % 5]
    shape = n % 7
    cx, cy = 18, 13
    if shape == 0:
        inside = lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= 100
    elif shape == 1:
        inside = lambda x, y: 3 <= y <= 23 and abs(x - cx) <= (y - 3) / 2
    elif shape == 2:
        inside = lambda x, y: 3 <= y <= 23 and abs(x - cx) <= (23 - y) / 2
    elif shape == 3:
        inside = lambda x, y: 5 <= x <= 31 and 4 <= y <= 23
    elif shape == 4:
        inside = lambda x, y: abs(x - cx) + abs(y - cy) <= 11
    elif shape == 5:
        inside = lambda x, y: (abs(x - cx) <= 3 and 2 <= y <= 24) or (abs(y - cy) <= 3 and 7 <= x <= 29)
    else:
        inside = lambda x, y: abs(abs(x - cx) - abs(y - cy)) <= 3 and abs(x - cx) <= 10 and 3 <= y <= 23
    canvas.shape(inside, lambda x, y: first if y < cy else second, INK)
    return canvas


# Line images of the image pens: id -> height. Where no height is given
# elsewhere the lines are 3 rows high.
LINE_IMAGES = {26438: 1, 26440: 1, 26442: 3, 26443: 3, 26448: 4, 26449: 3, 26450: 3, 26451: 3,
               26452: 3, 26453: 3, 26454: 3, 26455: 3, 26456: 5, 26457: 5, 26458: 3, 26459: 3,
               26460: 3, 26461: 3, 26462: 3, 26463: 3, 26464: 3, 26466: 3, 26467: 1, 26469: 3,
               26470: 3, 26471: 5, 26472: 1, 26473: 5, 26474: 3, 26475: 3}


def draw_line_image(resource, height):
    """32 pixels of a repeating line pattern: dashes, dots, ticks or a
    double line, by resource number."""
    canvas = Canvas(32, height)
    n = resource - 26438
    middle = height // 2
    style = n % 6
    for x in range(32):
        if style == 0:
            on = x % 16 < 10
        elif style == 1:
            on = x % 4 < 2
        elif style == 2:
            on = x % 12 < 6 or x % 12 == 8
        else:
            on = True
        if on:
            canvas.put(x, middle, BLACK)
    if height >= 3:
        if style == 3:  # ticks
            for x in range(0, 32, 8):
                for y in range(height):
                    canvas.put(x + n % 4, y, BLACK)
        elif style == 4:  # double line
            canvas.rect(0, 0, 32, 1, BLACK)
            canvas.rect(0, height - 1, 32, height, BLACK)
            canvas.rect(0, middle, 32, middle + 1, CLEAR)
        elif style == 5:  # zigzag
            canvas.rect(0, middle, 32, middle + 1, CLEAR)
            for x in range(32):
                phase = x % (2 * (height - 1))
                y = phase if phase < height else 2 * (height - 1) - phase
                canvas.put(x, y, BLACK)
    return canvas


# Fill textures of the brushes: id -> size.
TEXTURES = {i: 128 for i in list(range(26420, 26426)) + list(range(26427, 26436)) + [26494]}
TEXTURES.update({26426: 32, 26493: 48})
TEXTURES.update({i: 64 for i in list(range(26476, 26491)) + [26492]})


def draw_texture(resource, size):
    """A repeating pattern in two colours of its own: hatching, dots, grid,
    marsh tufts or checks, by resource number."""
    n = resource - 26420
    hue = (n * 0.137) % 1.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.30, 0.92)
    back = (int(r * 255), int(g * 255), int(b * 255), 255)
    r, g, b = colorsys.hsv_to_rgb(hue, 0.70, 0.55)
    fore = (int(r * 255), int(g * 255), int(b * 255), 255)
    canvas = Canvas(size, size, back)
    step = 8 if size % 8 == 0 else 6
    style = n % 5
    for y in range(size):
        for x in range(size):
            if style == 0:
                on = (x + y) % step == 0
            elif style == 1:
                on = x % step == step // 2 and y % step == step // 2
            elif style == 2:
                on = x % step == 0 or y % step == 0
            elif style == 3:
                on = y % step == step - 1 and abs(x % step - step // 2) <= 1 or \
                    (x % step == step // 2 and step - 3 <= y % step < step)
            else:
                on = (x // step + y // step) % 2 == 0
            if on:
                canvas.put(x, y, fore)
    return canvas


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    out = os.path.join(root, "resources", "images", "map-pictures")
    os.makedirs(out, exist_ok=True)
    entries = []
    for index in range(ICON_COUNT):
        entries.append((icon_resource(index), draw_icon(index)))
    for kind in range(9):
        entries.append((26520 + kind, draw_shield(kind)))
    for resource in sorted({r for _, r in TOPMARKS}):
        entries.append((resource, draw_topmark(resource)))
    for resource, height in sorted(LINE_IMAGES.items()):
        entries.append((resource, draw_line_image(resource, height)))
    for resource, size in sorted(TEXTURES.items()):
        entries.append((resource, draw_texture(resource, size)))
    entries.sort(key=lambda e: e[0])
    ids = [e[0] for e in entries]
    assert len(ids) == len(set(ids)), "two pictures share a resource id"
    lines = ["# Map pictures, drawn by tools/gen_map_pictures.py: point icons, road shields,",
             "# topmarks, pen line images and brush textures, named by resource id."]
    for resource, canvas in entries:
        name = "%d.png" % resource
        with open(os.path.join(out, name), "wb") as f:
            f.write(canvas.png())
        lines.append("%d\tPNG\t%s" % (resource, name))
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
