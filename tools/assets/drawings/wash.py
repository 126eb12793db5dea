"""Art of the wash images."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403
from drawings.common import basket_back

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


# The dry floor of the empty tank, a shade behind the fruit that goes when the water comes in.
@image("wash", "depth_mask", 518, 60, (0.5, 0))
def depth_mask():
    out = rect(0, 10, 518, 50, "grey_light", 0, 0, fill_opacity=0.8)
    for x, y, rx in ((70, 40, 26), (190, 30, 18), (300, 44, 30), (430, 34, 20)):
        out += el("ellipse", cx=x, cy=y, rx=rx, ry=5, fill=c("grey"), fill_opacity=0.35)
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
    out = path(body, "blue", 0)
    out += path(wave(518, 18, 9, 104), "none", DETAIL, stroke=c("blue_light"))
    out += rect(0, 40, 518, 186, "blue_dark", 0, 0, fill_opacity=0.25)
    out += rect(0, 120, 518, 106, "blue_dark", 0, 0, fill_opacity=0.2)
    for x, y, r in ((60, 120, 8), (200, 170, 5), (330, 90, 6), (450, 150, 9), (120, 200, 4)):
        out += circle(x, y, r, "white", 0, fill_opacity=0.4)
    return out


# The four fruits of each kind float in one row, each row at its own x positions so the three
# rows do not stack into columns.
LAYER_X = {"apple": (70, 190, 310, 430), "orange": (120, 240, 360, 470),
           "strawberry": (50, 160, 280, 400)}

for _kind, _shape in FRUITS.items():
    def _layer(shape=_shape, xs=LAYER_X[_kind]):
        tilt = (-8, 6, -3, 8)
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




# The washing scene's baskets turn about a point near their right side: sent beside the view,
# all of the basket is outside it, and a tipped basket pours to the right into the open tank.
image("wash", "basket_back_tipping", 248, 180, (0.82, 0.5))(basket_back)
