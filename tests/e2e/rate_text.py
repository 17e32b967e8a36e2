"""Reads the frame rate that --fps draws in the lower-left corner of a picture: white glyphs of
5 x 7 square cells, a cell apart, on a black box two cells wider on every side. The glyphs are
this reader's own copy, so a drawing that changes its letters no longer reads."""

GLYPHS = {
    "0": (".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."),
    "1": ("..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."),
    "2": (".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"),
    "3": ("#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."),
    "4": ("...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."),
    "5": ("#####", "#....", "####.", "....#", "....#", "#...#", ".###."),
    "6": ("..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."),
    "7": ("#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."),
    "8": (".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."),
    "9": (".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."),
    ".": (".....", ".....", ".....", ".....", ".....", ".##..", ".##.."),
    "-": (".....", ".....", ".....", "#####", ".....", ".....", "....."),
    ":": (".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."),
    "F": ("#####", "#....", "#....", "####.", "#....", "#....", "#...."),
    "P": ("####.", "#...#", "#...#", "####.", "#....", "#....", "#...."),
    "S": (".####", "#....", "#....", ".###.", "....#", "....#", "####."),
    " ": (".....",) * 7,
}
CHARACTERS = {rows: character for character, rows in GLYPHS.items()}
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


def read(image, cells=(1, 2, 3, 4, 5, 6)):
    """The text in the corner of an xwd.Image (top row first), trailing blanks dropped, for the
    first cell size at which one reads; None where no text is there."""
    for cell in cells:
        text = read_at(image, cell)
        if text:
            return text
    return None


def read_at(image, cell):
    padding = 2 * cell
    top = image.height - padding - 7 * cell  # of the glyphs' top row
    if top < padding or image.pixel(0, image.height - 1) != BLACK:
        return None
    text = ""
    left = padding
    while left + 5 * cell <= image.width:
        rows = []
        for row in range(7):
            cells = ""
            for column in range(5):
                x, y = left + column * cell, top + row * cell
                colours = {image.pixel(x + dx, y + dy) for dx in range(cell) for dy in range(cell)}
                if colours not in ({WHITE}, {BLACK}):
                    return text.rstrip()
                cells += "#" if colours == {WHITE} else "."
            rows.append(cells)
        character = CHARACTERS.get(tuple(rows))
        if character is None:
            break
        text += character
        left += 6 * cell
    return text.rstrip()
