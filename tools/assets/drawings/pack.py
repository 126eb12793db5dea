"""Art of the jar packing room (scene 8): the room, the capped jar, the open and the packed carton,
and the dialogue bubble. The conveyor is the jam line's."""
import math  # noqa: F401

from artkit import *  # noqa: F401,F403
from drawings.common import speech_bubble

# --- packing room --------------------------------------------------------------------------------

FLOOR = 502  # px; world y = -1.26, where the conveyor's legs stand


def carton(x, y, w, h):
    """A closed cardboard carton with its tape and a jar label, top-left corner at (x, y)."""
    out = rect(x, y + h * 0.12, w, h * 0.88, "brown_light", 8)
    out += rect(x, y, w, h * 0.26, "brown_light", 8)
    out += line(x + 6, y + h * 0.26, x + w - 6, y + h * 0.26, "brown", DETAIL)
    out += rect(x + w * 0.42, y, w * 0.16, h * 0.5, "cream", 2, DETAIL)
    out += rect(x + w * 0.22, y + h * 0.5, w * 0.56, h * 0.38, "white", 6, DETAIL)
    out += g(jar(0, 0, w / 560, False), transform=at(x + w * 0.5, y + h * 0.69))
    out += glint(x + w * 0.16, y + h * 0.12, w * 0.1, h * 0.04, 0, 0.5)
    return out


@image("pack", "bg_pack", 1280, 720)
def bg_pack():
    out = factory_wall(1280, 720, FLOOR, "cream", "pink_light")
    out += window(150, 90, 150, 210) + window(560, 90, 150, 210) + window(960, 90, 150, 210)
    out += tube("M-20,40 L1300,40", "grey", 26, shine="grey_light")
    for x in (760, 1180):
        out += rect(x - 12, 24, 24, 34, "grey_dark", 4)
        out += tube(f"M{x},58 L{x},84", "grey_dark", 6)
        out += path(f"M{x - 28},112 Q{x - 28},84 {x},84 Q{x + 28},84 {x + 28},112 Z", "yellow")
        out += ellipse(x, 116, 18, 6, "yellow_light", 0, fill_opacity=0.9)
    # The pallet the packed cartons stand on, as in the loading yard.
    out += rect(10, 696, 650, 12, "brown_light", 3)
    for x in range(18, 640, 102):
        out += rect(x, 708, 24, 12, "brown_dark", 2)
    return out


# --- jars and cartons ----------------------------------------------------------------------------

JAR_SCALE = 0.42  # the shared jar, sized so four stand in a carton (0.56 x 0.63 units)


@image("pack", "jar_capped", 64, 72)
def jar_capped():
    return jar(32, 36 - 5 * JAR_SCALE, JAR_SCALE)


# The carton is drawn in two parts: the open box behind the jars and its front wall before them.
# Jar slots, from the carton's centre (90, 90): columns at x 53 and 117, rows at y 50 and 83. The
# front wall rises to y 66, so a jar packed in the front row shows only its cap and shoulder above
# it, and one in the back row a little more: the jars stand inside the carton.
BOX = 180
FRONT_TOP = 66


@image("pack", "box_open", BOX, BOX)
def box_open():
    out = path("M20,52 L4,16 Q2,8 10,10 L26,48 Z", "brown", LINE)
    out += path("M160,52 L176,16 Q178,8 170,10 L154,48 Z", "brown", LINE)
    out += path("M24,54 L36,18 L144,18 L156,54 Z", "brown_light", LINE)
    out += rect(16, 50, 148, 40, "brown_dark", 6)
    out += line(30, 62, 150, 62, "brown", DETAIL, stroke_opacity=0.6)
    return out


@image("pack", "box_front", BOX, BOX)
def box_front():
    top = FRONT_TOP
    out = path(f"M12,{top} L168,{top} L162,172 Q161,176 156,176 L24,176 Q19,176 18,172 Z", "brown_light", LINE)
    out += path(f"M12,{top} L168,{top} L166,{top + 14} L14,{top + 14} Z", "brown", LINE)
    out += rect(62, 116, 56, 40, "white", 6, DETAIL)
    out += g(jar(0, 0, 0.19, False), transform=at(90, 136))
    out += path(f"M150,{top + 24} L146,166", "none", 6, stroke=c("brown_dark"), stroke_opacity=0.35)
    out += glint(34, top + 28, 10, 4, 0, 0.45)
    return out


@image("pack", "box_packed", 124, 112)
def box_packed():
    return carton(6, 4, 112, 104)


image("pack", "bubble_pack", 472, 180)(lambda: speech_bubble(["Put the jars", "in the box!"]))
