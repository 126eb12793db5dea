"""Shared drawing kit for the game's SVG art: primitives (outlined paths, circles, tubes, text),
the shared shapes (faces, fruit, stars) and the registry that the scene modules in drawings/ fill.

Colours come only from the palette by name (c("red")); P is filled by draw_art.py before drawing.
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


# --- cut fruit: three pieces of each kind, centred on (0, 0), about 50 px across ----------------

def seed(x, y, rot):
    return el("path", d="M0,-4 C3,-1 3,3 0,4 C-3,3 -3,-1 0,-4 Z", fill=c("brown_dark"),
              transform=at(x, y, rot=rot))


def apple_wedge():
    out = path("M-25,9 C-23,-15 23,-15 25,9 Q0,17 -25,9 Z", "red")
    out += path("M-20,9 C-18,-7 18,-7 20,9 Q0,14 -20,9 Z", "cream", 0)
    out += path("M-25,9 C-23,-15 23,-15 25,9 Q0,17 -25,9 Z", "none")
    return out + seed(-6, 6, -60) + seed(6, 6, 60) + glint(-12, -7, 6, 2.5, -20, 0.6)


def apple_half():
    body = ("M0,-15 C10,-23 25,-19 24,-3 C23,12 13,22 5,21 C2,20 -2,20 -5,21 "
            "C-13,22 -23,12 -24,-3 C-25,-19 -10,-23 0,-15 Z")
    out = path("M0,-15 C1,-19 2,-21 4,-23", "none", 4, stroke=c("brown_dark"))
    out += path(body, "red")
    out += g(path(body, "cream", 0), transform="scale(0.8) translate(0 1)")
    out += path("M0,-8 C5,-4 5,6 0,10 C-5,6 -5,-4 0,-8 Z", "yellow_light", DETAIL, stroke=c("brown_light"))
    return out + seed(-3, 1, -20) + seed(3, 1, 20) + glint(-13, -8, 3, 6, 25, 0.6)


def apple_ring():
    out = ellipse(0, 0, 24, 17, "red")
    out += ellipse(0, 0, 20, 13.5, "cream", 0)
    out += path(rounded_polygon(star_points(0, 0, 9, 4), 2), "yellow_light", DETAIL, stroke=c("brown_light"))
    return out + seed(-4, -2, -30) + seed(4, 2, 150) + glint(-11, -7, 5, 2.5, -20, 0.7)


def orange_segments(r, start, end, count):
    """Juicy segments of a cut orange between two angles (degrees, 0 = right, clockwise)."""
    out = ""
    step = (end - start) / count
    for i in range(count):
        a0, a1 = math.radians(start + i * step + 3), math.radians(start + (i + 1) * step - 3)
        p0, p1 = (r * math.cos(a0), r * math.sin(a0)), (r * math.cos(a1), r * math.sin(a1))
        out += path(f"M0,0 L{n(p0[0])},{n(p0[1])} A{n(r)},{n(r)} 0 0 1 {n(p1[0])},{n(p1[1])} Z",
                    "orange_light", 0)
    return out


def orange_half_wheel():
    out = path("M-25,8 A25,25 0 0 1 25,8 Z", "orange")
    out += g(path("M-20,0 A20,20 0 0 1 20,0 Z", "white", 0) + orange_segments(17, 180, 360, 5),
             transform="translate(0 8)")
    out += path("M-25,8 A25,25 0 0 1 25,8 Z", "none")
    return out + glint(-12, -6, 5, 2.5, -35, 0.6)


def orange_wheel():
    out = circle(0, 0, 22, "orange")
    out += circle(0, 0, 18, "white", 0)
    out += orange_segments(16, 0, 360, 8)
    out += circle(0, 0, 2.5, "white", 0)
    return out + circle(0, 0, 22, "none") + glint(-10, -11, 5, 2.5, -40, 0.7)


def orange_wedge():
    rind = "M-25,-8 Q0,-4 25,-8 C22,16 -22,16 -25,-8 Z"
    out = path(rind, "orange")
    out += path("M-20,-6 Q0,-3 20,-6 C17,9 -17,9 -20,-6 Z", "white", 0)
    out += path("M-17,-5 Q0,-2 17,-5 C14,6 -14,6 -17,-5 Z", "orange_light", 0)
    for x in (-8, 0, 8):
        out += line(x * 0.7, -3, x, 4, "white", 2)
    out += path(rind, "none")
    return out + glint(-12, 6, 5, 2, 20, 0.5)


def strawberry_half():
    body = "M0,-15 C13,-18 21,-10 19,2 C17,13 7,21 0,22 C-7,21 -17,13 -19,2 C-21,-10 -13,-18 0,-15 Z"
    out = path(body, "red")
    out += g(path(body, "pink_light", 0), transform="scale(0.74) translate(0 2)")
    out += path("M0,-10 C5,-4 4,8 0,14 C-4,8 -5,-4 0,-10 Z", "white", 0, fill_opacity=0.9)
    for x, y in ((-13, -4), (13, -4), (-9, 12), (9, 12)):
        out += ellipse(x, y, 1.4, 2, "yellow_light", 0)
    out += path(rounded_polygon(star_points(0, -15, 12, 5, tips=5, turn=90), 2), "green", DETAIL)
    return out + path(body, "none")


def strawberry_slice():
    body = "M0,-17 C14,-17 21,-8 19,3 C17,12 8,17 0,17 C-8,17 -17,12 -19,3 C-21,-8 -14,-17 0,-17 Z"
    out = path(body, "red")
    out += g(path(body, "pink", 0), transform="scale(0.78)")
    out += g(path(body, "pink_light", 0), transform="scale(0.45)")
    for i in range(6):
        a = math.radians(i * 60 + 30)
        out += line(0, 0, 10 * math.cos(a), 10 * math.sin(a), "white", 2)
    for x, y in ((-16, -6), (16, -6), (0, 14), (-11, 11), (11, 11), (0, -14)):
        out += ellipse(x, y, 1.3, 1.8, "yellow_light", 0)
    return out + path(body, "none") + glint(-9, -10, 4, 2, -30, 0.6)


def strawberry_quarter():
    out = path("M-20,12 C-22,-6 -10,-18 6,-18 C16,-10 21,2 20,12 Z", "red")
    out += path("M-14,12 C-10,-2 -2,-10 8,-12 C12,-4 14,4 14,12 Z", "pink_light", 0)
    out += path("M0,12 C0,2 4,-4 9,-8", "none", 3, stroke=c("white"))
    for x, y in ((-16, 2), (-11, -9), (-1, -15)):
        out += ellipse(x, y, 1.4, 2, "yellow_light", 0)
    out += path("M-20,12 C-22,-6 -10,-18 6,-18 C16,-10 21,2 20,12 Z", "none")
    return out + glint(-12, -5, 2.5, 5, 30, 0.5)


PIECES = {"apple": (apple_wedge, apple_half, apple_ring),
          "orange": (orange_half_wheel, orange_wheel, orange_wedge),
          "strawberry": (strawberry_half, strawberry_slice, strawberry_quarter)}


# --- shared scenery and props ------------------------------------------------------------------

# The jam jar in parts, about its own origin: the scenes that fill and cap jars draw them apart
# (the empty glass, the jam that grows in it, the cap a press brings); jar() puts them together.
JAR_MOUTH = -50    # top of the glass
JAR_BOTTOM = 84    # bottom of the glass
JAM_BOTTOM = 76    # bottom of the jam inside
CAP_TOP, CAP_BOTTOM = -74, -44


def jar_glass():
    return path("M-56,-50 L56,-50 L60,-30 Q70,-22 70,-4 L70,62 Q70,84 48,84 L-48,84 Q-70,84 -70,62 "
                "L-70,-4 Q-70,-22 -60,-30 Z", "sky_light", LINE, fill_opacity=0.9)


def jar_jam(faced=False):
    out = path("M-62,-6 Q-62,-18 -52,-20 L52,-20 Q62,-18 62,-6 L62,60 Q62,76 46,76 L-46,76 Q-62,76 -62,60 Z",
               "red", 0)
    out += path("M-62,4 Q0,16 62,4", "none", DETAIL, stroke=c("red_dark"))
    if faced:
        out += face(4, 34, 1.5)
    return out


def jar_cap():
    out = rect(-64, CAP_TOP, 128, CAP_BOTTOM - CAP_TOP, "red", 10)
    for i in range(-60, 60, 30):
        out += rect(i, -71, 15, 13, "white", 2, 0, fill_opacity=0.9)
        out += rect(i + 15, -58, 15, 13, "white", 2, 0, fill_opacity=0.9)
    return out + rect(-64, CAP_TOP, 128, CAP_BOTTOM - CAP_TOP, "none", 10)


def jar_shine():
    return glint(-48, 20, 7, 26, 0, 0.5)


def jar(x, y, s=1.0, faced=True):
    out = jar_glass() + jar_jam() + jar_cap() + jar_shine()
    if faced:
        out += face(4, 34, 1.5)
    return g(out, transform=at(x, y, s))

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

def pill(w, h, colour, dark, words, size, icon=""):
    out = rect(4, 8, w - 8, h - 12, dark, (h - 12) / 2)
    out += rect(4, 4, w - 8, h - 12, colour, (h - 12) / 2)
    out += rect(14, 10, w - 28, (h - 12) * 0.35, "white", (h - 12) * 0.17, 0, fill_opacity=0.25)
    tx = w / 2 + (h * 0.22 if icon else 0)
    out += text(tx, (h - 8) / 2 + size * 0.36, words, size, "white", stroke=c("ink"),
                stroke_width=size * 0.16, stroke_linejoin="round", paint_order="stroke")
    return out + icon

def round_button(colour, dark, icon, size=136):
    r = size / 2
    out = circle(r, r + 2, r - 6, dark, LINE)
    out += circle(r, r - 2, r - 6, colour, LINE)
    out += circle(r, r - 2, r - 16, "white", 0, fill_opacity=0.18)
    out += glint(r - r * 0.42, r - r * 0.45, r * 0.18, r * 0.1, -40, 0.55)
    return out + g(icon, transform=at(r, r - 1, size / 136))

def icon_style():
    return dict(fill=c("white"), stroke=c("ink"), stroke_width=DETAIL, stroke_linejoin="round")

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


