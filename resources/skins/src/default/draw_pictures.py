#!/usr/bin/env python3
"""Draws the pictures of Tellmark's default skin as PNG files beside this
script; the build compiles them with the skin (tellmark-skin turns each into
a 16-bit 5-6-5 bitmap).

    draw_pictures.py            write every picture that changed and remove
                                PNG files that no picture draws any more
    draw_pictures.py --check    exit 1 when a PNG here differs from what the
                                shapes draw or is drawn by nothing (the
                                tests run this)
    draw_pictures.py --preview DIR
                                also write each picture at 1x and 2x over a
                                checker, for looking at them

Every picture is made of flat shapes described by signed distance functions
(negative inside, in pixels), so edges are anti-aliased from one sample per
pixel and straight edges on whole pixels stay crisp when the skin doubles the
pictures at 192 dpi. Nothing but the Python standard library is needed.

A picture is keyed: pixels the shapes do not touch are fully transparent
(the transparent key once compiled; the skin draws such pictures with
"alpha" 0), and the anti-aliased rim is blended over the colour the picture
is drawn on (its matte), so every pixel that shows is opaque.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette
# Every value has zero low bits, so it survives 5-6-5 exactly. The greys carry
# one more step of green than of red and blue: a display widens 5-6-5 by
# repeating the top bits, and only then do they come out neutral instead of
# pink (#F8F8F8 would show as #FFFBFF).
BACKGROUND = (0xF0, 0xF4, 0xF0)
SURFACE = (0xFF, 0xFF, 0xFF)
DIVIDER = (0xE0, 0xE4, 0xE0)
TEXT = (0x20, 0x20, 0x20)
SECONDARY = (0x70, 0x70, 0x70)
ACCENT = (0x00, 0x78, 0x78)
ACCENT_DARK = (0x00, 0x58, 0x58)      # accent, pressed
ACCENT_TINT = (0xE0, 0xF0, 0xF0)      # light accent behind chosen rows
RECORD = (0xD8, 0x28, 0x28)
RECORD_DARK = (0xA8, 0x18, 0x18)      # record, pressed
DANGER = (0xB8, 0x18, 0x18)
DANGER_DARK = (0x88, 0x10, 0x10)      # danger, pressed
PRESSED = (0xE0, 0xE4, 0xE0)          # neutral, pressed
WHITE = (0xFF, 0xFF, 0xFF)
# What an overlay's surroundings look like once the form stack has dimmed the
# background screen to half brightness: the matte of cards and sheets.
DIMMED = (0x78, 0x78, 0x78)

# ------------------------------------------------------------ the shapes
# Each shape is a function (x, y) -> signed distance in pixels.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rounded_rect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sd(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return sd


def segment(ax, ay, bx, by, half_width):
    """A stroke from a to b with round caps."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def sd(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - half_width
    return sd


def polyline(points, half_width):
    return union(*(segment(*a, *b, half_width) for a, b in zip(points, points[1:])))


def arc(cx, cy, r, start_deg, end_deg, half_width):
    """A stroke along a circle from start to end (degrees, clockwise on
    screen, 0 pointing right) with round caps."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    span = (a1 - a0) % (2 * math.pi) or 2 * math.pi
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def sd(x, y):
        angle = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if angle <= span:
            d = abs(math.hypot(x - cx, y - cy) - r)
        else:
            d = min(math.hypot(x - ex, y - ey) for ex, ey in ends)
        return d - half_width
    return sd


def polygon(points, rounding=0.0):
    """A filled polygon (even-odd), its outline grown by rounding."""
    edges = list(zip(points, points[1:] + points[:1]))

    def sd(x, y):
        best = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return (-best if inside else best) - rounding
    return sd


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def moved(shape, dx, dy, scale=1.0):
    """The shape shifted by (dx, dy) after scaling about the origin."""
    return lambda x, y: shape((x - dx) / scale, (y - dy) / scale) * scale


# ------------------------------------------------------------ the canvas


class Canvas:
    """Straight (not premultiplied) RGBA in floats, painted shape by shape."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def paint(self, shape, colour, opacity=1.0):
        r, g, b = colour
        for y in range(self.height):
            for x in range(self.width):
                cover = min(1.0, max(0.0, 0.5 - shape(x + 0.5, y + 0.5))) * opacity
                if cover <= 0.0:
                    continue
                p = self.pixels[y * self.width + x]
                out_a = cover + p[3] * (1 - cover)
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cover + p[i] * p[3] * (1 - cover)) / out_a
                p[3] = out_a
        return self

    def fill(self, colour):
        return self.paint(lambda x, y: -1.0, colour)


