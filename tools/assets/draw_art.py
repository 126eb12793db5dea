#!/usr/bin/env python3
"""Draws the game's pictures as SVG files under assets/art/.

Usage: python3 tools/assets/draw_art.py [ART_DIR]   (default: assets/art next to this tool)

Every shared shape (a fruit, a face, a round button, a star, a tube) is one function, so a fruit
looks the same on its own, on its basket's label and floating in the tank. Colours come only
from ART_DIR/palette.json by name. The files are rewritten on every run and SVGs this tool no
longer draws are removed, so the folder always matches the drawings here.
"""
import json
import math
import sys
from pathlib import Path

PX = 112.5  # px per world unit
FONT = "DejaVu Sans, Verdana, Arial, sans-serif"
LINE = 4     # outline width around every object
DETAIL = 3   # inner lines

P = {}
IMAGES = []


def c(name):
    return P[name]


def n(v):
    """A number written short: no trailing zeros."""
    if isinstance(v, str):
        return v
    text = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def el(tag, body="", **attrs):
    parts = [tag]
    for key, value in attrs.items():
        if value is None:
            continue
        key = "xml:space" if key == "xml_space" else key.rstrip("_").replace("_", "-")
        parts.append(f'{key}="{n(value)}"')
    head = " ".join(parts)
    return f"<{head}>{body}</{tag}>" if body else f"<{head}/>"


def ol(width=LINE):
    """Keyword arguments of the dark rounded outline."""
    return {"stroke": c("ink"), "stroke_width": width, "stroke_linejoin": "round",
            "stroke_linecap": "round"}


def g(body, **attrs):
    return el("g", body, **attrs)


def at(x, y, s=1.0, rot=0.0):
    t = f"translate({n(x)} {n(y)})"
    if rot:
        t += f" rotate({n(rot)})"
    if s != 1:
        t += f" scale({n(s)})"
    return t


def path(d, fill, line=LINE, **attrs):
    extra = ol(line) if line else {}
    extra.update(attrs)
    return el("path", d=d, fill=c(fill) if fill != "none" else "none", **extra)


def circle(x, y, r, fill, line=LINE, **attrs):
    extra = ol(line) if line else {}
    extra.update(attrs)
    return el("circle", cx=x, cy=y, r=r, fill=c(fill) if fill != "none" else "none", **extra)


def ellipse(x, y, rx, ry, fill, line=LINE, **attrs):
    extra = ol(line) if line else {}
    extra.update(attrs)
    return el("ellipse", cx=x, cy=y, rx=rx, ry=ry, fill=c(fill) if fill != "none" else "none",
              **extra)


def rect(x, y, w, h, fill, r=0, line=LINE, **attrs):
    extra = ol(line) if line else {}
    extra.update(attrs)
    return el("rect", x=x, y=y, width=w, height=h, rx=r or None,
              fill=c(fill) if fill != "none" else "none", **extra)


def glint(x, y, rx, ry, rot=-30, opacity=0.45):
    """The one soft highlight on the upper left of a shape."""
    return el("ellipse", cx=0, cy=0, rx=rx, ry=ry, fill=c("white"), fill_opacity=opacity,
              transform=at(x, y, rot=rot))


def line(x1, y1, x2, y2, colour="ink", width=DETAIL, **attrs):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, stroke=c(colour), stroke_width=width,
              stroke_linecap="round", **attrs)


def tube(d, colour, width, edge=LINE, shine=None):
    """A thick rounded stroke with an outline: pipes, arms, legs, rods."""
    out = el("path", d=d, fill="none", stroke=c("ink"), stroke_width=width + 2 * edge,
             stroke_linecap="round", stroke_linejoin="round")
    out += el("path", d=d, fill="none", stroke=c(colour), stroke_width=width,
              stroke_linecap="round", stroke_linejoin="round")
    if shine:
        out += el("path", d=d, fill="none", stroke=c(shine), stroke_width=max(2, width * 0.22),
                  stroke_linecap="round", stroke_linejoin="round",
                  transform=f"translate({n(-width * 0.18)} {n(-width * 0.18)})")
    return out


def text(x, y, words, size, fill="ink", anchor="middle", **attrs):
    return el("text", words, x=x, y=y, font_family=FONT, font_weight="bold", font_size=size,
              text_anchor=anchor, fill=c(fill), **attrs)


def rounded_polygon(points, radius):
    """A closed path through the points with every corner rounded (no sharp tips)."""
    d = []
    count = len(points)
    for i in range(count):
        px, py = points[i - 1]
        x, y = points[i]
        nx, ny = points[(i + 1) % count]
        def toward(ax, ay, dist):
            length = math.hypot(ax - x, ay - y) or 1
            k = min(dist, length / 2) / length
            return x + (ax - x) * k, y + (ay - y) * k
        a = toward(px, py, radius)
        b = toward(nx, ny, radius)
        d.append(f"{'M' if i == 0 else 'L'}{n(a[0])},{n(a[1])} Q{n(x)},{n(y)} {n(b[0])},{n(b[1])}")
    return " ".join(d) + " Z"


def star_points(cx, cy, outer, inner, tips=5, turn=-90):
    pts = []
    for i in range(tips * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / tips)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, outer, fill, light, dark=None, line=LINE):
    pts = star_points(cx, cy, outer, outer * 0.5)
    out = path(rounded_polygon(pts, outer * 0.18), fill, line)
    if dark:
        inner = star_points(cx + outer * 0.06, cy + outer * 0.08, outer * 0.55, outer * 0.27)
        out += path(rounded_polygon(inner, outer * 0.08), dark, 0, fill_opacity=0.35)
    if light:
        out += glint(cx - outer * 0.28, cy - outer * 0.22, outer * 0.16, outer * 0.09, -40, 0.7)
    return out


# --- faces and fruit -----------------------------------------------------------------------------

def face(x, y, s=1.0, blush=True):
    out = ""
    for side in (-1, 1):
        ex, ey = x + side * 11 * s, y - 3 * s
        out += circle(ex, ey, 4.6 * s, "ink", 0)
        out += circle(ex - 1.4 * s, ey - 1.6 * s, 1.6 * s, "white", 0)
        if blush:
            out += ellipse(x + side * 19 * s, y + 6 * s, 5 * s, 3.4 * s, "pink", 0, fill_opacity=0.8)
    out += path(f"M{n(x - 7 * s)},{n(y + 5 * s)} Q{n(x)},{n(y + 12 * s)} {n(x + 7 * s)},{n(y + 5 * s)}",
                "none", max(2, DETAIL * s))
    return out


def leaf(x, y, rot, s=1.0):
    d = f"M0,0 C{n(6 * s)},{n(-10 * s)} {n(20 * s)},{n(-12 * s)} {n(26 * s)},{n(-6 * s)} " \
        f"C{n(20 * s)},{n(4 * s)} {n(8 * s)},{n(6 * s)} 0,0 Z"
    return g(path(d, "green", LINE * min(1, s + 0.2)) +
             path(f"M{n(3 * s)},{n(-1 * s)} L{n(18 * s)},{n(-5 * s)}", "none", 2, stroke=c("green_dark")),
             transform=at(x, y, rot=rot))


