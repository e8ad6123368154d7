#!/usr/bin/env python3
"""Writes the development content server's sample promotions: for each, a still (PNG)
and a short video (YUV4MPEG2, playable by common players), both tiny, into
assets/velmor/demo/promo/. The configuration beside them lists these files; rerun this
after changing a picture and raise the entry's "filets" so clients fetch it again."""
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "velmor", "demo", "promo")

# name -> (background, suit colour, suit glyph drawn as a simple mask)
PROMOS = {
    "spades": ((18, 94, 52), (20, 20, 24)),
    "hearts": ((120, 24, 36), (236, 226, 214)),
}


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def suit_mask(x, y, w, h, phase=0.0):
    # A card-shaped panel with a diamond on it, which grows with the phase.
    cx, cy = w / 2, h / 2
    card = abs(x - cx) < w * 0.22 and abs(y - cy) < h * 0.4
    size = h * (0.18 + 0.08 * phase)
    diamond = abs(x - cx) / (size * 0.75) + abs(y - cy) / size < 1
    return card, diamond


def still(bg, fg, w=160, h=90):
    def pixel(x, y):
        card, diamond = suit_mask(x, y, w, h)
        if diamond:
            return fg
        if card:
            return (244, 240, 230)
        shade = 0.75 + 0.25 * y / h
        return tuple(int(c * shade) for c in bg)
    return png(w, h, pixel)


def rgb_to_yuv(r, g, b):
    y = 0.299 * r + 0.587 * g + 0.114 * b
    u = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b
    v = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b
    return [max(0, min(255, int(round(c)))) for c in (y, u, v)]


def video(bg, fg, w=64, h=36, frames=16, fps=8):
    out = bytearray(f"YUV4MPEG2 W{w} H{h} F{fps}:1 Ip A1:1 C420jpeg\n".encode())
    for f in range(frames):
        phase = abs((f % 8) - 4) / 4
        ys = bytearray()
        us = bytearray()
        vs = bytearray()
        full = []
        for y in range(h):
            row = []
            for x in range(w):
                card, diamond = suit_mask(x, y, w, h, phase)
                rgb = fg if diamond else (244, 240, 230) if card else bg
                row.append(rgb_to_yuv(*rgb))
                ys.append(row[-1][0])
            full.append(row)
        for y in range(0, h, 2):
            for x in range(0, w, 2):
                us.append(full[y][x][1])
                vs.append(full[y][x][2])
        out += b"FRAME\n" + ys + us + vs
    return bytes(out)


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, (bg, fg) in PROMOS.items():
        for file, data in ((f"crosspromostatic_{name}.png", still(bg, fg)), (f"crosspromo_{name}.y4m", video(bg, fg))):
            with open(os.path.join(ROOT, file), "wb") as out:
                out.write(data)
            print(f"{file}: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