def rgba_rows(canvas, matte):
    """The canvas as 8-bit RGBA rows: untouched pixels fully transparent,
    the rest opaque with their rim blended over the matte."""
    rows = []
    for y in range(canvas.height):
        row = []
        for r, g, b, a in canvas.pixels[y * canvas.width:(y + 1) * canvas.width]:
            if a < 1 / 64:
                row += [0, 0, 0, 0]
                continue
            if a < 0.999:
                mr, mg, mb = matte
                r, g, b = r * a + mr * (1 - a), g * a + mg * (1 - a), b * a + mb * (1 - a)
            row += [min(255, round(r)), min(255, round(g)), min(255, round(b)), 255]
        rows.append(row)
    return rows


def png_bytes(width, height, rows, channels=4):
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    colour_type = 6 if channels == 4 else 2
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview_rows(rows, factor):
    """RGB rows scaled up by pixel doubling, transparent pixels as a checker."""
    out = []
    for y in range(len(rows) * factor):
        src = rows[y // factor]
        row = []
        for x in range(len(src) // 4 * factor):
            r, g, b, a = src[(x // factor) * 4:(x // factor) * 4 + 4]
            if a == 0:
                shade = 0xC0 if ((x // 4) + (y // 4)) % 2 else 0xF0
                row += [shade, shade, shade]
            else:
                row += [r, g, b]
        out.append(row)
    return out


# ------------------------------------------------------------ the glyphs
# Glyphs are drawn on a 24 x 24 grid with 2-pixel strokes (half width 1).

STROKE = 1.0


def glyph_menu():
    return union(circle(12, 5, 2), circle(12, 12, 2), circle(12, 19, 2))


def glyph_keypad():
    dots = [circle(x, y, 2) for y in (4, 10, 16) for x in (6, 12, 18)]
    return union(*dots, circle(12, 22, 2))


def glyph_close():
    return union(segment(6, 6, 18, 18, STROKE), segment(18, 6, 6, 18, STROKE))


def glyph_back():
    return union(segment(5, 12, 19, 12, STROKE), polyline([(11, 6), (5, 12), (11, 18)], STROKE))


def glyph_pencil():
    body = polygon([(15, 4), (20, 9), (9, 20), (4, 20), (4, 15)])
    notch = segment(13, 6, 18, 11, 0.75)
    return subtract(body, notch)


def glyph_boost():
    # A lightning bolt: louder than it was.
    return polygon([(14, 2), (5, 14), (11, 14), (9, 22), (19, 9), (13, 9), (15, 2)])


def speaker_body(x=0):
    return polygon([(3 + x, 9), (7 + x, 9), (12 + x, 4), (12 + x, 20), (7 + x, 15), (3 + x, 15)])


def glyph_speaker_on():
    return union(speaker_body(-1), arc(11, 12, 5, -50, 50, STROKE), arc(11, 12, 9, -50, 50, STROKE))


def glyph_speaker_off():
    return union(speaker_body(-1), segment(15, 9, 21, 15, STROKE), segment(21, 9, 15, 15, STROKE))


def glyph_volume():
    return union(speaker_body(0), arc(12, 12, 5, -50, 50, STROKE))


def glyph_voice_level():
    # Bars of a sound wave: what voice activation listens to.
    bars = [(4, 9, 15), (8, 5, 19), (12, 8, 16), (16, 3, 21), (20, 9, 15)]
    return union(*(segment(x, top, x, bottom, STROKE) for x, top, bottom in bars))


def glyph_info():
    return union(ring(12, 12, 9, STROKE), circle(12, 7.5, 1.5), segment(12, 11, 12, 17, STROKE))


def glyph_help():
    return union(ring(12, 12, 9, STROKE), arc(12, 9.5, 3, 180, 45, STROKE),
                 segment(14.1, 11.6, 12, 13.5, STROKE), segment(12, 13.5, 12, 14, STROKE),
                 circle(12, 17.5, 1.5))


def glyph_minimize():
    return union(polyline([(6, 9), (12, 15), (18, 9)], STROKE), segment(6, 20, 18, 20, STROKE))


def glyph_exit():
    return union(arc(12, 13, 8, -60, 240, STROKE), segment(12, 3, 12, 12, STROKE))


def glyph_check():
    return polyline([(5, 12), (10, 17), (19, 7)], 1.5)


def glyph_backspace():
    outline = subtract(polygon([(2, 12), (8, 5), (22, 5), (22, 19), (8, 19)], 0.5),
                       polygon([(4.7, 12), (9, 7), (20, 7), (20, 17), (9, 17)], 0.5))
    return union(outline, segment(11, 9, 17, 15, STROKE), segment(17, 9, 11, 15, STROKE))


def glyph_radio_on():
    return union(ring(12, 12, 9, STROKE), circle(12, 12, 5))


def glyph_radio_off():
    return ring(12, 12, 9, STROKE)


def glyph_mic(scale=1.0, dx=0.0, dy=0.0):
    mic = union(rounded_rect(9, 2, 15, 14, 3), arc(12, 10, 6.5, 0, 180, STROKE),
                segment(12, 17.5, 12, 21, STROKE), segment(8, 21, 16, 21, STROKE))
    return moved(mic, dx, dy, scale)


def handset():
    """A telephone handset on a 24 grid, ear at the top left, mouth at the
    bottom right: a thick arc whose ends turn in towards its centre."""
    cx, cy, r = 17.0, 7.0, 12.0

    def pad(angle):
        a = math.radians(angle)
        return segment(cx + (r + 0.5) * math.cos(a), cy + (r + 0.5) * math.sin(a),
                       cx + (r - 4.5) * math.cos(a), cy + (r - 4.5) * math.sin(a), 2.6)
    return union(arc(cx, cy, r, 102, 168, 2.0), pad(100), pad(170))


def glyph_call(direction):
    """A handset with an arrow: into the corner (incoming) or out of it."""
    if direction == "in":
        arrow = union(segment(21, 3, 14, 10, STROKE), polyline([(14, 4.5), (14, 10), (19.5, 10)], STROKE))
    else:
        arrow = union(segment(14, 10, 21, 3, STROKE), polyline([(15.5, 3), (21, 3), (21, 8.5)], STROKE))
    return union(moved(handset(), 0, 2), arrow)


def glyph_error():
    return union(segment(12, 6, 12, 13, 1.5), circle(12, 17.5, 1.75))


# ----------------------------------------------------------- the pictures


def glyph(shape, colour, size=24, shift=0):
    """A keyed glyph on the 24 grid, centred in a square of the given size."""
    offset = (size - 24) / 2 + shift
    return lambda c: c.paint(moved(shape, offset, offset), colour)


def badge_shape(kind):
    if kind == "card":
        # A storage card: an upright rounded card with one corner cut off.
        return polygon([(7, 3), (19, 3), (27, 11), (27, 29), (5, 29), (5, 5)], 1.0)
    return circle(16, 16, 16)


def note_icon(kind, content):
    def draw(c):
        c.paint(badge_shape(kind), ACCENT)
        # The glyph fills most of the circle; the narrower card takes it smaller.
        scale, x, y = (0.68, 15.5, 18.5) if kind == "card" else (0.8, 16, 16)
        shape = glyph_mic() if content == "note" else glyph_call(content)
        c.paint(moved(shape, x - 12 * scale, y - 12 * scale, scale), WHITE)
    return draw


def round_button(colour, mark):
    """A circle button: its colour and a white mark in the middle."""
    def draw(c):
        size = c.width
        mid = size / 2
        c.paint(circle(mid, mid, mid), colour)
        if mark is not None:
            c.paint(mark(mid, size), WHITE)
    return draw


def mark_dot(mid, size):
    return circle(mid, mid, size / 6)


def mark_stop(mid, size):
    half = size / 7
    return rounded_rect(mid - half, mid - half, mid + half, mid + half, 3)


def mark_play(mid, size):
    h = size / 5
    return polygon([(mid - h * 0.7, mid - h), (mid + h, mid), (mid - h * 0.7, mid + h)], 1.5)


def mark_pause(mid, size):
    h, gap, w = size / 6, size / 18, size / 14
    return union(rounded_rect(mid - gap - w, mid - h, mid - gap, mid + h, 1),
                 rounded_rect(mid + gap, mid - h, mid + gap + w, mid + h, 1))


def mark_boost(mid, size):
    scale = size / 40
    return moved(glyph_boost(), mid - 12 * scale, mid - 12 * scale, scale)


def badge_on(c):
    """The small accent dot that says a setting is on, ringed in white so it
    stands out where it overlaps a button."""
    mid = c.width / 2
    c.paint(circle(mid, mid, mid), WHITE)
    c.paint(circle(mid, mid, mid - 2), ACCENT)


def outline_button(fill, mark, mark_colour):
    """A neutral circle button, ringed in the divider colour, with a dark or
    red mark."""
    def draw(c):
        mid = c.width / 2
        c.paint(circle(mid, mid, mid), DIVIDER)
        c.paint(circle(mid, mid, mid - 2), fill)
        c.paint(mark(mid, c.width), mark_colour)
    return draw


def rounded(colour, radius, border=None):
    """A nine-part rounded rectangle, optionally with a 1-pixel border."""
    def draw(c):
        if border is None:
            c.paint(rounded_rect(0, 0, c.width, c.height, radius), colour)
        else:
            c.paint(rounded_rect(0, 0, c.width, c.height, radius), border)
            c.paint(rounded_rect(1, 1, c.width - 1, c.height - 1, radius - 1), colour)
    return draw


def sheet(colour, radius):
    """Rounded at the top only: the menu's bottom sheet."""
    def draw(c):
        c.paint(rounded_rect(0, 0, c.width, c.height + radius, radius), colour)
    return draw


def pill(colour):
    def draw(c):
        c.paint(rounded_rect(0, 0, c.width, c.height, c.height / 2), colour)
    return draw


def knob(c):
    mid = c.width / 2
    c.paint(circle(mid, mid, mid), ACCENT)
    c.paint(circle(mid, mid, mid - 5), WHITE)


def logo(c):
    """Tellmark's mark: a sound wave in an accent square, recording."""
    c.paint(rounded_rect(0, 0, 96, 96, 24), ACCENT)
    bars = [(24, 38, 58), (36, 28, 68), (48, 20, 76), (60, 32, 64)]
    c.paint(union(*(segment(x, top, x, bottom, 4) for x, top, bottom in bars)), WHITE)
    c.paint(circle(74, 48, 9), RECORD)


def recording_dot(c):
    c.paint(circle(c.width / 2, c.height / 2, c.width / 2), RECORD)


# Glyphs drawn in the text colour, and those of them that are buttons of
# their own (with a pressed picture).
GLYPHS = {
    "menu": glyph_menu, "keypad": glyph_keypad, "close": glyph_close, "back": glyph_back,
    "edit": glyph_pencil, "speaker_off": glyph_speaker_off, "volume": glyph_volume,
    "voice_level": glyph_voice_level, "about": glyph_info, "help": glyph_help,
    "minimize": glyph_minimize, "exit": glyph_exit, "backspace": glyph_backspace,
}
GLYPH_BUTTONS = ("menu", "keypad", "close", "back")


def pictures():
    """(name, width, height, draw, matte) for every picture of the skin.
    matte None: opaque."""
    out = []
    for kind in ("main_memory", "card"):
        for content, suffix in (("note", ""), ("in", "_incoming"), ("out", "_outgoing")):
            out.append(("icon_" + kind + suffix, 32, 32, note_icon(kind, content), SURFACE))

    # Glyph buttons: 24 x 24 in a 48 x 48 touch area; the pressed state shows
    # a grey disc behind the glyph. Both are keyed over white.
    for name, shape in GLYPHS.items():
        out.append(("g_" + name, 24, 24, glyph(shape(), TEXT), SURFACE))
    for name in GLYPH_BUTTONS:
        out.append(("g_" + name + "_pressed", 40, 40,
                    lambda c, s=GLYPHS[name](): (c.paint(circle(20, 20, 20), PRESSED),
                                                 c.paint(moved(s, 8, 8), TEXT)), SURFACE))
    # The menu's four-button row, when it cannot be used.
    for name in ("about", "help", "minimize", "exit"):
        out.append(("g_" + name + "_disabled", 24, 24, glyph(GLYPHS[name](), DIVIDER), SURFACE))
    out.append(("g_speaker_on_accent", 24, 24, glyph(glyph_speaker_on(), ACCENT), SURFACE))
    out.append(("g_check", 24, 24, glyph(glyph_check(), ACCENT), SURFACE))
    out.append(("g_radio_on", 24, 24, glyph(glyph_radio_on(), ACCENT), SURFACE))
    out.append(("g_radio_off", 24, 24, glyph(glyph_radio_off(), SECONDARY), SURFACE))
    out.append(("g_error", 48, 48, lambda c: (c.paint(circle(24, 24, 24), DANGER),
                                              c.paint(moved(glyph_error(), 12, 12), WHITE)), SURFACE))

    # The big round buttons of the main, recording and playback screens.
    for name, colour, dark, mark in (("record", RECORD, RECORD_DARK, mark_dot),
                                     ("stop", RECORD, RECORD_DARK, mark_stop),
                                     ("play", ACCENT, ACCENT_DARK, mark_play),
                                     ("pause", ACCENT, ACCENT_DARK, mark_pause)):
        out.append(("btn_" + name, 72, 72, round_button(colour, mark), SURFACE))
        out.append(("btn_" + name + "_pressed", 72, 72, round_button(dark, mark), SURFACE))
    # Smaller round buttons beside them: pause and continue recording.
    for name, mark, colour in (("pause_small", mark_pause, TEXT), ("resume_small", mark_dot, RECORD),
                               ("boost_small", mark_boost, TEXT)):
        out.append(("btn_" + name, 56, 56, outline_button(SURFACE, mark, colour), SURFACE))
        out.append(("btn_" + name + "_pressed", 56, 56, outline_button(PRESSED, mark, colour), SURFACE))

    # Nine-part backgrounds: 8-pixel corners around a 1-pixel middle.
    for name, colour, border in (("accent", ACCENT, None), ("accent_pressed", ACCENT_DARK, None),
                                 ("danger", DANGER, None), ("danger_pressed", DANGER_DARK, None),
                                 ("neutral", SURFACE, DIVIDER), ("neutral_pressed", PRESSED, None),
                                 ("disabled", BACKGROUND, DIVIDER)):
        out.append(("nine_" + name, 17, 17, rounded(colour, 8, border), SURFACE))
    # Keypad keys sit on the background colour.
    out.append(("nine_key", 17, 17, rounded(SURFACE, 8, DIVIDER), BACKGROUND))
    out.append(("nine_key_pressed", 17, 17, rounded(PRESSED, 8), BACKGROUND))
    # Cards and the menu sheet float over the dimmed screen.
    out.append(("nine_card", 33, 33, rounded(SURFACE, 16), DIMMED))
    out.append(("nine_sheet", 33, 17, sheet(SURFACE, 16), DIMMED))
    # Sliders and the level bar: pills that stretch sideways.
    out.append(("pill_track", 9, 8, pill(DIVIDER), SURFACE))
    out.append(("pill_accent", 9, 8, pill(ACCENT), SURFACE))
    out.append(("knob", 24, 24, knob, SURFACE))

    out.append(("logo", 96, 96, logo, SURFACE))
    out.append(("recording_dot", 12, 12, recording_dot, SURFACE))
    out.append(("badge_on", 16, 16, badge_on, SURFACE))
    return out


def main(argv):
    args = argv[1:]
    preview = None
    if "--preview" in args:
        i = args.index("--preview")
        if i + 1 >= len(args):
            sys.stderr.write(__doc__)
            return 2
        preview = args[i + 1]
        del args[i:i + 2]
    check = args == ["--check"]
    if args and not check:
        sys.stderr.write(__doc__)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    if preview:
        os.makedirs(preview, exist_ok=True)
    stale = []
    for name, width, height, draw, matte in pictures():
        canvas = Canvas(width, height)
        draw(canvas)
        rows = rgba_rows(canvas, matte)
        data = png_bytes(width, height, rows)
        path = os.path.join(here, name + ".png")
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if not same:
            stale.append(name + ".png")
            if not check:
                with open(path, "wb") as f:
                    f.write(data)
        if preview:
            for factor in (1, 2):
                with open(os.path.join(preview, "%s@%dx.png" % (name, factor)), "wb") as f:
                    f.write(png_bytes(width * factor, height * factor, preview_rows(rows, factor), 3))
    # PNG files here that no picture draws any more are leftovers.
    drawn = {name + ".png" for name, *_ in pictures()}
    leftovers = sorted(f for f in os.listdir(here) if f.endswith(".png") and f not in drawn)
    if check and (stale or leftovers):
        if stale:
            sys.stderr.write("draw_pictures.py: not drawn from the current shapes: %s\n" % " ".join(stale))
        if leftovers:
            sys.stderr.write("draw_pictures.py: drawn by nothing: %s\n" % " ".join(leftovers))
        return 1
    if not check:
        for name in leftovers:
            os.remove(os.path.join(here, name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