def apple_shape(s=1.0, faced=True):
    """An apple of about 96 px across, centred on (0, 0)."""
    body = ("M0,-30 C20,-46 50,-38 48,-6 C47,24 26,44 10,42 C5,41 -5,41 -10,42 "
            "C-26,44 -47,24 -48,-6 C-50,-38 -20,-46 0,-30 Z")
    out = path("M0,-29 C1,-37 3,-42 6,-46", "none", 5, stroke=c("brown_dark"))
    out += leaf(4, -40, -20)
    out += path(body, "red")
    out += path("M30,30 C40,20 44,8 44,-4", "none", 5, stroke=c("red_dark"), stroke_opacity=0.55)
    out += glint(-27, -16, 8, 14, 25, 0.5)
    if faced:
        out += face(0, 6)
    return g(out, transform=f"scale({n(s)})") if s != 1 else out


def orange_shape(s=1.0, faced=True):
    """An orange of about 92 px across, centred on (0, 0)."""
    out = circle(0, 2, 44, "orange")
    for dx, dy in ((-24, 22), (26, 18), (14, 32), (-8, 34), (30, -2), (-30, 4)):
        out += circle(dx, dy, 1.8, "orange_dark", 0)
    out += path("M30,30 C40,20 44,8 44,-2", "none", 5, stroke=c("orange_dark"), stroke_opacity=0.55)
    out += glint(-24, -16, 9, 14, 30, 0.5)
    out += circle(0, -41, 4, "green_dark", 3)
    out += leaf(2, -42, -25)
    if faced:
        out += face(0, 6)
    return g(out, transform=f"scale({n(s)})") if s != 1 else out


def strawberry_shape(s=1.0, faced=True):
    """A strawberry of about 86 px across, centred on (0, 0)."""
    body = "M0,-32 C30,-36 44,-22 41,0 C37,24 14,44 0,46 C-14,44 -37,24 -41,0 C-44,-22 -30,-36 0,-32 Z"
    out = path(body, "red")
    for dx, dy in ((-26, -8), (26, -8), (-18, 18), (18, 18), (0, 34), (-31, 6), (31, 6), (-8, 28), (9, 29)):
        out += ellipse(dx, dy, 2, 3, "yellow_light", 0)
    out += path("M22,32 C32,22 38,10 38,0", "none", 5, stroke=c("red_dark"), stroke_opacity=0.55)
    out += glint(-22, -14, 7, 12, 30, 0.5)
    calyx = rounded_polygon(star_points(0, -32, 26, 11, tips=5, turn=90), 4)
    out += path(calyx, "green")
    out += path("M0,-34 C0,-42 3,-47 7,-50", "none", 5, stroke=c("green_dark"))
    if faced:
        out += face(0, 8)
    return g(out, transform=f"scale({n(s)})") if s != 1 else out


FRUITS = {"apple": apple_shape, "orange": orange_shape, "strawberry": strawberry_shape}


# --- registry ------------------------------------------------------------------------------------

def image(folder, name, w, h, pivot=None):
    def register(draw):
        IMAGES.append((folder, name, w, h, pivot, draw))
        return draw
    return register


def write_all(art):
    written = set()
    for folder, name, w, h, pivot, draw in IMAGES:
        body = draw()
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}"')
        if pivot:
            head += f' data-pivot="{n(pivot[0])} {n(pivot[1])}"'
        target = art / folder / f"{name}.svg"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(head + ">\n" + body + "\n</svg>\n", encoding="utf-8")
        written.add(target)
    for old in art.rglob("*.svg"):
        if old not in written:
            old.unlink()
    return len(written)


# --- common --------------------------------------------------------------------------------------

image("common", "particle_star", 34, 34)(lambda: star(17, 18, 14, "white", None, line=0) +
                                         star(17, 18, 9, "yellow_light", None, line=0))
image("common", "particle_spark", 18, 18)(lambda: path(
    "M9,1 Q10.5,7.5 17,9 Q10.5,10.5 9,17 Q7.5,10.5 1,9 Q7.5,7.5 9,1 Z", "white", 0))
image("common", "particle_drop", 18, 22)(lambda: path(
    "M9,2 C12,8 16,11 16,14 C16,18 12.8,19.5 9,19.5 C5.2,19.5 2,18 2,14 C2,11 6,8 9,2 Z",
    "blue", 1.5) + glint(6.5, 14, 1.6, 3, 20, 0.7))
image("common", "particle_bubble", 22, 22)(lambda: circle(11, 11, 9, "blue_light", 1.5, fill_opacity=0.35,
                                                        stroke=c("white")) +
                                           glint(8, 8, 2.2, 3.4, 40, 0.9))
image("common", "particle_confetti", 18, 12)(lambda: rect(2, 2, 14, 8, "white", 3, 0))


@image("common", "hint_arrow", 90, 100)
def hint_arrow():
    pts = [(45, 96), (84, 52), (62, 52), (62, 6), (28, 6), (28, 52), (6, 52)]
    return path(rounded_polygon(pts, 6), "yellow") + \
        path(rounded_polygon([(45, 84), (70, 58), (54, 58), (54, 14), (36, 14), (36, 58), (20, 58)], 4),
             "yellow_light", 0, fill_opacity=0.6) + glint(38, 22, 3, 9, 0, 0.8)


@image("common", "hint_hand", 100, 112)
def hint_hand():
    # A hand seen from the back, index finger stretched to the top left (tip near x 22, y 3).
    fist = ("M30,42 C34,36 44,36 48,42 C52,36 62,36 66,44 C72,40 82,44 82,52 C90,52 94,60 92,70 "
            "L88,92 C86,102 76,108 64,108 L46,108 C34,108 26,100 24,90 L20,66 C18,56 28,52 30,58 Z")
    finger = "M21,8 C17,4 26,0 29,6 L44,44 L32,52 Z"
    out = path(finger, "skin")
    out += path(fist, "skin")
    out += path("M48,42 L50,62 M66,44 L66,62 M82,52 L80,66", "none", DETAIL, stroke=c("skin_dark"))
    out += path("M30,58 C34,66 40,68 46,66", "none", DETAIL, stroke=c("skin_dark"))
    out += rect(34, 92, 46, 14, "sky", 6, DETAIL)
    out += glint(26, 18, 3, 8, -22, 0.7)
    return out


@image("common", "drop_zone", 248, 136)
def drop_zone():
    return rect(6, 6, 236, 124, "white", 22, 0, fill_opacity=0.22) + \
        rect(6, 6, 236, 124, "none", 22, 5, stroke=c("white"), stroke_dasharray="18 12",
             stroke_opacity=0.9)


def round_button(colour, dark, icon, size=136):
    r = size / 2
    out = circle(r, r + 2, r - 6, dark, LINE)
    out += circle(r, r - 2, r - 6, colour, LINE)
    out += circle(r, r - 2, r - 16, "white", 0, fill_opacity=0.18)
    out += glint(r - r * 0.42, r - r * 0.45, r * 0.18, r * 0.1, -40, 0.55)
    return out + g(icon, transform=at(r, r - 1, size / 136))


def icon_style():
    return dict(fill=c("white"), stroke=c("ink"), stroke_width=DETAIL, stroke_linejoin="round")


@image("common", "btn_next", 136, 136)
def btn_next():
    arrow = rounded_polygon([(-26, -12), (2, -12), (2, -30), (32, 0), (2, 30), (2, 12), (-26, 12)], 5)
    return round_button("green", "green_dark", el("path", d=arrow, **icon_style()))


@image("common", "btn_home", 136, 136)
def btn_home():
    house = rounded_polygon([(0, -32), (32, -2), (22, -2), (22, 28), (-22, 28), (-22, -2), (-32, -2)], 5)
    door = rect(-8, 8, 16, 20, "blue_dark", 4, DETAIL)
    return round_button("blue", "blue_dark", el("path", d=house, **icon_style()) + door)


