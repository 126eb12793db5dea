"""Art of the mixing images: the mixer with its window, mouth, chute and head, the fruit layers and
jam seen through the window, the sugar pot and the two glasses with their contents, the wall
shelf, the machine button on its post, the drain pipe and the five bubbles of the mixing stage."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403
from drawings.common import speech_bubble

# --- the mixer -----------------------------------------------------------------------------------
# The mixer's front is 540 x 372 px around its centre. Its mouth is an ellipse across the top
# (centre y 6, half width 253, half height 22); its window is the rounded box 90..450 x 85..298.

MIX_W, MIX_H = 540, 372
MOUTH_Y, MOUTH_RX, MOUTH_RY = 6, 253, 22
WIN = (90, 85, 450, 298)


@image("mix", "mixer", MIX_W, MIX_H)
def mixer():
    left, right = 270 - MOUTH_RX, 270 + MOUTH_RX
    body = (f"M{left},{MOUTH_Y} A{MOUTH_RX},{MOUTH_RY} 0 0 0 {right},{MOUTH_Y} L{right - 6},318 "
            f"Q{right - 8},334 {right - 26},334 L{left + 26},334 Q{left + 8},334 {left + 6},318 Z")
    out = ""
    for x in (70, 470):
        out += rect(x - 26, 326, 52, 40, "grey_dark", 10)
    out += path(body, "grey")
    out += path(f"M{right - 40},60 L{right - 34},310", "none", 14, stroke=c("grey_dark"), stroke_opacity=0.35)
    out += path(f"M{left + 26},70 L{left + 30},300", "none", 10, stroke=c("grey_light"), stroke_opacity=0.7)
    # The lip of the mouth, seen from the front.
    out += path(f"M{left},{MOUTH_Y} A{MOUTH_RX},{MOUTH_RY} 0 0 0 {right},{MOUTH_Y}", "none", 18, stroke=c("ink"))
    out += path(f"M{left},{MOUTH_Y} A{MOUTH_RX},{MOUTH_RY} 0 0 0 {right},{MOUTH_Y}", "none", 10,
                stroke=c("grey_light"))
    # A band of rivets under the lip and another near the feet.
    for y in (52, 312):
        out += line(left + 14, y, right - 14, y, "grey_dark", DETAIL)
        for x in range(left + 30, right - 20, 44):
            out += circle(x, y + 9, 4, "grey_light", 2)
    # The window onto the contents: a pale panel the layers are drawn over.
    x0, y0, x1, y1 = WIN
    out += rect(x0, y0, x1 - x0, y1 - y0, "sky_light", 34, LINE)
    out += rect(x0 + 8, y0 + 8, x1 - x0 - 16, y1 - y0 - 16, "white", 28, 0, fill_opacity=0.35)
    return out


@image("mix", "mixer_back", 540, 64)
def mixer_back():
    # The far half of the rim and the dark inside of the mouth.
    out = ellipse(270, 32, MOUTH_RX, MOUTH_RY + 4, "grey_dark", LINE)
    out += ellipse(270, 36, MOUTH_RX - 14, MOUTH_RY - 6, "ink", 0, fill_opacity=0.85)
    out += path(f"M{270 - MOUTH_RX + 10},30 A{MOUTH_RX - 10},{MOUTH_RY - 2} 0 0 1 {270 + MOUTH_RX - 10},30",
                "none", 6, stroke=c("grey_light"))
    return out


@image("mix", "mixer_window", 394, 236)
def mixer_window():
    # The frame and the glass's glare, drawn over the contents.
    out = rect(12, 12, 370, 212, "none", 36, 14, stroke=c("ink"))
    out += rect(12, 12, 370, 212, "none", 36, 8, stroke=c("grey_light"))
    out += path("M52,44 L98,44 L54,150 Z", "white", 0, fill_opacity=0.35)
    out += path("M112,44 L128,44 L72,186 L58,186 Z", "white", 0, fill_opacity=0.3)
    out += path("M346,110 L346,196", "none", 6, stroke=c("white"), stroke_opacity=0.45)
    for x, y in ((12, 60), (12, 176), (382, 60), (382, 176)):
        out += circle(x, y, 6, "grey_dark", 2)
    return out


@image("mix", "mixer_chute", 300, 110)
def mixer_chute():
    # The slide the pieces run down from the tipped basket into the mouth, from its low end
    # (12, 90) to its high end (288, 20); the pieces slide on top of it, in view.
    back = "M8,78 L284,8 L292,18 L16,88 Z"
    out = path(back, "grey_dark")
    trough = "M8,86 L288,16 Q296,14 296,24 L294,34 Q292,42 284,44 L22,104 Q10,106 8,96 Z"
    out += path(trough, "grey")
    out += path("M20,94 L284,30", "none", DETAIL, stroke=c("grey_light"))
    for x in (80, 170, 250):
        y = 104 - (x - 8) * 0.252
        out += circle(x, y - 6, 3.5, "grey_dark", 0)
    out += glint(150, 62, 50, 3, -14, 0.5)
    return out


HEAD_W, HEAD_H = 202, 472
HEAD_PIVOT_Y = 225  # px above the bottom: the bottom of the motor housing


@image("mix", "mixing_head", HEAD_W, HEAD_H, (0.5, HEAD_PIVOT_Y / HEAD_H))
def mixing_head():
    cx = HEAD_W / 2
    top = HEAD_H - HEAD_PIVOT_Y  # the housing's bottom edge in svg y
    # The rod it hangs from, the housing, then the shaft and whisk that go into the mouth.
    out = tube(f"M{cx},0 L{cx},{top - 100}", "grey", 18, shine="grey_light")
    out += tube(f"M{cx},{top} L{cx},{HEAD_H - 70}", "grey", 12, shine="grey_light")
    whisk = ""
    for k in (-1, -0.45, 0.45, 1):
        w = 46 * k
        whisk += (f"M{cx},{HEAD_H - 100} C{n(cx + w * 1.4)},{HEAD_H - 80} {n(cx + w * 1.3)},{HEAD_H - 12} "
                  f"{cx},{HEAD_H - 8} ")
    out += path(whisk, "none", 9, stroke=c("ink"))
    out += path(whisk, "none", 4, stroke=c("grey_light"))
    housing = (f"M16,{top} L16,{top - 70} Q16,{top - 116} {cx},{top - 116} Q{HEAD_W - 16},{top - 116} "
               f"{HEAD_W - 16},{top - 70} L{HEAD_W - 16},{top} Z")
    out += path(housing, "red")
    out += rect(8, top - 18, HEAD_W - 16, 24, "red_dark", 10)
    out += circle(cx, top - 66, 26, "white")
    out += path(f"M{cx},{top - 82} L{cx},{top - 66}", "none", 6, stroke=c("ink"))
    out += path(f"M{cx - 12},{top - 74} A16,16 0 1 0 {cx + 12},{top - 74}", "none", 5, stroke=c("ink"))
    out += glint(46, top - 88, 16, 8, -30, 0.5)
    for x in (34, HEAD_W - 34):
        out += circle(x, top - 30, 5, "yellow", 2)
    return out


# --- what is seen through the window --------------------------------------------------------------
# Every layer is 370 px wide around its bottom centre, with bottom corners rounded like the
# window's, so it fills the window from side to side and no corner shows past the frame.

LAYER_W = 370


def layer_body(h, top_d, fill, line_colour, radius=34):
    body = f"M0,{top_d} {h_curve(top_d)} L{LAYER_W},{h - radius} Q{LAYER_W},{h} {LAYER_W - radius},{h} " \
           f"L{radius},{h} Q0,{h} 0,{h - radius} Z"
    return path(body, fill, 0) + path(f"M0,{top_d} {h_curve(top_d)}", "none", DETAIL, stroke=c(line_colour))


def h_curve(top):
    """A lumpy top edge across the layer, from x 0 to the full width."""
    pts = []
    for i in range(1, 9):
        x = LAYER_W * i / 8
        y = top + (7 if i % 2 else -6)
        pts.append(f"Q{n(x - LAYER_W / 16)},{n(y)} {n(x)},{n(top)}")
    return " ".join(pts)


def chunk(x, y, r, fill, edge, rot=0):
    d = rounded_polygon([(-r, -r * 0.6), (r * 0.8, -r), (r, r * 0.7), (-r * 0.6, r)], r * 0.35)
    return g(path(d, fill, 2, stroke=c(edge)), transform=at(x, y, rot=rot))


@image("mix", "mix_layer_apple", LAYER_W, 72, (0.5, 0))
def mix_layer_apple():
    out = layer_body(72, 14, "cream", "brown_light")
    for i, x in enumerate(range(30, LAYER_W, 46)):
        out += chunk(x, 36 + 12 * (i % 2), 11, "yellow_light", "brown_light", rot=20 * i)
        out += rect(x + 12, 50 - 10 * (i % 2), 10, 5, "red", 2, 0)
    return out


@image("mix", "mix_layer_orange", LAYER_W, 72, (0.5, 0))
def mix_layer_orange():
    out = layer_body(72, 14, "orange_light", "orange_dark")
    for i, x in enumerate(range(22, LAYER_W, 42)):
        out += chunk(x, 38 + 10 * (i % 2), 12, "orange", "orange_dark", rot=-25 * i)
        out += circle(x + 16, 30 + 14 * (i % 2), 3, "white", 0, fill_opacity=0.8)
    return out


def mash(h, base, chunks, shine=0.0):
    out = layer_body(h, 16, base[0], base[1])
    for x, y, r, fill, edge, rot in chunks:
        out += chunk(x, y, r, fill, edge, rot)
    if shine:
        out += path(f"M30,40 Q{LAYER_W / 2},26 {LAYER_W - 40},40", "none", 8, stroke=c("white"),
                    stroke_opacity=shine)
    return out


def spread(kinds, rows, size, seed_step):
    """Chunks of several kinds scattered over the layer, each at its own place."""
    out = []
    k = 0
    for row, y in enumerate(rows):
        for i in range(9):
            x = 24 + i * 41 + (row % 2) * 18
            fill, edge = kinds[k % len(kinds)]
            out.append((x, y + (k * seed_step) % 12, size - (k % 3) * 2, fill, edge, (k * 37) % 90))
            k += 1
    return out


FRUIT_CHUNKS = [("red", "red_dark"), ("orange", "orange_dark"), ("cream", "brown_light"), ("pink", "red_dark")]


@image("mix", "mix_layer_fill", LAYER_W, 160, (0.5, 0))
def mix_layer_fill():
    return mash(160, ("pink_light", "red_dark"), spread(FRUIT_CHUNKS, (40, 76, 112, 142), 13, 5))


@image("mix", "mix_layer_mixed", LAYER_W, 160, (0.5, 0))
def mix_layer_mixed():
    return mash(160, ("orange_light", "orange_dark"),
                spread([("red_light", "red"), ("orange", "orange_dark")], (48, 100, 140), 7, 7), 0.3)


@image("mix", "mix_layer_jam", LAYER_W, 160, (0.5, 0))
def mix_layer_jam():
    out = layer_body(160, 16, "red", "red_dark")
    out += path(f"M0,100 Q{LAYER_W / 2},84 {LAYER_W},100 L{LAYER_W},126 Q{LAYER_W},160 {LAYER_W - 34},160 "
                f"L34,160 Q0,160 0,126 Z", "red_dark", 0, fill_opacity=0.45)
    out += path(f"M34,44 Q{LAYER_W / 2},30 {LAYER_W - 50},44", "none", 9, stroke=c("red_light"), stroke_opacity=0.8)
    for x, y in ((70, 70), (180, 60), (290, 76), (120, 118), (250, 126)):
        out += circle(x, y, 5, "white", 0, fill_opacity=0.45)
    return out


@image("mix", "sugar_heap", 270, 48, (0.5, 0))
def sugar_heap():
    # Sugar sprinkled over the fruit: a low drift of grains, thickest where the pot poured, no
    # hard outline, so that it reads as sugar lying on the purée and melts away as it fades.
    out = path("M4,46 Q40,34 96,26 Q150,12 196,24 Q240,32 266,46 Z", "white", 0, fill_opacity=0.8)
    out += path("M30,44 Q90,32 150,22 Q200,28 240,44 Z", "white", 0, fill_opacity=0.7)
    out += path("M60,30 Q120,16 188,22", "none", 3, stroke=c("grey_light"), stroke_opacity=0.7)
    grains = ((20, 40), (38, 34), (52, 40), (70, 30), (84, 38), (100, 26), (116, 34), (128, 22), (140, 30),
              (152, 18), (166, 28), (178, 22), (190, 32), (204, 26), (218, 36), (232, 32), (248, 40), (110, 42),
              (160, 40), (206, 42))
    for i, (x, y) in enumerate(grains):
        out += rect(x, y, 5, 5, ("sky_light", "cream", "grey_light")[i % 3], 1, 0)
    for x, y in ((92, 14), (150, 6), (214, 14)):
        out += circle(x, y, 3, "white", 0)
    return out + glint(132, 20, 22, 4, -6, 0.6)


# --- the sugar pot and the glasses --------------------------------------------------------------
# Each vessel's pivot is its image's bottom-left corner, some way below and left of the drawing:
# when it leaves tilted to x = 5.5 its drawing is past the right edge of the view.

@image("mix", "sugar_pot", 118, 124, (0, 0))
def sugar_pot():
    out = path("M28,22 L108,22 L104,34 Q112,40 112,54 L112,92 Q112,102 102,102 L34,102 Q24,102 24,92 "
               "L24,54 Q24,40 32,34 Z", "sky_light", LINE, fill_opacity=0.8)
    out += rect(24, 10, 88, 18, "blue", 8)
    out += rect(30, 13, 30, 6, "white", 3, 0, fill_opacity=0.5)
    return out


@image("mix", "sugar_content", 80, 66, (0.5, 0))
def sugar_content():
    out = path("M2,18 Q40,6 78,18 L78,58 Q78,64 72,64 L8,64 Q2,64 2,58 Z", "white", 0)
    out += path("M2,18 Q40,6 78,18", "none", DETAIL, stroke=c("grey_light"))
    for x, y in ((14, 30), (34, 24), (56, 34), (66, 48), (24, 50), (44, 44)):
        out += rect(x, y, 5, 5, "sky_light", 1, 0)
    return out + glint(20, 38, 4, 12, 0, 0.6)


def tumbler():
    return path("M10,8 L76,8 L68,112 Q67,118 60,118 L24,118 Q17,118 16,112 Z", "sky_light", LINE,
                fill_opacity=0.55) + path("M16,16 L70,16", "none", 3, stroke=c("white"), stroke_opacity=0.8)


@image("mix", "glass_water", 84, 146, (0, 0))
def glass_water():
    return tumbler()


@image("mix", "glass_lemon", 84, 146, (0, 0))
def glass_lemon():
    # A slice of lemon on the rim tells this glass from the water.
    out = tumbler()
    out += circle(70, 10, 14, "yellow", LINE)
    out += circle(70, 10, 10, "yellow_light", 0)
    for i in range(6):
        a = math.radians(i * 60)
        out += line(70, 10, 70 + 9 * math.cos(a), 10 + 9 * math.sin(a), "yellow_dark", 2)
    return out


def drink(fill, light):
    out = path("M2,8 Q30,2 58,8 L52,84 Q51,88 46,88 L14,88 Q9,88 8,84 Z", fill, 0, fill_opacity=0.9)
    out += path("M2,8 Q30,2 58,8", "none", DETAIL, stroke=c(light))
    return out + glint(16, 40, 4, 16, 4, 0.6)


image("mix", "water_content", 60, 90, (0.5, 0))(lambda: drink("blue", "blue_light"))
image("mix", "lemon_content", 60, 90, (0.5, 0))(lambda: drink("yellow", "yellow_light"))

image("mix", "particle_sugar", 12, 12)(lambda: rect(2, 2, 8, 8, "white", 2, 0))
image("mix", "particle_lemon", 18, 22)(lambda: path(
    "M9,2 C12,8 16,11 16,14 C16,18 12.8,19.5 9,19.5 C5.2,19.5 2,18 2,14 C2,11 6,8 9,2 Z",
    "yellow", 1.5) + glint(6.5, 14, 1.6, 3, 20, 0.7))


# --- the room ------------------------------------------------------------------------------------

@image("mix", "mix_shelf", 400, 90, (0.5, 1))
def mix_shelf():
    out = ""
    for x in (60, 340):
        out += path(f"M{x - 10},18 L{x + 10},18 L{x + 10},30 L{x - 30},84 L{x - 30},60 Z", "brown_dark", DETAIL)
    out += rect(4, 4, 392, 22, "brown_light", 8)
    out += line(14, 20, 386, 20, "brown", DETAIL)
    return out


@image("mix", "control_post", 124, 270, (0.5, 0))
def control_post():
    out = rect(40, 60, 44, 200, "grey", 10)
    out += line(52, 70, 52, 250, "grey_light", 4)
    out += rect(14, 250, 96, 18, "grey_dark", 8)
    out += rect(6, 6, 112, 80, "blue", 18)
    out += rect(16, 12, 40, 10, "white", 5, 0, fill_opacity=0.35)
    return out


@image("mix", "machine_button", 104, 104)
def machine_button():
    out = circle(52, 56, 44, "green_dark", LINE)
    out += circle(52, 50, 44, "green", LINE)
    out += circle(52, 50, 32, "white", 0, fill_opacity=0.18)
    out += path("M52,28 L52,50", "none", 10, stroke=c("ink"))
    out += path("M52,28 L52,50", "none", 5, stroke=c("white"))
    arc = "M38,36 A20,20 0 1 0 66,36"
    out += path(arc, "none", 10, stroke=c("ink"))
    out += path(arc, "none", 5, stroke=c("white"))
    return out + glint(32, 30, 8, 4, -40, 0.6)


@image("mix", "drain_pipe", 520, 64, (1, 0.5))
def drain_pipe():
    out = tube("M-10,32 L500,32", "grey", 36, shine="grey_light")
    out += rect(494, 8, 24, 48, "grey_dark", 6)
    for x in (120, 300):
        out += rect(x, 6, 20, 52, "grey_dark", 5)
    return out


# --- the bubbles ---------------------------------------------------------------------------------
# They park at y = 3.77 and come in to 1.47 or 1.49: a pivot 0.34 of the way up keeps the parked
# bubble wholly above the view and the shown one under the top banner.

MIX_BUBBLES = {
    "bubble_mix1": ["Tip the fruit", "into the mixer!"],
    "bubble_mix2": ["Now add the sugar!"],
    "bubble_mix3": ["Pour in the water!"],
    "bubble_mix4": ["Add the lemon juice!"],
    "bubble_mix5": ["Mix it all into jam!"],
}
for _name, _lines in MIX_BUBBLES.items():
    image("mix", _name, 472, 180, (0.5, 0.34))(lambda lines=_lines: speech_bubble(lines))
