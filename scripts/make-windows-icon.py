#!/usr/bin/env python3
"""Makes the Windows icon (platform/win32/icons/tessitore.ico) from the program's picture
(platform/qt/icons/tessitore.png, 8-bit RGBA): 64, 32 and 16 pixels, 32-bit colour with alpha."""
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour == 6 and interlace == 0, "8-bit RGBA, not interlaced"
    raw = zlib.decompress(b"".join(chunks))
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def halved(size, rows):
    out = []
    for y in range(0, size, 2):
        line = bytearray()
        for x in range(0, size, 2):
            for c in range(4):
                total = sum(rows[y + dy][(x + dx) * 4 + c] for dy in (0, 1) for dx in (0, 1))
                line.append(total // 4)
        out.append(line)
    return size // 2, out


def bitmap(size, rows):
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for line in reversed(rows):
        for x in range(size):
            r, g, b, a = line[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    return info + bytes(pixels) + bytes(mask_stride * size)


def main():
    root = Path(__file__).resolve().parent.parent
    width, height, rows = read_png(root / "platform/qt/icons/tessitore.png")
    assert width == height == 64
    images = [(64, rows)]
    while images[-1][0] > 16:
        images.append(halved(*images[-1]))
    bodies = [bitmap(size, r) for size, r in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, _), body in zip(images, bodies):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    (root / "platform/win32/icons/tessitore.ico").write_bytes(out + b"".join(bodies))


if __name__ == "__main__":
    sys.exit(main())