@image("common", "btn_replay", 136, 136)
def btn_replay():
    arc = "M22,-14 A27,27 0 1 0 26,10"
    icon = el("path", d=arc, fill="none", stroke=c("ink"), stroke_width=17, stroke_linecap="round")
    icon += el("path", d=arc, fill="none", stroke=c("white"), stroke_width=11, stroke_linecap="round")
    icon += el("path", d=rounded_polygon([(8, -20), (34, -34), (34, -4)], 4), **icon_style())
    return round_button("orange", "orange_dark", icon)


def speech_bubble(lines, w=472, h=180):
    body = (f"M40,8 L{w - 40},8 Q{w - 8},8 {w - 8},40 L{w - 8},{h - 62} Q{w - 8},{h - 30} {w - 40},{h - 30} "
            f"L110,{h - 30} L62,{h - 6} L72,{h - 30} L40,{h - 30} Q8,{h - 30} 8,{h - 62} L8,40 Q8,8 40,8 Z")
    out = path(body, "white", 5)
    out += path(f"M30,36 Q30,22 46,22 L150,22", "none", 6, stroke=c("sky_light"))
    size = 34 if len(lines) > 1 else 36
    top = (h - 30) / 2 + 12 - (len(lines) - 1) * size * 0.6
    for i, words in enumerate(lines):
        out += text(w / 2, top + i * size * 1.2, words, size)
    return out


BUBBLES = {
    "bubble": [],
    "bubble_select": ["Pick the fruit and put", "it in its basket!"],
    "bubble_wash": ["Let's wash the fruit!"],
    "bubble_cut": ["Time to cut the fruit!"],
    "bubble_end": ["Thank you! The jam", "is on its way!"],
}
for _name, _lines in BUBBLES.items():
    image("common", _name, 472, 180)(lambda lines=_lines: speech_bubble(lines))

# A loose fruit is drawn a little smaller than its shape so it passes through the pipe's bore.
image("common", "apple", 96, 96)(lambda: g(apple_shape(0.88), transform=at(48, 54)))
image("common", "orange", 88, 102)(lambda: g(orange_shape(0.88), transform=at(44, 57)))
image("common", "strawberry", 84, 96)(lambda: g(strawberry_shape(0.88), transform=at(42, 51)))


def basket_body(label):
    out = ""
    for side in (-1, 1):
        x = 124 + side * 104
        handle = f"M{x - side * 8},70 C{x + side * 14},66 {x + side * 16},104 {x - side * 10},106"
        out += path(handle, "none", 12, stroke=c("ink"))
        out += path(handle, "none", 6, stroke=c("brown"))
    shell = "M22,54 L226,54 L206,160 Q203,174 188,174 L60,174 Q45,174 42,160 Z"
    out += path(shell, "brown")
    weave = ""
    for i, y in enumerate(range(74, 170, 16)):
        inset = 20 + (y - 54) * 0.19
        weave += path(f"M{n(inset + 4)},{y} L{n(248 - inset - 4)},{y}", "none", 3, stroke=c("brown_dark"))
    for x in range(52, 200, 24):
        weave += path(f"M{x + 6},{62} L{x + 8 + (124 - x) * 0.12},{166}", "none", 2.5,
                      stroke=c("brown_light"), stroke_opacity=0.8)
    out += weave
    out += path("M190,70 L176,166", "none", 8, stroke=c("brown_dark"), stroke_opacity=0.35)
    out += rect(8, 38, 232, 24, "brown_light", 12)
    out += path("M26,50 L222,50", "none", 3, stroke=c("brown"), stroke_dasharray="10 8")
    out += glint(44, 45, 16, 4, 0, 0.5)
    out += circle(124, 116, 34, "cream", LINE)
    out += g(FRUITS[label](0.5, faced=False), transform=at(124, 118))
    return out


for _kind in FRUITS:
    image("common", f"basket_{_kind}", 248, 180)(lambda kind=_kind: basket_body(kind))


@image("common", "basket_back", 248, 180)
def basket_back():
    return path("M14,52 Q14,22 44,22 L204,22 Q234,22 234,52 Z", "brown_dark") + \
        path("M36,36 L212,36", "none", 3, stroke=c("brown"), stroke_dasharray="10 8")


def factory_wall(w, h, floor, wall="cream", band="orange_light"):
    out = rect(0, 0, w, h, wall, 0, 0)
    for x in range(0, w, 160):
        out += rect(x + 76, 0, 8, floor - 110, "yellow_light", 0, 0, fill_opacity=0.7)
    out += rect(-10, floor - 110, w + 20, 110, band, 0, LINE)
    for x in range(40, w, 120):
        out += rect(x, floor - 92, 80, 74, "white", 10, 0, fill_opacity=0.25)
    out += rect(-10, floor, w + 20, h - floor + 10, "grey_light", 0, 5)
    for i in range(1, 6):
        y = floor + (h - floor) * (i / 6) ** 1.4
        if y < h:
            out += line(0, y, w, y, "grey", 2)
    for x in range(-400, w + 400, 120):
        out += line(w / 2 + (x - w / 2) * 0.6, floor, x, h, "grey", 2)
    return out


def window(x, y, w, h):
    out = path(f"M{x},{y + h} L{x},{y + w / 2} A{w / 2},{w / 2} 0 0 1 {x + w},{y + w / 2} L{x + w},{y + h} Z",
               "sky", 6)
    out += path(f"M{x + 14},{y + h - 14} L{x + 14},{y + w / 2} A{w / 2 - 14},{w / 2 - 14} 0 0 1 {x + w - 14},{y + w / 2} "
                f"L{x + w - 14},{y + h - 14} Z", "sky_light", 0, fill_opacity=0.6)
    out += line(x + w / 2, y + 4, x + w / 2, y + h, "ink", 5) + line(x, y + h * 0.58, x + w, y + h * 0.58, "ink", 5)
    out += circle(x + w * 0.3, y + h * 0.35, 18, "white", 0, fill_opacity=0.7)
    out += circle(x + w * 0.4, y + h * 0.37, 24, "white", 0, fill_opacity=0.7)
    return out


def gear(x, y, r, teeth, colour, light):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 90 / teeth)
        rr = r if i % 4 in (0, 1) else r * 0.82
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    out = path(rounded_polygon(pts, r * 0.05), colour)
    out += circle(x, y, r * 0.55, light, DETAIL)
    out += circle(x, y, r * 0.2, colour, DETAIL)
    return out


def poster(x, y):
    out = rect(x, y, 120, 150, "white", 10)
    out += rect(x + 10, y + 10, 100, 130, "pink_light", 6, 0)
    out += g(jar(0, 0, 0.5), transform=at(x + 60, y + 78))
    return out


@image("common", "bg_factory", 1280, 720)
def bg_factory():
    out = factory_wall(1280, 720, 540)
    out += gear(60, 380, 70, 10, "grey_light", "white")
    out += gear(150, 420, 44, 8, "purple_light", "white")
    out += gear(1225, 370, 64, 10, "grey_light", "white")
    out += poster(380, 160) + poster(780, 160)
    for x in (150, 560, 970):
        out += window(x, 110, 160, 250)
    out += tube("M-20,46 L1300,46", "grey", 30, shine="grey_light")
    for x in (120, 540, 960):
        out += rect(x, 28, 24, 36, "grey_dark", 4)
        out += tube(f"M{x + 80},62 L{x + 80},90", "grey_dark", 6)
        out += path(f"M{x + 52},120 Q{x + 52},90 {x + 80},90 Q{x + 108},90 {x + 108},120 Z", "yellow")
        out += ellipse(x + 80, 124, 18, 6, "yellow_light", 0, fill_opacity=0.9)
    return out


