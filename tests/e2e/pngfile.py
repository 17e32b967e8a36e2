"""Reads PNG files with the standard library only: the chunks, and 8-bit RGB pixels."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(path):
    """[(type, data)] of a PNG file; raises ValueError where the file is not whole."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        raise ValueError("no PNG signature")
    out, at = [], len(SIGNATURE)
    while at < len(data):
        if at + 12 > len(data):
            raise ValueError("cut off inside a chunk header")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            raise ValueError("cut off inside a chunk")
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind!r}")
        out.append((kind.decode("ascii"), body))
        at += 12 + length
    return out


def is_whole(path):
    """Whether the file is a PNG written to its end: every chunk there, the last one IEND."""
    try:
        return chunks(path)[-1][0] == "IEND"
    except (OSError, ValueError, IndexError):
        return False


def rgb(path):
    """(width, height, bytes of RGB rows, top first) of an 8-bit RGB, non-interlaced PNG."""
    parts = chunks(path)
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", parts[0][1])
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError("not 8-bit RGB without interlacing")
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == "IDAT"))
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up = previous[i]
            up_left = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, b"".join(rows)


def dark_fraction(path):
    """The share of a snapshot's pixels that are all but black (every channel below 8)."""
    return dark_share(rgb(path))


def dark_share(picture):
    """The share of a picture's (width, height, RGB bytes) pixels that are all but black."""
    width, height, pixels = picture
    dark = sum(1 for i in range(0, len(pixels), 3) if max(pixels[i:i + 3]) < 8)
    return dark / (width * height)


def added_light(plain, lit):
    """How a picture (width, height, RGB bytes) lit from above compares with the same picture
    without that light: (the channel values that came out darker, the share of the plain
    picture's all-but-black pixels that are no longer all but black)."""
    before, after = plain[2], lit[2]
    if plain[:2] != lit[:2]:
        raise ValueError(f"pictures of {plain[:2]} and {lit[:2]} pixels")
    darker = sum(1 for b, a in zip(before, after) if a < b)
    dark = [i for i in range(0, len(before), 3) if max(before[i:i + 3]) < 8]
    lit_up = sum(1 for i in dark if max(after[i:i + 3]) >= 8)
    return darker, lit_up / max(1, len(dark))
