"""How far a kaleidoscope picture (width, height, RGB bytes) is from its own symmetries."""

import math


def rotation_mismatch(width, height, pixels, degrees):
    """How unlike the picture is to itself turned by `degrees` about its centre: the mean
    difference of the three channels over a ring of sample points, 0 … 1."""
    cx, cy = width / 2, height / 2
    total = count = 0
    for radius in range(20, min(width, height) // 2 - 4, 6):
        for step in range(0, 360, 3):
            a = math.radians(step)
            b = math.radians(step + degrees)
            x1, y1 = int(cx + radius * math.cos(a)), int(cy + radius * math.sin(a))
            x2, y2 = int(cx + radius * math.cos(b)), int(cy + radius * math.sin(b))
            p = pixels[3 * (y1 * width + x1):3 * (y1 * width + x1) + 3]
            q = pixels[3 * (y2 * width + x2):3 * (y2 * width + x2) + 3]
            total += sum(abs(u - v) for u, v in zip(p, q)) / (3 * 255)
            count += 1
    return total / count


def mirror_mismatch(width, height, pixels):
    """How unlike the picture is to its mirror image about the vertical line through its
    centre, which is always the edge of a wedge: 0 … 1."""
    centre = width // 2
    even = 1 if width % 2 == 0 else 0
    total = count = 0
    for y in range(0, height, 4):
        for d in range(1, centre - 1, 4):
            left, right = 3 * (y * width + centre - d), 3 * (y * width + centre + d - even)
            total += sum(abs(pixels[left + c] - pixels[right + c]) for c in range(3)) / (3 * 255)
            count += 1
    return total / count


def colours(pixels, step=31):
    """The distinct colours among every step-th pixel."""
    return {pixels[i:i + 3] for i in range(0, len(pixels) - 2, 3 * step)}


def least(grab, measure, enough, tries=20):
    """The least of measure(picture) over pictures from grab(), stopping at one below
    enough: discs draws into the visible buffer (it keeps its frame), so a screenshot may
    catch a frame half drawn, which no symmetry holds for."""
    best = None
    for _ in range(tries):
        picture = grab()
        value = measure(picture)
        if best is None or value < best[0]:
            best = (value, picture)
        if value < enough:
            break
    return best
