#!/usr/bin/env python3
"""Checks a screenshot of the driving screen (PNG, 8-bit RGB or RGBA) without extra packages.

  check_picture.py FILE [--controls]

Fails (exit 1, one line per problem) unless the picture
  - is not blank (the pixels vary),
  - has sky at the top (a blue band across the top eighth; not with --ford),
  - has ground in the lower half (not sky coloured),
  - has something other than ground near the centre (the vehicle),
  - with --controls: shows the on-screen pedals where the controls are laid out (light rims of
    the gas pedal at the bottom right and the left/right buttons at the bottom left),
  - with --ford (level 8 from the follow camera, 10 s into the level): water across the left of
    the middle band that is blue and moves (ripples, foam: not one flat colour), and textured
    ground below it (the materials' detail patterns: fine pixel-to-pixel grain, which painted
    colours alone do not have).
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("only 8-bit RGB/RGBA pictures are checked")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def mean(picture, x0, y0, x1, y1):
    width, height, channels, rows = picture
    total, n = [0, 0, 0], 0
    for y in range(int(y0 * height), int(y1 * height), 2):
        row = rows[y]
        for x in range(int(x0 * width), int(x1 * width), 2):
            i = x * channels
            total[0] += row[i]
            total[1] += row[i + 1]
            total[2] += row[i + 2]
            n += 1
    return [t / max(n, 1) for t in total]


def spread(picture, x0, y0, x1, y1):
    width, height, channels, rows = picture
    values = []
    for y in range(int(y0 * height), int(y1 * height), 3):
        for x in range(int(x0 * width), int(x1 * width), 3):
            i = x * channels
            values.append(sum(rows[y][i:i + 3]))
    m = sum(values) / max(len(values), 1)
    return (sum((v - m) ** 2 for v in values) / max(len(values), 1)) ** 0.5


def grain(picture, x0, y0, x1, y1):
    """Mean difference between horizontally neighbouring pixels: the fine detail of a region."""
    width, height, channels, rows = picture
    total, n = 0, 0
    for y in range(int(y0 * height), int(y1 * height), 2):
        row = rows[y]
        for x in range(int(x0 * width), int(x1 * width) - 1, 2):
            i = x * channels
            total += sum(abs(row[i + k] - row[i + channels + k]) for k in range(3))
            n += 1
    return total / max(n, 1)


def main():
    path = sys.argv[1]
    picture = read_png(path)
    problems = []
    if spread(picture, 0, 0, 1, 1) < 12:
        problems.append("the picture is blank")
    sky = mean(picture, 0.25, 0.0, 0.75, 0.06)
    # Down in the ford the rim's hills and woods stand over the horizon: no sky to check there.
    if "--ford" not in sys.argv and not (sky[2] > sky[0] + 10 and sky[2] > 120):
        problems.append("no sky at the top (mean colour %s)" % [round(v) for v in sky])
    ground = mean(picture, 0.3, 0.62, 0.7, 0.72)
    if ground[2] > ground[0] + 25 and ground[2] > ground[1]:
        problems.append("the lower half looks like sky, not ground (%s)" % [round(v) for v in ground])
    centre = spread(picture, 0.42, 0.38, 0.58, 0.62)
    if centre < 15:
        problems.append("nothing stands near the centre (the vehicle is missing)")
    if "--controls" in sys.argv:
        # Gas pedal rim at the bottom right, the right button's rim at the bottom left.
        for name, box in {"gas pedal": (0.86, 0.63, 0.975, 0.95), "left/right buttons": (0.03, 0.73, 0.29, 0.95)}.items():
            if spread(picture, *box) < 20:
                problems.append("the %s: not drawn where the controls are laid out" % name)
    if "--ford" in sys.argv:
        # Where the ford lies on screen depends on how far the vehicle got (windowed runs keep
        # wall time): look for a band of water across the left of the middle of the picture.
        bands = [(0.0, y / 100.0, 0.25, y / 100.0 + 0.08) for y in range(18, 52, 2)]
        water = [b for b in bands if (lambda m: m[2] > m[0] + 20)(mean(picture, *b))]
        if not water:
            problems.append("no water in the ford")
        elif max(grain(picture, *b) for b in water) < 0.8:
            problems.append("the water is one flat colour")
        ground = max(grain(picture, 0.05, y / 100.0, 0.35, y / 100.0 + 0.1) for y in range(40, 60, 4))
        if ground < 2.5:
            problems.append("the ground has no texture (grain %.2f)" % ground)
    for p in problems:
        print("%s: %s" % (path, p))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
