"""Art of the cutting images: the cutting room, the machine with its stand and handle, the cut
pieces and the cutting stage's bubble."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403
from drawings.common import speech_bubble

# --- cutting -------------------------------------------------------------------------------------

# The machine's body axis (the output chute) in its image, and the four places on its tray.
AXIS_X = 186
TRAY_Y = 24
PLACES_X = (71, 148, 230, 311)


@image("cut", "bg_cut", 1280, 720)
def bg_cut():
    floor = 600
    out = factory_wall(1280, 720, floor, "cream", "pink_light")
    out += window(70, 120, 170, 240)
    out += window(520, 120, 170, 240)
    out += tube("M-20,46 L1300,46", "grey", 30, shine="grey_light")
    for x in (150, 600, 1040):
        out += rect(x - 12, 28, 24, 36, "grey_dark", 4)
        out += tube(f"M{x},62 L{x},90", "grey_dark", 6)
        out += path(f"M{x - 28},120 Q{x - 28},90 {x},90 Q{x + 28},90 {x + 28},120 Z", "yellow")
        out += ellipse(x, 124, 18, 6, "yellow_light", 0, fill_opacity=0.9)
    # A shelf of fruit crates waiting their turn, on the left under the windows.
    out += rect(40, 420, 400, 16, "brown_light", 6)
    for x, fruit in ((60, "apple"), (190, "orange"), (320, "strawberry")):
        out += rect(x, 356, 110, 64, "brown", 8)
        out += line(x + 8, 388, x + 102, 388, "brown_dark", DETAIL)
        for k, dx in enumerate((24, 55, 86)):
            out += g(FRUITS[fruit](0.34, faced=False), transform=at(x + dx, 350 + 4 * (k % 2)))
    out += rect(60, 436, 16, 40, "brown_dark", 4) + rect(404, 436, 16, 40, "brown_dark", 4)
    return out


@image("cut", "cutting_machine", 400, 150, (AXIS_X / 400, 0.5))
def cutting_machine():
    # The back board of the tray, seen above the fruit that sit on it.
    out = rect(18, 2, 336, 30, "grey_light", 10)
    out += line(30, 12, 342, 12, "white", 4, stroke_opacity=0.8)
    # The axle the handle turns on.
    out += rect(352, 58, 44, 24, "grey", 8)
    out += line(358, 65, 390, 65, "grey_light", 4)
    # The output chute under the body; the pieces wait inside it until their fruit is cut.
    chute = f"M{AXIS_X - 112},100 L{AXIS_X + 112},100 L{AXIS_X + 102},134 Q{AXIS_X + 100},142 {AXIS_X + 90},142 " \
            f"L{AXIS_X - 90},142 Q{AXIS_X - 100},142 {AXIS_X - 102},134 Z"
    out += path(chute, "grey")
    out += ellipse(AXIS_X, 136, 92, 5, "grey_dark", 0)
    out += line(AXIS_X - 98, 118, AXIS_X + 98, 118, "grey_light", DETAIL)
    # The body.
    out += rect(10, 28, 352, 84, "blue", 22)
    out += path("M32,104 L340,104", "none", 8, stroke=c("blue_dark"), stroke_opacity=0.5)
    out += rect(26, 38, 90, 9, "white", 4.5, 0, fill_opacity=0.3)
    # The tray the fruit sit on, with a cradle at each of the four places.
    out += rect(4, 18, 364, 16, "yellow", 8)
    for x in PLACES_X:
        out += ellipse(x, 25, 26, 4, "yellow_dark", 0, fill_opacity=0.7)
    # The window onto the blades.
    cy = 70
    out += circle(AXIS_X, cy, 32, "sky_light")
    blades = ""
    for i in range(3):
        a = math.radians(i * 120 - 90)
        tip = (AXIS_X + 25 * math.cos(a), cy + 25 * math.sin(a))
        side = (AXIS_X + 14 * math.cos(a + 0.9), cy + 14 * math.sin(a + 0.9))
        blades += path(f"M{AXIS_X},{cy} Q{n(side[0])},{n(side[1])} {n(tip[0])},{n(tip[1])} "
                       f"Q{n(AXIS_X + 10 * math.cos(a - 0.3))},{n(cy + 10 * math.sin(a - 0.3))} {AXIS_X},{cy} Z",
                       "grey_light", DETAIL)
    out += blades
    out += circle(AXIS_X, cy, 6, "grey_dark", DETAIL)
    out += glint(AXIS_X - 15, cy - 15, 8, 3.5, -40, 0.7)
    # A dial on the left, two lamps and three buttons on the right.
    out += circle(76, cy, 18, "white")
    out += line(76, cy, 87, cy - 9, "red", 4)
    out += circle(76, cy, 4, "ink", 0)
    for x, colour in ((268, "green"), (300, "red")):
        out += circle(x, 56, 10, colour)
        out += circle(x - 3, 53, 3, "white", 0, fill_opacity=0.7)
    out += rect(250, 74, 70, 20, "blue_dark", 8, DETAIL)
    for x in (262, 285, 308):
        out += circle(x, 84, 4.5, "yellow", 2)
    return out


@image("cut", "machine_stand", 372, 300)
def machine_stand():
    out = ""
    for x in (28, 344):
        out += tube(f"M{x},0 L{x},282", "grey", 18, shine="grey_light")
        out += rect(x - 24, 280, 48, 16, "grey_dark", 7)
    return out


@image("cut", "machine_lever", 64, 180, (0.5, 0.1))
def machine_lever():
    out = tube("M32,162 L32,42", "grey", 12, shine="grey_light")
    out += circle(32, 162, 14, "grey_dark", LINE)
    out += circle(32, 162, 5, "grey_light", 0)
    out += circle(32, 32, 27, "red", LINE)
    out += circle(32, 32, 19, "red_light", 0, fill_opacity=0.5)
    out += glint(22, 22, 8, 4, -40, 0.7)
    return out


# Each piece image is its drawing in a box that leaves room for the outline.
PIECE_BOXES = {"apple": ((56, 36, 28, 19), (54, 50, 27, 26), (54, 40, 27, 20)),
               "orange": ((56, 32, 28, 21), (50, 50, 25, 25), (56, 30, 28, 12)),
               "strawberry": ((46, 52, 23, 28), (46, 40, 23, 20), (48, 38, 24, 20))}

for _kind, _shapes in PIECES.items():
    for _i, (_shape, (_w, _h, _x, _y)) in enumerate(zip(_shapes, PIECE_BOXES[_kind]), start=1):
        image("cut", f"{_kind}_piece_{_i}", _w, _h)(lambda shape=_shape, x=_x, y=_y: g(shape(), transform=at(x, y)))


# The cutting stage's bubble parks at y = 3.7 and comes in to 1.54: it is low enough to be fully
# above the view when parked, and its pivot sits 0.45 units above its bottom edge.
image("cut", "bubble_cut", 472, 146, (0.5, 0.45 * PX / 146))(
    lambda: speech_bubble(["Let's cut the fruit!"], 472, 146))
