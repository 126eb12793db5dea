"""Art of the truck loading yard (scene 9): the yard, the truck's cargo space and its side doors,
and the dim backdrop behind the rating dialog. The truck, its tyres and the dialog's panel,
stars and buttons are the closing scene's."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403

GROUND = 636  # px; world y = -2.45


@image("load", "bg_load", 1280, 720)
def bg_load():
    out = sky(1280, 720)
    out += cloud(820, 110, 0.9) + cloud(1130, 190, 0.7)
    out += sun(1160, 90, 52)
    out += path("M400,470 Q700,360 980,440 Q1140,480 1300,400 L1300,740 L400,740 Z", "green_light", 0)
    for x, y, s, fruit in ((760, 470, 0.7, "orange"), (1010, 480, 0.8, "red"), (1220, 470, 0.65, "red")):
        out += tree(x, y, s, fruit)
    out += path("M380,520 Q800,470 1300,515 L1300,580 L380,580 Z", "green", LINE)
    # The factory's loading bay on the left.
    out += rect(-10, 120, 470, GROUND - 110, "cream", 0, LINE)
    out += path("M-10,120 L230,40 L470,120 Z", "red", LINE)
    out += rect(-10, 112, 490, 22, "red_dark", 8)
    out += rect(40, 250, 330, GROUND - 250, "ink", 12, LINE)
    out += rect(56, 266, 298, GROUND - 266, "purple", 6, 0, fill_opacity=0.3)
    for y in range(266, 330, 16):
        out += line(48, y, 362, y, "grey", 6)
    out += rect(40, 250, 330, 80, "grey_light", 10, LINE)
    for y in (276, 302):
        out += line(52, y, 358, y, "grey", DETAIL)
    out += circle(205, 186, 40, "white")
    out += g(jar(0, 0, 0.34, False), transform=at(205, 188))
    for x, y in ((70, 176), (340, 176)):
        out += rect(x - 30, y - 30, 60, 60, "sky", 8)
        out += line(x, y - 28, x, y + 28, "ink", DETAIL)
    # The yard: concrete in front of the bay, the road to the right.
    out += rect(-10, GROUND - 60, 1300, 160, "grey_light", 0, LINE)
    out += rect(470, GROUND - 60, 820, 160, "grey_dark", 0, LINE)
    for x in range(500, 1280, 130):
        out += rect(x, GROUND + 30, 70, 12, "white", 6, 0, fill_opacity=0.9)
    out += rect(-10, GROUND - 60, 480, 10, "white", 0, 0, fill_opacity=0.5)
    # The pallet the packed boxes wait on.
    out += rect(100, GROUND - 20, 204, 14, "brown_light", 3)
    for x in (108, 192, 276):
        out += rect(x, GROUND - 8, 20, 12, "brown_dark", 2)
    for x in range(410, 1280, 110):
        out += flower(x, 548 + (x % 3) * 5, "yellow" if x % 220 else "pink")
    return out


# The cargo space of the closing scene's truck, drawn mirrored (the truck faces right here):
# 330 x 216 px of the truck image, whose centre lies at (-0.782, 0.231) units from the truck's.
CARGO_W, CARGO_H = 332, 218
DOOR_W = CARGO_W // 2


@image("load", "cargo_inside", CARGO_W, CARGO_H)
def cargo_inside():
    out = path(f"M18,2 L{CARGO_W - 2},2 L{CARGO_W - 2},{CARGO_H - 2} L2,{CARGO_H - 2} L2,18 Q2,2 18,2 Z", "ink", 0)
    out += rect(12, 12, CARGO_W - 24, CARGO_H - 40, "purple", 6, 0, fill_opacity=0.28)
    for x in range(40, CARGO_W - 20, 64):
        out += line(x, 16, x, CARGO_H - 32, "purple_light", 3, stroke_opacity=0.35)
    out += rect(6, CARGO_H - 30, CARGO_W - 12, 24, "brown", 4, DETAIL)
    for x in range(30, CARGO_W - 12, 46):
        out += line(x, CARGO_H - 28, x, CARGO_H - 8, "brown_dark", 2)
    return out


def door(side):
    """A closed cargo door: the truck's blue with its stripe; the handle at the middle seam."""
    w, h = DOOR_W, CARGO_H
    corner = 16 if side == "left" else 0
    body = (f"M{2 + corner},2 L{w - 1},2 L{w - 1},{h - 2} L2,{h - 2} L2,{2 + corner} Q2,2 {2 + corner},2 Z"
            if side == "left" else f"M1,2 L{w - 2},2 L{w - 2},{h - 2} L1,{h - 2} Z")
    out = path(body, "blue", LINE)
    out += rect(16, 18, w - 32, 130, "blue_dark", 10, DETAIL, fill_opacity=0.35)
    out += rect(2, 170, w - 4, 22, "white", 0, DETAIL)
    out += rect(2, 176, w - 4, 10, "yellow", 0, 0)
    seam = w - 14 if side == "left" else 14
    out += rect(seam - 6, 70, 12, 48, "grey_light", 6, DETAIL)
    out += g(jar(0, 0, 0.3, False), transform=at(w / 2, 86))
    out += glint(28, 28, 14, 5, 0, 0.4)
    return out


image("load", "cargo_door_left", DOOR_W, CARGO_H)(lambda: door("left"))
image("load", "cargo_door_right", DOOR_W, CARGO_H)(lambda: door("right"))


def open_door(side):
    """A door swung wide open, seen nearly edge on: a narrow panel, tall at its hinge, its inside
    face showing."""
    hinge, edge = (48, 4) if side == "left" else (4, 48)
    face = f"M{edge},22 L{hinge},4 L{hinge},232 L{edge},214 Z"
    out = path(face, "blue_light", LINE)
    inner_hinge, inner_edge = (40, 12) if side == "left" else (12, 40)
    out += path(f"M{inner_edge},40 L{inner_hinge},28 L{inner_hinge},208 L{inner_edge},196 Z", "none", DETAIL,
                stroke=c("blue_dark"))
    out += rect(hinge - 5, 40, 10, 22, "grey", 3, DETAIL) + rect(hinge - 5, 176, 10, 22, "grey", 3, DETAIL)
    return out


image("load", "cargo_door_open_left", 52, 236)(lambda: open_door("left"))
image("load", "cargo_door_open_right", 52, 236)(lambda: open_door("right"))


@image("load", "dim_backdrop", 1280, 720)
def dim_backdrop():
    return rect(0, 0, 1280, 720, "ink", 0, 0, fill_opacity=0.45)