# --- splash and menu -----------------------------------------------------------------------------

@image("splash", "bg_splash", 1280, 720)
def bg_splash():
    out = el("defs", el("radialGradient",
                        el("stop", offset=0, stop_color=c("yellow_light")) +
                        el("stop", offset=1, stop_color=c("orange")),
                        id="glow", cx=0.5, cy=0.5, r=0.75))
    out += el("rect", x=0, y=0, width=1280, height=720, fill="url(#glow)")
    rays = ""
    for i in range(0, 24, 2):
        a1, a2 = math.radians(i * 15), math.radians((i + 1) * 15)
        rays += f"M640,360 L{n(640 + 1000 * math.cos(a1))},{n(360 + 1000 * math.sin(a1))} " \
                f"L{n(640 + 1000 * math.cos(a2))},{n(360 + 1000 * math.sin(a2))} Z "
    out += path(rays, "white", 0, fill_opacity=0.22)
    for x, y, r in ((140, 120, 10), (1130, 160, 14), (220, 600, 12), (1060, 590, 9), (640, 70, 8)):
        out += g(star(x, y, r * 2, "white", None, line=0), opacity=0.7)
    return out


def jar(x, y, s=1.0, faced=True):
    out = path("M-56,-50 L56,-50 L60,-30 Q70,-22 70,-4 L70,62 Q70,84 48,84 L-48,84 Q-70,84 -70,62 "
               "L-70,-4 Q-70,-22 -60,-30 Z", "sky_light", LINE, fill_opacity=0.9)
    out += path("M-62,-6 Q-62,-18 -52,-20 L52,-20 Q62,-18 62,-6 L62,60 Q62,76 46,76 L-46,76 Q-62,76 -62,60 Z",
                "red", 0)
    out += path("M-62,4 Q0,16 62,4", "none", DETAIL, stroke=c("red_dark"))
    out += rect(-64, -74, 128, 30, "red", 10)
    for i in range(-60, 60, 30):
        out += rect(i, -71, 15, 13, "white", 2, 0, fill_opacity=0.9)
        out += rect(i + 15, -58, 15, 13, "white", 2, 0, fill_opacity=0.9)
    out += rect(-64, -74, 128, 30, "none", 10)
    out += glint(-48, 20, 7, 26, 0, 0.5)
    if faced:
        out += face(4, 34, 1.5)
    return g(out, transform=at(x, y, s))


@image("splash", "logo", 394, 248)
def logo():
    # Drawn on a 480 x 302 grid and shrunk to the logo's size.
    out = g(apple_shape(0.8), transform=at(92, 150, rot=-14))
    out += g(strawberry_shape(0.8), transform=at(390, 150, rot=14))
    out += jar(240, 116, 1.2)
    out += path("M8,222 L70,222 L70,290 L8,290 L28,256 Z", "orange_dark")
    out += path("M472,222 L410,222 L410,290 L472,290 L452,256 Z", "orange_dark")
    out += rect(40, 200, 400, 76, "yellow", 14)
    out += rect(54, 208, 372, 14, "yellow_light", 7, 0)
    out += text(240, 256, "Jam Factory", 50)
    return g(out, transform="scale(0.8208)")


