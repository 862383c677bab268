#!/usr/bin/env python3
"""Draws Ombra's splash image (data/splash.png) with nothing but the standard library."""
import math
import os
import struct
import sys
import zlib

W, H = 480, 270

# 5x7 letters for the word on the splash.
GLYPHS = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
}


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def main(path):
    px = [[(0, 0, 0)] * W for _ in range(H)]
    top, bottom = (236, 232, 224), (196, 188, 176)
    for y in range(H):
        base = mix(top, bottom, y / (H - 1))
        for x in range(W):
            px[y][x] = base

    # A spotlight cone from a fixture above the stage.
    sx, sy = W * 0.5, -20.0
    for y in range(H):
        for x in range(W):
            dx, dy = x - sx, y - sy
            angle = abs(math.atan2(dx, dy))
            edge = 0.32
            if angle < edge + 0.04:
                t = 1.0 if angle < edge else 1.0 - (angle - edge) / 0.04
                glow = 0.55 * t * (1.0 - 0.5 * y / H)
                px[y][x] = mix(px[y][x], (255, 246, 214), glow)

    # The pool of light on the floor and the shadow the word casts into it.
    cx, cy = W * 0.5, H * 0.86
    for y in range(H):
        for x in range(W):
            d = ((x - cx) / 150.0) ** 2 + ((y - cy) / 22.0) ** 2
            if d < 1.0:
                px[y][x] = mix(px[y][x], (255, 250, 232), 0.7 * (1.0 - d))
            s = ((x - cx - 18) / 120.0) ** 2 + ((y - cy - 4) / 12.0) ** 2
            if s < 1.0:
                px[y][x] = mix(px[y][x], (70, 66, 74), 0.55 * (1.0 - s))

    # The word, in blocks.
    word, scale, gap = "OMBRA", 9, 2
    width = len(word) * (5 * scale) + (len(word) - 1) * gap * scale
    ox, oy = (W - width) // 2, 92
    for i, ch in enumerate(word):
        gx = ox + i * (5 + gap) * scale
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for yy in range(oy + row * scale, oy + (row + 1) * scale - 1):
                        for xx in range(gx + col * scale, gx + (col + 1) * scale - 1):
                            shade = mix((52, 58, 72), (30, 34, 44), (yy - oy) / (7 * scale))
                            px[yy][xx] = shade

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "splash.png"))
