#!/usr/bin/python3
"""How far the rows in a band of the screen moved between two screenshots.

    rows_shift.py <before.png> <after.png> <x0> <x1> <y0> <y1> <largest shift>

Prints the smallest shift s >= 0 for which every pixel row y of the band
(x0..x1-1, y0..y1-1-s) after the scroll shows what pixel row y + s showed
before, or "none". Reads the 8-bit, non-interlaced RGB or RGBA PNG files
tavrel-screenshot writes, with the standard library alone.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: not an 8-bit non-interlaced RGB(A) PNG")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows, step


def main():
    before, step = read_png(sys.argv[1])
    after, _ = read_png(sys.argv[2])
    x0, x1, y0, y1, largest = (int(a) for a in sys.argv[3:8])
    band = lambda rows, y: rows[y][x0 * step : x1 * step]
    for shift in range(largest + 1):
        if all(band(after, y) == band(before, y + shift) for y in range(y0, y1 - shift)):
            print(shift)
            return
    print("none")


main()