@image("menu", "bg_menu", 1280, 720)
def bg_menu():
    out = sky(1280, 720)
    out += sun(170, 130, 70)
    out += cloud(470, 110, 1.2) + cloud(900, 80, 0.9) + cloud(1130, 200, 0.7)
    out += path("M-20,470 Q250,330 560,440 Q860,540 1300,380 L1300,740 L-20,740 Z", "green_light", 0)
    out += little_factory(950, 380)
    out += path("M-20,560 Q300,470 640,560 Q980,640 1300,540 L1300,740 L-20,740 Z", "green", LINE)
    for x, y, s, fruit in ((110, 500, 1.0, "red"), (330, 520, 0.8, "orange"), (850, 600, 0.7, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,660 Q640,610 1300,660 L1300,740 L-20,740 Z", "green_dark", 0, fill_opacity=0.5)
    for x in range(40, 1280, 90):
        out += flower(x, 690 - (x % 3) * 8, "pink" if x % 180 else "yellow")
    return out


def sky(w, h, horizon=None):
    grad = el("defs", el("linearGradient",
                         el("stop", offset=0, stop_color=c("sky_light")) +
                         el("stop", offset=1, stop_color=c("sky")),
                         id="skyfade", x1=0, y1=0, x2=0, y2=1))
    return grad + el("rect", x=0, y=0, width=w, height=horizon or h, fill="url(#skyfade)")


def sun(x, y, r):
    out = ""
    for i in range(12):
        a = math.radians(i * 30)
        out += line(x + (r + 14) * math.cos(a), y + (r + 14) * math.sin(a),
                    x + (r + 38) * math.cos(a), y + (r + 38) * math.sin(a), "yellow", 12)
    out += circle(x, y, r, "yellow", 0)
    out += circle(x - r * 0.25, y - r * 0.25, r * 0.55, "yellow_light", 0, fill_opacity=0.8)
    return out


def cloud(x, y, s):
    body = "M-70,20 Q-90,20 -86,0 Q-80,-22 -52,-16 Q-40,-48 -6,-40 Q22,-62 46,-34 Q84,-38 86,-6 Q98,20 70,20 Z"
    return g(path(body, "white", 0) + ellipse(-10, 8, 60, 10, "sky_light", 0, fill_opacity=0.8),
             transform=at(x, y, s))


def tree(x, y, s, fruit):
    out = path("M-12,0 L-8,-70 L8,-70 L12,0 Z", "brown")
    out += path("M-60,-80 Q-80,-130 -40,-150 Q-30,-196 14,-186 Q60,-196 70,-146 Q96,-110 64,-76 "
                "Q30,-50 0,-62 Q-40,-48 -60,-80 Z", "green")
    out += ellipse(-22, -148, 26, 14, "green_light", 0, fill_opacity=0.7)
    for fx, fy in ((-36, -100), (20, -120), (44, -90), (-8, -150), (-50, -130), (8, -84)):
        out += circle(fx, fy, 9, fruit, DETAIL)
        out += circle(fx - 3, fy - 3, 2.5, "white", 0, fill_opacity=0.6)
    return g(out, transform=at(x, y, s))


def flower(x, y, colour):
    out = ""
    for i in range(5):
        a = math.radians(i * 72 - 90)
        out += circle(x + 8 * math.cos(a), y + 8 * math.sin(a), 6, colour, 2)
    return out + circle(x, y, 5, "yellow", 2)


def little_factory(x, y):
    out = ""
    for cx, cy, r in ((x + 226, y - 156, 20), (x + 250, y - 190, 26), (x + 286, y - 222, 30)):
        out += circle(cx, cy, r, "white", 0, fill_opacity=0.85)
    out += rect(x + 206, y - 140, 40, 110, "red", 4)
    out += rect(x + 200, y - 150, 52, 18, "red_dark", 4)
    out += rect(x, y - 40, 260, 170, "cream")
    for k in range(4):
        left = x - 6 + k * 68
        out += path(f"M{left},{y - 36} L{left},{y - 96} L{left + 68},{y - 36} Z", "red")
        out += rect(left + 6, y - 80, 10, 38, "sky", 3, DETAIL)
    out += rect(x - 10, y - 42, 280, 16, "red_dark", 6)
    for wx in (x + 20, x + 188):
        out += rect(wx, y + 30, 52, 40, "sky", 8)
        out += line(wx + 26, y + 32, wx + 26, y + 68, "ink", DETAIL)
    out += circle(x + 130, y + 22, 30, "white")
    out += g(jar(0, 0, 0.26, False), transform=at(x + 130, y + 23))
    out += rect(x + 100, y + 66, 60, 64, "brown", 8)
    out += line(x + 130, y + 70, x + 130, y + 128, "brown_dark", DETAIL)
    return out


def bubbly_text(x, y, words, size, colours):
    back = el("text", words, x=x, y=y + 6, font_family=FONT, font_weight="bold", font_size=size,
              text_anchor="middle", fill=c("ink"), stroke=c("ink"), stroke_width=size * 0.16,
              stroke_linejoin="round")
    spans = "".join(el("tspan", ch, fill=c(colours[i % len(colours)])) for i, ch in enumerate(words))
    front = el("text", spans, x=x, y=y, font_family=FONT, font_weight="bold", font_size=size,
               text_anchor="middle", xml_space="preserve", stroke=c("ink"), stroke_width=size * 0.1, stroke_linejoin="round",
               paint_order="stroke")
    shine = el("text", words, x=x - size * 0.03, y=y - size * 0.05, font_family=FONT, font_weight="bold",
               font_size=size, text_anchor="middle", fill=c("white"), fill_opacity=0.25)
    return back + front + shine


@image("menu", "title", 732, 202)
def title():
    out = bubbly_text(366, 136, "Jam Factory", 100,
                      ["red", "orange", "yellow", "white", "green", "blue", "purple", "pink", "red",
                       "orange", "yellow"])
    out += g(strawberry_shape(0.42), transform=at(48, 40, rot=-20))
    out += g(orange_shape(0.4), transform=at(686, 170, rot=15))
    return out


def pill(w, h, colour, dark, words, size, icon=""):
    out = rect(4, 8, w - 8, h - 12, dark, (h - 12) / 2)
    out += rect(4, 4, w - 8, h - 12, colour, (h - 12) / 2)
    out += rect(14, 10, w - 28, (h - 12) * 0.35, "white", (h - 12) * 0.17, 0, fill_opacity=0.25)
    tx = w / 2 + (h * 0.22 if icon else 0)
    out += text(tx, (h - 8) / 2 + size * 0.36, words, size, "white", stroke=c("ink"),
                stroke_width=size * 0.16, stroke_linejoin="round", paint_order="stroke")
    return out + icon


@image("menu", "btn_play", 248, 124)
def btn_play():
    tri = path(rounded_polygon([(40, 34), (84, 58), (40, 82)], 6), "white", DETAIL)
    return pill(248, 124, "green", "green_dark", "Play", 50, tri)


@image("menu", "btn_rate", 124, 124)
def btn_rate():
    return round_button("yellow", "yellow_dark", "", 124) + star(62, 62, 38, "white", None, line=DETAIL)


@image("menu", "btn_privacy", 192, 78)
def btn_privacy():
    return pill(192, 78, "purple", "purple", "Privacy", 30)


@image("menu", "notice_panel", 788, 496)
def notice_panel():
    out = rect(8, 14, 772, 474, "grey_dark", 40, 0, fill_opacity=0.3)
    out += rect(6, 6, 776, 476, "white", 40, 5)
    out += rect(22, 22, 744, 64, "purple_light", 28, 0)
    out += text(394, 68, "Your privacy", 38)
    body = ["We do not ask for your name or keep", "anything about you. The game may show",
            "ads and counts how often it is played.", "A grown-up can read more below."]
    for i, words in enumerate(body):
        out += text(394, 136 + i * 40, words, 27, "ink")
    return out


@image("menu", "btn_policy_link", 292, 68)
def btn_policy_link():
    return pill(292, 68, "blue", "blue_dark", "Read our privacy policy", 19)


@image("menu", "btn_close", 78, 78)
def btn_close():
    cross = "M-13,-13 L13,13 M13,-13 L-13,13"
    icon = el("path", d=cross, stroke=c("ink"), stroke_width=15, stroke_linecap="round")
    icon += el("path", d=cross, stroke=c("white"), stroke_width=9, stroke_linecap="round")
    return round_button("red", "red_dark", icon, 78)


def bar_cap(side):
    d = ("M34,4 L26,4 Q4,4 4,28 Q4,52 26,52 L34,52 Z" if side < 0 else
         "M0,4 L8,4 Q30,4 30,28 Q30,52 8,52 L0,52 Z")
    return path(d, "orange", LINE) + glint(17, 16, 5, 3, 0, 0.6)


image("menu", "bar_base_left", 34, 56)(lambda: bar_cap(-1))
image("menu", "bar_base_right", 34, 56)(lambda: bar_cap(1))
image("menu", "bar_frame", 562, 56)(lambda: rect(-4, 4, 570, 48, "orange", 0, LINE) +
                                    rect(-4, 9, 570, 38, "brown_dark", 0, 0) +
                                    rect(-4, 9, 570, 8, "ink", 0, 0, fill_opacity=0.3))
image("menu", "bar_fill", 562, 44, (0, 0.5))(lambda: rect(3, 5, 556, 34, "white", 17, 0) +
                                                  rect(14, 10, 534, 8, "white", 4, 0))


# --- select --------------------------------------------------------------------------------------

@image("select", "bg_select", 1280, 720)
def bg_select():
    top = 495
    out = sky(1280, 720)
    out += sun(1120, 110, 56)
    out += cloud(300, 150, 1.0) + cloud(760, 120, 0.8)
    out += path("M-20,400 Q260,300 560,380 Q900,460 1300,330 L1300,740 L-20,740 Z", "green_light", 0)
    for x, y, s, fruit in ((130, 420, 1.0, "red"), (420, 440, 0.85, "orange"), (720, 430, 0.95, "red"),
                           (1000, 410, 0.9, "orange"), (1220, 440, 0.8, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,440 Q640,390 1300,440 L1300,740 L-20,740 Z", "green", LINE)
    out += rect(-10, top, 1300, 34, "brown_light", 0, 5)
    out += rect(-10, top + 34, 1300, 200, "brown", 0, 5)
    for x in range(80, 1280, 160):
        out += line(x, top + 40, x, 720, "brown_dark", DETAIL)
    out += line(0, top + 12, 1280, top + 12, "white", 5, stroke_opacity=0.35)
    awning = ""
    for i, x in enumerate(range(-40, 1320, 80)):
        colour = "red" if i % 2 == 0 else "white"
        awning += path(f"M{x},-10 L{x + 80},-10 L{x + 80},46 Q{x + 40},84 {x},46 Z", colour)
    out += awning
    return out


# --- wash ----------------------------------------------------------------------------------------

@image("wash", "bg_wash", 1280, 720)
def bg_wash():
    floor = 585
    out = rect(0, 0, 1280, floor, "sky_light", 0, 0)
    for y in range(0, floor, 64):
        out += line(0, y, 1280, y, "white", 4)
    for row, y in enumerate(range(0, floor, 64)):
        for x in range(-32 * (row % 2), 1280, 64):
            out += line(x, y, x, y + 64, "white", 4)
    out += rect(-10, floor - 120, 1300, 120, "blue_light", 0, LINE)
    for x in range(0, 1280, 64):
        out += line(x, floor - 116, x, floor - 4, "white", 3, stroke_opacity=0.6)
    out += window(90, 80, 170, 230)
    out += window(1020, 80, 170, 230)
    out += tube("M-20,40 L1300,40", "grey", 26, shine="grey_light")
    out += tube("M330,40 L330,180 Q330,210 360,210 L420,210", "grey", 20, shine="grey_light")
    out += circle(330, 120, 16, "grey_dark", LINE)
    out += rect(-10, floor, 1300, 150, "grey_light", 0, 5)
    for x in range(-400, 1700, 110):
        out += line(640 + (x - 640) * 0.7, floor, x, 720, "grey", 2)
    for y in (620, 668):
        out += line(0, y, 1280, y, "grey", 2)
    for x, y in ((200, 400), (1100, 380), (940, 150), (420, 500)):
        out += circle(x, y, 10, "white", 2, fill_opacity=0.3, stroke=c("white"))
    return out


def tank_frame(front):
    # Glass between the inner walls (x 22..540), from the rim (y 11) to the floor (y 262).
    out = ""
    if not front:
        out += rect(22, 11, 518, 251, "sky_light", 0, 0, fill_opacity=0.55)
        for x in range(70, 540, 64):
            out += line(x, 20, x, 254, "white", 2, stroke_opacity=0.5)
        out += rect(22, 11, 518, 251, "none", 0, DETAIL, stroke=c("blue_light"))
    else:
        out += rect(22, 11, 518, 251, "sky_light", 0, 0, fill_opacity=0.18)
        out += path("M60,40 L110,40 L60,170 Z", "white", 0, fill_opacity=0.35)
        out += path("M124,40 L140,40 L80,200 L64,200 Z", "white", 0, fill_opacity=0.3)
        out += path("M500,120 L500,230", "none", 6, stroke=c("white"), stroke_opacity=0.4)
    out += rect(6, 4, 20, 284, "grey", 8)
    out += rect(536, 4, 20, 284, "grey", 8)
    out += rect(6, 260, 550, 28, "grey", 10)
    out += line(20, 274, 542, 274, "grey_dark", DETAIL)
    if front:
        out += rect(6, 4, 550, 14, "grey_light", 7)
        for x in (16, 546):
            for y in (40, 140, 240):
                out += circle(x, y, 3.5, "grey_dark", 0)
        out += glint(16, 80, 3, 26, 0, 0.6) + glint(546, 80, 3, 26, 0, 0.4)
    return out


image("wash", "tank", 562, 292)(lambda: tank_frame(False))
image("wash", "tank_front", 562, 292)(lambda: tank_frame(True))


@image("wash", "depth_mask", 562, 68)
def depth_mask():
    out = rect(4, 4, 554, 60, "grey", 12)
    for y in (20, 34, 48):
        out += line(16, y, 546, y, "grey_dark", DETAIL)
    out += rect(14, 8, 534, 8, "grey_light", 4, 0)
    out += rect(256, 22, 50, 24, "yellow", 8, DETAIL)
    return out


def wave(w, top, amp, period, phase=0.0):
    pts = [f"M0,{n(top)}"]
    x = 0.0
    while x < w:
        x1 = x + period / 2
        y = top + (amp if (int(round(x / (period / 2))) % 2 == 0) else -amp)
        pts.append(f"Q{n(x + period / 4 + phase)},{n(y)} {n(min(x1, w))},{n(top)}")
        x = x1
    return " ".join(pts)


@image("wash", "water_layer", 518, 226, (0.5, 0))
def water_layer():
    body = wave(518, 18, 9, 104) + " L518,226 L0,226 Z"
    out = path(body, "blue", 0, fill_opacity=0.7)
    out += path(wave(518, 18, 9, 104), "none", DETAIL, stroke=c("blue_light"))
    out += rect(0, 40, 518, 186, "blue_dark", 0, 0, fill_opacity=0.12)
    for x, y, r in ((60, 120, 8), (200, 170, 5), (330, 90, 6), (450, 150, 9), (120, 200, 4)):
        out += circle(x, y, r, "white", 0, fill_opacity=0.4)
    return out


# Each kind floats at its own x positions so the three rows do not stack into columns.
LAYER_X = {"apple": (56, 158, 260, 362, 464), "orange": (107, 209, 311, 413),
           "strawberry": (80, 182, 284, 386, 472)}

for _kind, _shape in FRUITS.items():
    def _layer(shape=_shape, xs=LAYER_X[_kind]):
        tilt = (-8, 6, -3, 8, -6)
        return "".join(g(shape(0.76), transform=at(x, 49, rot=tilt[i])) for i, x in enumerate(xs))
    image("wash", f"layer_{_kind}", 518, 90, (0.5, 0))(_layer)


@image("wash", "wheel", 136, 136)
def wheel():
    out = circle(68, 68, 60, "red", LINE)
    spokes = ""
    for i in range(6):
        a = math.radians(i * 60)
        spokes += f"M68,68 L{n(68 + 48 * math.cos(a))},{n(68 + 48 * math.sin(a))} "
    out += el("path", d=spokes, stroke=c("ink"), stroke_width=16, stroke_linecap="round")
    out += el("path", d=spokes, stroke=c("red_light"), stroke_width=9, stroke_linecap="round")
    out += circle(68, 68, 46, "none", DETAIL)
    out += circle(68, 68, 16, "grey", LINE)
    out += circle(64, 64, 5, "white", 0, fill_opacity=0.6)
    for i in range(6):
        a = math.radians(i * 60 + 30)
        out += circle(68 + 53 * math.cos(a), 68 + 53 * math.sin(a), 4, "red_dark", 0)
    out += glint(36, 32, 10, 5, -40, 0.5)
    return out


@image("wash", "wash_switch", 112, 112)
def wash_switch():
    out = circle(56, 56, 50, "grey", LINE)
    out += circle(56, 56, 38, "grey_light", DETAIL)
    out += rect(46, 14, 20, 84, "blue", 10, LINE)
    out += path(rounded_polygon([(56, 4), (72, 26), (40, 26)], 4), "yellow", DETAIL)
    out += circle(56, 56, 10, "white", DETAIL)
    out += glint(30, 30, 8, 4, -40, 0.6)
    return out


def droplet(x, y, length, angle, width=7):
    """A drop thrown up from the surface at (x, y), leaning by angle degrees."""
    d = f"M0,0 C{n(width)},{n(-length * 0.4)} {n(width * 0.6)},{n(-length)} 0,{n(-length)} " \
        f"C{n(-width * 0.6)},{n(-length)} {n(-width)},{n(-length * 0.4)} 0,0 Z"
    return el("path", d=d, fill=c("white"), fill_opacity=0.9, stroke=c("blue"), stroke_width=2,
              stroke_linejoin="round", transform=at(x, y, rot=angle))


def water_frame(i):
    phase = i * 26
    out = g(path(wave(700, 60, 12 + 3 * i, 104) + " L700,112 L0,112 Z", "blue_light", DETAIL,
                 stroke=c("white"), fill_opacity=0.35), transform=f"translate({-phase} 0)")
    # Splashes along the surface, each at its own point of a rise-burst-fall cycle.
    for k, x in enumerate(range(40, 518, 88)):
        step = (k + i) % 3
        if step == 0:
            out += droplet(x, 60, 16, 0) + droplet(x - 6, 62, 12, -35) + droplet(x + 6, 62, 12, 35)
        elif step == 1:
            out += droplet(x, 60, 34, 0) + droplet(x - 8, 62, 26, -40) + droplet(x + 8, 62, 26, 40)
        else:
            for dx, dy, r in ((-16, 26, 5), (0, 10, 6), (16, 26, 5)):
                out += circle(x + dx, dy, r, "white", 2, fill_opacity=0.9, stroke=c("blue"))
    return out


def bubble_frame(i):
    out = ""
    spots = [(40, 150, 22), (110, 110, 14), (170, 150, 28), (240, 120, 16), (300, 152, 24),
             (370, 110, 18), (430, 146, 26), (480, 106, 14), (80, 60, 12), (210, 70, 10),
             (340, 56, 13), (460, 60, 11), (140, 30, 8), (400, 26, 9)]
    for k, (x, y, r) in enumerate(spots):
        r = r * (0.85 + 0.15 * ((k + i) % 3))
        # Bubbles rise a little each frame and start again at the bottom, always inside the frame.
        low, high = r + 4, 180 - r - 4
        y = low + (y - low - i * 18 - (k % 3) * 6 * i) % (high - low)
        out += circle(x, y, r, "white", 2.5, fill_opacity=0.35, stroke=c("white"))
        out += circle(x - r * 0.35, y - r * 0.35, r * 0.25, "white", 0, fill_opacity=0.9)
        out += path(f"M{n(x + r * 0.2)},{n(y + r * 0.6)} Q{n(x + r * 0.6)},{n(y + r * 0.4)} {n(x + r * 0.65)},{n(y)}",
                    "none", 2, stroke=c("pink"), stroke_opacity=0.7)
    return out


for _i in (1, 2, 3):
    image("wash", f"water_anim_{_i}", 518, 112)(lambda i=_i: water_frame(i - 1))
    image("wash", f"bubble_anim_{_i}", 518, 180)(lambda i=_i: bubble_frame(i - 1))


@image("wash", "tap_faucet", 158, 136)
def tap_faucet():
    out = rect(4, 30, 22, 44, "grey_dark", 6)
    out += tube("M22,52 L96,52 Q126,52 126,82 L126,118", "grey", 26, shine="grey_light")
    out += rect(108, 112, 36, 20, "grey_dark", 6)
    out += rect(64, 20, 18, 24, "grey", 4)
    out += tube("M46,14 L100,14", "red", 12)
    out += circle(73, 14, 9, "red_light", DETAIL)
    return out


# --- pipe ----------------------------------------------------------------------------------------

@image("pipe", "bg_pipe", 1280, 720)
def bg_pipe():
    floor = 652
    out = factory_wall(1280, 720, floor, "cream", "sky")
    out += window(80, 170, 150, 220) + window(1050, 170, 150, 220)
    truss = ""
    for x in range(0, 1280, 80):
        truss += f"M{x},120 L{x + 40},64 L{x + 80},120 "
    out += rect(-10, 52, 1300, 16, "yellow", 0, LINE)
    out += rect(-10, 116, 1300, 16, "yellow", 0, LINE)
    out += el("path", d=truss, fill="none", stroke=c("ink"), stroke_width=12, stroke_linejoin="round")
    out += el("path", d=truss, fill="none", stroke=c("yellow_dark"), stroke_width=6, stroke_linejoin="round")
    for x in (60, 1220):
        out += rect(x - 14, 130, 28, floor - 130, "yellow_dark", 4)
        out += line(x, 150, x, floor - 20, "yellow_light", 4, stroke_opacity=0.6)
    return out


PIPE_LINE = ("M58,75 L259,75 C330,75 346,116 394,146 C444,178 478,208 540,219 L654,236 "
             "C706,243 726,262 726,300 L726,340")


@image("pipe", "pipe", 788, 360)
def pipe():
    inner, outer = 102, 114
    mask = el("mask", el("rect", x=0, y=0, width=788, height=360, fill="#FFFFFF") +
              el("path", d=PIPE_LINE, fill="none", stroke="#000", stroke_width=inner, stroke_linecap="butt",
                 stroke_linejoin="round"), id="ring", maskUnits="userSpaceOnUse", x=0, y=0, width=788, height=360)
    out = el("defs", mask)
    out += el("path", d=PIPE_LINE, fill="none", stroke=c("blue_light"), stroke_width=inner,
              stroke_linejoin="round", stroke_opacity=0.45)
    out += el("path", d=PIPE_LINE, fill="none", stroke=c("white"), stroke_width=inner * 0.5,
              stroke_linejoin="round", stroke_opacity=0.2)
    out += el("path", d=PIPE_LINE, fill="none", stroke=c("ink"), stroke_width=outer, stroke_linejoin="round",
              mask="url(#ring)")
    shine = "M70,44 L255,44 C320,44 348,84 400,116"
    out += el("path", d=shine, fill="none", stroke=c("white"), stroke_width=10, stroke_linecap="round",
              stroke_opacity=0.7)
    out += el("path", d="M560,196 L650,208 C724,216 756,244 756,296", fill="none", stroke=c("white"),
              stroke_width=8, stroke_linecap="round", stroke_opacity=0.6)
    out += path("M6,8 L60,40 L60,110 L6,142 Q2,75 6,8 Z", "grey", LINE)
    out += path("M14,24 L48,44", "none", 6, stroke=c("grey_light"))
    out += rect(240, 12, 24, 126, "grey", 8)
    out += rect(670, 330, 112, 26, "grey", 8)
    out += line(684, 339, 768, 339, "grey_light", 4)
    return out


@image("pipe", "pipe_lever", 56, 158, (0.5, 0.1))
def pipe_lever():
    out = tube("M28,142 L28,34", "grey", 10, shine="grey_light")
    out += circle(28, 142, 12, "grey_dark", LINE)
    out += circle(28, 142, 4, "grey_light", 0)
    out += circle(28, 28, 24, "red", LINE)
    out += glint(20, 20, 7, 4, -40, 0.6)
    return out


# --- end -----------------------------------------------------------------------------------------

@image("end", "bg_end", 1280, 720)
def bg_end():
    out = sky(1280, 720)
    out += sun(1100, 120, 64)
    out += cloud(260, 120, 1.1) + cloud(700, 90, 0.8) + cloud(900, 230, 0.6)
    out += path("M-20,430 Q240,300 520,400 Q820,500 1300,330 L1300,740 L-20,740 Z", "green_light", 0)
    out += g(little_factory(0, 0), transform=at(590, 436, 0.55))
    for x, y, s, fruit in ((200, 440, 0.8, "red"), (860, 480, 0.7, "orange"), (1180, 460, 0.9, "red")):
        out += tree(x, y, s, fruit)
    out += path("M-20,500 Q640,440 1300,500 L1300,560 L-20,560 Z", "green", LINE)
    out += rect(-10, 540, 1300, 190, "grey_dark", 0, 5)
    out += rect(-10, 540, 1300, 12, "grey", 0, 0)
    for x in range(20, 1280, 140):
        out += rect(x, 628, 80, 14, "white", 7, 0, fill_opacity=0.9)
    out += rect(-10, 700, 1300, 30, "grey", 0, LINE)
    for x in range(30, 1280, 100):
        out += flower(x, 520 + (x % 3) * 6, "yellow" if x % 200 else "pink")
    return out


TYRES = ((99, 248), (299.5, 248), (429, 248))


@image("end", "truck", 518, 300)
def truck():
    out = rect(22, 226, 490, 26, "grey_dark", 8)
    box = "M182,16 L496,16 Q512,16 512,32 L512,232 L182,232 Z"
    out += path(box, "blue")
    out += rect(182, 186, 330, 22, "white", 0, DETAIL)
    out += rect(182, 192, 330, 10, "yellow", 0, 0)
    out += rect(196, 28, 300, 14, "blue_light", 7, 0, fill_opacity=0.6)
    for x in (220, 274, 328):
        out += g(jar(0, 0, 0.3, False), transform=at(x, 128))
    out += circle(274, 70, 16, "yellow", DETAIL) + star(274, 70, 10, "white", None, line=0)
    out += rect(360, 20, 136, 180, "ink", 10, 0)
    cab = ("M186,70 L86,70 Q58,70 46,98 L20,162 Q14,174 14,190 L14,240 Q14,256 30,256 L186,256 Z")
    out += path(cab, "red")
    out += path("M172,84 L94,84 Q76,84 68,102 L52,146 L172,146 Z", "sky_light")
    out += path("M96,94 L112,94 L86,138 L72,138 Z", "white", 0, fill_opacity=0.6)
    out += line(130, 88, 130, 144, "ink", DETAIL)
    out += rect(148, 158, 24, 8, "grey_light", 4, DETAIL)
    out += face(96, 170, 1.05)
    out += rect(4, 222, 40, 24, "grey", 10)
    out += circle(26, 184, 10, "yellow_light", DETAIL)
    out += glint(200, 30, 20, 6, 0, 0.4)
    for x, y in TYRES:
        out += path(f"M{x - 58},{y} A58,58 0 0 1 {x + 58},{y} Z", "ink", 0)
    return out


@image("end", "tyre", 102, 102)
def tyre():
    out = circle(51, 51, 46, "grey_dark", LINE)
    for i in range(12):
        a = math.radians(i * 30)
        out += line(51 + 40 * math.cos(a), 51 + 40 * math.sin(a), 51 + 45 * math.cos(a), 51 + 45 * math.sin(a),
                    "ink", 4)
    out += circle(51, 51, 26, "grey_light", DETAIL)
    spokes = ""
    for i in range(5):
        a = math.radians(i * 72 - 90)
        spokes += f"M51,51 L{n(51 + 22 * math.cos(a))},{n(51 + 22 * math.sin(a))} "
    out += el("path", d=spokes, stroke=c("grey"), stroke_width=7, stroke_linecap="round")
    out += circle(51, 51, 8, "grey_dark", DETAIL)
    out += glint(38, 36, 6, 3, -40, 0.6)
    return out


@image("end", "door_right", 136, 180)
def door_right():
    out = rect(4, 4, 128, 172, "blue", 10)
    out += rect(16, 16, 104, 64, "blue_dark", 8, DETAIL, fill_opacity=0.5)
    out += rect(16, 96, 104, 68, "blue_dark", 8, DETAIL, fill_opacity=0.5)
    out += rect(18, 84, 34, 12, "grey_light", 6, DETAIL)
    for y in (30, 150):
        out += rect(118, y - 8, 14, 16, "grey", 4, DETAIL)
    out += glint(30, 26, 10, 4, 0, 0.5)
    return out


@image("end", "truck_open", 136, 180)
def truck_open():
    out = rect(4, 4, 128, 172, "ink", 10)
    out += rect(14, 14, 108, 152, "purple", 6, 0, fill_opacity=0.25)
    out += line(14, 70, 122, 70, "brown_dark", 5) + line(14, 124, 122, 124, "brown_dark", 5)
    out += rect(24, 36, 34, 30, "brown", 4, DETAIL) + rect(66, 40, 30, 26, "brown", 4, DETAIL)
    out += rect(4, 4, 128, 172, "none", 10, 6, stroke=c("grey"))
    out += rect(4, 4, 128, 172, "none", 10, 2)
    return out


def worker(phase):
    """The worker walking to the left; phase 0..3 sets the legs and arms."""
    swing = (24, 0, -24, 0)[phase]
    bob = (0, -4, 0, -4)[phase]
    out = ""
    hip = (62, 122 + bob)
    for sign, colour in ((-1, "blue_dark"), (1, "blue")):
        a = math.radians(sign * swing)
        fx, fy = hip[0] - 42 * math.sin(a), hip[1] + 42 * math.cos(a)
        if (phase, sign) in ((1, -1), (3, 1)):
            # The swinging leg of a passing frame: foot lifted and a little forward.
            fx, fy = hip[0] - 8, hip[1] + 34
        leg = tube(f"M{hip[0]},{hip[1]} L{n(fx)},{n(fy)}", colour, 14)
        shoe = path(f"M{n(fx + 8)},{n(fy - 4)} L{n(fx - 16)},{n(fy - 4)} Q{n(fx - 22)},{n(fy + 8)} {n(fx - 12)},{n(fy + 9)} "
                    f"L{n(fx + 8)},{n(fy + 9)} Z", "brown_dark", DETAIL)
        out = leg + shoe + out if sign < 0 else out + leg + shoe
    shoulder = (64, 84 + bob)
    def arm(sign, colour):
        a = math.radians(-sign * swing)
        hx, hy = shoulder[0] - 30 * math.sin(a), shoulder[1] + 30 * math.cos(a)
        return tube(f"M{shoulder[0]},{shoulder[1]} L{n(hx)},{n(hy)}", colour, 12) + circle(hx, hy, 7, "skin", DETAIL)
    body = arm(1, "blue_dark")
    body += path(f"M42,{78 + bob} Q42,{70 + bob} 52,{70 + bob} L74,{70 + bob} Q84,{70 + bob} 84,{80 + bob} "
                 f"L84,{122 + bob} Q84,{128 + bob} 78,{128 + bob} L46,{128 + bob} Q40,{128 + bob} 40,{122 + bob} Z", "blue")
    body += path(f"M46,{84 + bob} L74,{84 + bob} L76,{132 + bob} L44,{132 + bob} Z", "white", DETAIL)
    body += rect(52, 100 + bob, 18, 12, "cream", 3, 2)
    body += g(strawberry_shape(0.16, False), transform=at(61, 92 + bob))
    head = circle(60, 46 + bob, 26, "skin")
    head += ellipse(84, 50 + bob, 5, 7, "skin", DETAIL)
    head += path(f"M34,{40 + bob} Q34,{14 + bob} 60,{14 + bob} Q86,{14 + bob} 86,{40 + bob} Z", "red")
    head += path(f"M38,{38 + bob} L14,{40 + bob} Q10,{36 + bob} 16,{32 + bob} L40,{30 + bob} Z", "red_dark")
    head += circle(60, 13 + bob, 5, "white", DETAIL)
    head += glint(48, 24 + bob, 7, 3, -20, 0.5)
    head += face(52, 54 + bob, 0.8)
    head += circle(40, 56 + bob, 3, "skin_dark", 0)
    out += body + head + arm(-1, "blue")
    return out


for _i in range(4):
    image("end", f"character_walk_{_i + 1}", 124, 180)(lambda i=_i: worker(i))


@image("end", "rate_panel", 676, 450)
def rate_panel():
    out = rect(8, 16, 660, 428, "grey_dark", 40, 0, fill_opacity=0.3)
    out += rect(6, 6, 664, 430, "white", 40, 5)
    out += rect(22, 22, 632, 70, "yellow_light", 30, 0)
    out += text(338, 72, "Do you like Jam Factory?", 36)
    out += text(338, 136, "Tap the stars!", 26, "grey_dark")
    return out


image("end", "star_off", 102, 102)(lambda: star(51, 53, 46, "grey_light", True, "grey"))
image("end", "star_on", 102, 102)(lambda: star(51, 53, 46, "yellow", True, "yellow_dark"))


@image("end", "btn_rate_now", 248, 90)
def btn_rate_now():
    return pill(248, 90, "green", "green_dark", "Rate", 40)


def main(argv):
    art = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[2] / "assets" / "art"
    try:
        P.update(json.loads((art / "palette.json").read_text())["colours"])
    except (OSError, ValueError, KeyError) as err:
        print(f"draw_art: {art / 'palette.json'}: cannot read the palette ({err})", file=sys.stderr)
        return 1
    count = write_all(art)
    print(f"draw_art: {count} SVG files in {art}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
