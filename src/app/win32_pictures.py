#!/usr/bin/env python3
"""Build-time tool: turns the window's PNG pictures into the files a Windows resource script
takes, with nothing but Python's standard library (the cross build has no image tools).

Usage: win32_pictures.py bitmap IN.png OUT.bmp   (24-bit bitmap, for a BITMAP resource)
       win32_pictures.py icon IN.png OUT.ico     (one 32-bit image with its mask, for ICON)
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # PNG colour type -> samples per pixel


def read_png(path):
    """Returns (width, height, rows of (r, g, b, a) pixels) of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, palette, alphas = 8, b"", [], b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if depth != 8 or interlace != 0 or colour not in CHANNELS or (alphas and colour != 3):
        raise ValueError(f"{path}: only 8-bit, non-interlaced pictures without a colour key")
    step = CHANNELS[colour]
    stride = width * step
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                near = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + near) & 0xFF
        rows.append([pixel(line[x * step:(x + 1) * step], colour, palette, alphas)
                     for x in range(width)])
        previous = line
    return width, height, rows


def pixel(samples, colour, palette, alphas):
    if colour == 3:
        index = samples[0]
        r, g, b = palette[index]
        return r, g, b, alphas[index] if index < len(alphas) else 255
    if colour == 2:
        return samples[0], samples[1], samples[2], 255
    if colour == 6:
        return tuple(samples)
    grey = samples[0]
    return grey, grey, grey, samples[1] if colour == 4 else 255


def info_header(width, height, bits, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0, 0, 0)


def bitmap(width, height, rows):
    """A bottom-up 24-bit BMP; rows padded to four bytes."""
    pad = b"\0" * (-width * 3 % 4)
    pixels = b"".join(b"".join(bytes((b, g, r)) for r, g, b, _ in row) + pad
                      for row in reversed(rows))
    header = info_header(width, height, 24, len(pixels))
    return struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0,
                       14 + len(header)) + header + pixels


def icon(width, height, rows):
    """An icon file holding one 32-bit image; the mask marks the fully transparent pixels."""
    colours = b"".join(b"".join(bytes((b, g, r, a)) for r, g, b, a in row)
                       for row in reversed(rows))
    mask = b""
    for row in reversed(rows):
        bits = bytearray((width + 31) // 32 * 4)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = info_header(width, height * 2, 32, len(colours)) + colours + mask
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def main(argv):
    writers = {"bitmap": bitmap, "icon": icon}
    if len(argv) != 4 or argv[1] not in writers:
        print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
        return 2
    try:
        output = writers[argv[1]](*read_png(argv[2]))
    except (OSError, ValueError, IndexError, zlib.error, struct.error) as error:
        print(f"win32_pictures: {error}", file=sys.stderr)
        return 1
    with open(argv[3], "wb") as f:
        f.write(output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
