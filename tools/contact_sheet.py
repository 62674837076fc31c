#!/usr/bin/env python3
"""Writes docs/levels.png: the first frames of the 35 levels side by side, 7 across and 5 down,
each labelled with its level number, to see at a glance that no two levels look alike.

    tools/contact_sheet.py [--game build/quiverfall] [--out docs/levels.png] [--settled]

Each level is started on its own (build/quiverfall --scene N --screenshot) in a 640x360 window,
under xvfb-run when there is no display. With --settled the picture is taken once the camera's
level-start flight has come down behind the bow (a script waits 4 s first). Pure Python: the PNGs
are read and written with zlib alone."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS = range(1, 36)
COLUMNS = 7
SHOT_W, SHOT_H = 640, 360
SCALE = 2                      # thumbnails are the shots halved
GAP = 6
LABEL_BG = (16, 24, 40)
LABEL_FG = (255, 209, 102)
BACK = (28, 30, 36)


# ---------------------------------------------------------------- PNG in and out
def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n": raise ValueError(path + " is not a PNG")
    pos, idat, width = 8, [], 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace: raise ValueError(path + ": only 8-bit RGB(A) PNGs")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        c = channels
        if f == 1:
            for i in range(c, stride): line[i] = (line[i] + line[i - c]) & 255
        elif f == 2:
            for i in range(stride): line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride): line[i] = (line[i] + ((line[i - c] if i >= c else 0) + prev[i]) // 2) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - c] if i >= c else 0
                b = prev[i]
                cc = prev[i - c] if i >= c else 0
                p = a + b - cc
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - cc)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else cc)) & 255
        rows.append(bytes(line) if channels == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3))
        prev = line
    return width, height, rows


def write_png(path, width, height, pixels):
    """`pixels`: a bytearray of RGB, row after row."""
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- the label's digits (5 x 7)
DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def fill(px, width, x0, y0, w, h, colour):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            px[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(colour)


def label(px, width, x0, y0, text, dot=4):
    w = len(text) * 6 * dot + 3 * dot
    fill(px, width, x0, y0, w, 9 * dot, LABEL_BG)
    for k, ch in enumerate(text):
        for r, bits in enumerate(DIGITS[ch]):
            for c, bit in enumerate(bits):
                if bit == "1":
                    fill(px, width, x0 + 2 * dot + (6 * k + c) * dot, y0 + dot + r * dot, dot, dot, LABEL_FG)


# ---------------------------------------------------------------- the shots
def shoot(game, level, out, settled, work):
    cmd = [game, "--fixed-dt", "0.0166667", "--seed", "1", "--network", "off", "--prefs",
           os.path.join(work, f"prefs{level}.db"), "--scene", str(level), "--window", f"{SHOT_W}x{SHOT_H}"]
    if settled:
        script = os.path.join(work, f"shot{level}.txt")
        with open(script, "w") as f:
            f.write(f"wait 4\nscreenshot {out}\nframes 2\nquit\n")
        cmd += ["--script", script]
    else:
        cmd += ["--screenshot", out]
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"] + cmd
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=120)
    if not os.path.exists(out): raise RuntimeError(f"level {level}: no screenshot ({' '.join(cmd)})")


def main(argv):
    game = os.path.join(ROOT, "build", "quiverfall")
    out = os.path.join(ROOT, "docs", "levels.png")
    settled = "--settled" in argv
    for i, a in enumerate(argv):
        if a == "--game": game = argv[i + 1]
        if a == "--out": out = argv[i + 1]
    tw, th = SHOT_W // SCALE, SHOT_H // SCALE
    rows_n = (len(LEVELS) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * tw + (COLUMNS + 1) * GAP, rows_n * th + (rows_n + 1) * GAP
    sheet = bytearray(bytes(BACK) * (width * height))
    with tempfile.TemporaryDirectory(prefix="qf-sheet-") as work:
        for k, level in enumerate(LEVELS):
            shot = os.path.join(work, f"level{level}.png")
            shoot(game, level, shot, settled, work)
            w, h, rows = read_png(shot)
            x0 = GAP + (k % COLUMNS) * (tw + GAP)
            y0 = GAP + (k // COLUMNS) * (th + GAP)
            for y in range(min(th, h // SCALE)):
                a, b = rows[y * SCALE], rows[y * SCALE + 1]
                line = bytearray(tw * 3)
                for x in range(min(tw, w // SCALE)):
                    i = x * SCALE * 3
                    for ch in range(3):
                        line[x * 3 + ch] = (a[i + ch] + a[i + 3 + ch] + b[i + ch] + b[i + 3 + ch]) // 4
                start = ((y0 + y) * width + x0) * 3
                sheet[start:start + tw * 3] = line
            label(sheet, width, x0 + 4, y0 + th - 40, str(level))
            print(f"level {level}", flush=True)
    write_png(out, width, height, sheet)
    print(f"wrote {out} ({width}x{height})")


if __name__ == "__main__":
    main(sys.argv[1:])
