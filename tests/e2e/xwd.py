"""Reads X window dumps (xwd) into RGB pixels, and writes PNG files, with the standard library only."""

import struct
import subprocess
import zlib


class Image:
    """Pixels as rows of (r, g, b) bytes, top row first."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def crop(self, left, top, width, height):
        rows = [self.rgb[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height)]
        return Image(width, height, b"".join(rows))

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                    chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def parse(data):
    """An xwd file of a 24/32-bit TrueColor screen, as Xvfb makes them."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, _format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colormap_entries = fields[19]
    if bits_per_pixel != 32 or depth < 24:
        raise ValueError(f"unexpected xwd: depth {depth}, {bits_per_pixel} bits per pixel")
    start = header_size + colormap_entries * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    out = bytearray(width * height * 3)
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        values = struct.unpack(f"{order}{width}I", row)
        o = y * width * 3
        for v in values:
            out[o] = (v >> shifts[0]) & 0xFF
            out[o + 1] = (v >> shifts[1]) & 0xFF
            out[o + 2] = (v >> shifts[2]) & 0xFF
            o += 3
    return Image(width, height, bytes(out))


def grab(display, window="root"):
    """The window (an id, or the root) as the X server shows it."""
    target = ["-root"] if window == "root" else ["-id", str(window)]
    dump = subprocess.run(["xwd", "-silent", *target], env={"DISPLAY": display},
                          capture_output=True, check=True, timeout=120).stdout
    return parse(dump)
