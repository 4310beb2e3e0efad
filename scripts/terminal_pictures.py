#!/usr/bin/env python3
"""Pictures of what the program showed on a terminal, for the README.

    terminal_pictures.py kitty LOG OUT.png      the last kitty picture the
                                                program sent (a log written by
                                                tests/terminal/fake_kitty_terminal.py)
    terminal_pictures.py capture TEXT OUT.png   a tmux capture-pane -p -e of the
                                                screen, drawn cell by cell in
                                                DejaVu Sans Mono through cairo
"""
import base64
import ctypes
import re
import struct
import sys
import zlib


def write_png(path, width, height, rgb):
    rows = b"".join(b"\0" + rgb[y * width * 3 : (y + 1) * width * 3] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def kitty(log_path, out):
    log = open(log_path, "rb").read()
    commands = re.findall(rb"\x1b_G([^;\x1b]*)(?:;([^\x1b]*))?\x1b\\", log)
    start = max(i for i, (keys, _) in enumerate(commands) if b"a=T" in keys.split(b","))
    keys = dict(k.split(b"=", 1) for k in commands[start][0].split(b","))
    payload = b""
    for keys_i, data in commands[start:]:
        payload += data
        if b"m=1" not in keys_i.split(b","):
            break
    width, height = int(keys[b"s"]), int(keys[b"v"])
    rgb = zlib.decompress(base64.b64decode(payload))
    assert len(rgb) == width * height * 3
    write_png(out, width, height, rgb)


# The 16 terminal colours as xterm shows them.
PALETTE = [
    (0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205), (229, 229, 229),
    (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def parse_capture(text):
    """Rows of (character, foreground, background) from capture-pane -e."""
    rows = []
    fg, bg = 7, 0
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            if line[i] == "\x1b":
                m = re.match(r"\x1b\[([0-9;]*)m", line[i:])
                if m:
                    codes = [int(c) if c else 0 for c in m.group(1).split(";")]
                    j = 0
                    while j < len(codes):
                        c = codes[j]
                        if c == 0:
                            fg, bg = 7, 0
                        elif 30 <= c <= 37:
                            fg = c - 30
                        elif 90 <= c <= 97:
                            fg = c - 90 + 8
                        elif 40 <= c <= 47:
                            bg = c - 40
                        elif 100 <= c <= 107:
                            bg = c - 100 + 8
                        elif c == 39:
                            fg = 7
                        elif c == 49:
                            bg = 0
                        elif c in (38, 48) and j + 2 < len(codes) and codes[j + 1] == 5:
                            if c == 38:
                                fg = codes[j + 2]
                            else:
                                bg = codes[j + 2]
                            j += 2
                        j += 1
                    i += m.end()
                    continue
            cells.append((line[i], fg, bg))
            i += 1
        rows.append(cells)
    while rows and not rows[-1]:
        rows.pop()
    return rows


def capture(text_path, out, cols=80, rows_wanted=25, cell_w=10, cell_h=20):
    rows = parse_capture(open(text_path, encoding="utf-8").read())
    cairo = ctypes.CDLL("libcairo.so.2")
    cairo.cairo_image_surface_create.restype = ctypes.c_void_p
    cairo.cairo_create.restype = ctypes.c_void_p
    cairo.cairo_create.argtypes = [ctypes.c_void_p]
    for name in ("cairo_set_source_rgb",):
        getattr(cairo, name).argtypes = [ctypes.c_void_p, ctypes.c_double, ctypes.c_double, ctypes.c_double]
    cairo.cairo_rectangle.argtypes = [ctypes.c_void_p] + [ctypes.c_double] * 4
    cairo.cairo_fill.argtypes = [ctypes.c_void_p]
    cairo.cairo_move_to.argtypes = [ctypes.c_void_p, ctypes.c_double, ctypes.c_double]
    cairo.cairo_select_font_face.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
    cairo.cairo_set_font_size.argtypes = [ctypes.c_void_p, ctypes.c_double]
    cairo.cairo_show_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    cairo.cairo_surface_write_to_png.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
    cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]

    surface = cairo.cairo_image_surface_create(1, cols * cell_w, rows_wanted * cell_h)  # RGB24
    cr = cairo.cairo_create(surface)
    cairo.cairo_select_font_face(cr, b"DejaVu Sans Mono", 0, 0)
    cairo.cairo_set_font_size(cr, cell_h * 0.8)

    def colour(n):
        r, g, b = PALETTE[n] if n < 16 else (229, 229, 229)
        return r / 255, g / 255, b / 255

    cairo.cairo_set_source_rgb(cr, 0, 0, 0)
    cairo.cairo_rectangle(cr, 0, 0, cols * cell_w, rows_wanted * cell_h)
    cairo.cairo_fill(cr)
    for y, cells in enumerate(rows[:rows_wanted]):
        for x, (ch, fg, bg) in enumerate(cells[:cols]):
            cairo.cairo_set_source_rgb(cr, *colour(bg))
            cairo.cairo_rectangle(cr, x * cell_w, y * cell_h, cell_w, cell_h)
            cairo.cairo_fill(cr)
            if ch != " ":
                # The mono face has no braille; the sans one has.
                face = b"DejaVu Sans" if 0x2800 <= ord(ch) <= 0x28FF else b"DejaVu Sans Mono"
                cairo.cairo_select_font_face(cr, face, 0, 0)
                cairo.cairo_set_source_rgb(cr, *colour(fg))
                cairo.cairo_move_to(cr, x * cell_w, y * cell_h + cell_h * 0.78)
                cairo.cairo_show_text(cr, ch.encode("utf-8"))
    cairo.cairo_surface_write_to_png(surface, out.encode())
    cairo.cairo_destroy(cr)
    cairo.cairo_surface_destroy(surface)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("kitty", "capture"):
        sys.exit(__doc__)
    (kitty if sys.argv[1] == "kitty" else capture)(sys.argv[2], sys.argv[3])
