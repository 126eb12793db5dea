"""Art of the common images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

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


# A bubble is 168 px high, its tail included, with its pivot 0.32 up from the bottom: slid in to
# y 1.26 to 1.54 it stays under the top banner, and parked at y 3.7 or above it is wholly above
# the view. `tip` is where the tail points along the bottom edge (from the left).
BUBBLE_W, BUBBLE_H, BUBBLE_PIVOT = 472, 168, (0.5, 0.32)


def speech_bubble(lines, w=BUBBLE_W, h=BUBBLE_H, tip=62):
    bottom = h - 38
    body = (f"M40,8 L{w - 40},8 Q{w - 8},8 {w - 8},40 L{w - 8},{bottom - 32} Q{w - 8},{bottom} {w - 40},{bottom} "
            f"L118,{bottom} L{tip},{h - 6} L76,{bottom} L40,{bottom} Q8,{bottom} 8,{bottom - 32} L8,40 Q8,8 40,8 Z")
    out = path(body, "white", 5)
    out += path("M30,36 Q30,22 46,22 L150,22", "none", 6, stroke=c("sky_light"))
    size = 34 if len(lines) > 1 else 36
    top = bottom / 2 + 12 - (len(lines) - 1) * size * 0.6
    for i, words in enumerate(lines):
        out += text(w / 2, top + i * size * 1.2, words, size)
    return out


# The words of each bubble; its voice line (assets/audio/voice/) says the same. A scene places
# its bubble so that the tail (or a `tip` of its own) points at whoever speaks.
BUBBLES = {
    "bubble": {"lines": []},
    "bubble_select": {"lines": ["Pick the fruit and put", "it in its basket!"]},
    "bubble_wash": {"lines": ["Let's wash the fruit!"]},
    "bubble_end": {"lines": ["Thank you! The jam", "is on its way!"]},
}
for _name, _bubble in BUBBLES.items():
    image("common", _name, BUBBLE_W, BUBBLE_H, BUBBLE_PIVOT)(lambda b=_bubble: speech_bubble(**b))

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


