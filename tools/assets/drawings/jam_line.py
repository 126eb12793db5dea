"""Art of the jam line (scenes 6 and 7): the room, the conveyor and its wheels, the jars in parts
(glass, jam, shine, cap), the jam filler with its handles and the cap press with its heads."""
import math

from artkit import *  # noqa: F401,F403
from drawings.common import speech_bubble

# World layout the drawings are made for (112.5 px per unit). The jars stand on the belt's top,
# 1.25 units apart; a press head at y = -0.484 puts its cap on a jar's mouth.
FLOOR = 647          # px; world y = -2.55
BELT_W, BELT_H = 1300, 150
JAR_SCALE = 0.68
JAR_PITCH = 1.25 * PX


def jar_frame(w, h, top):
    """An image frame around the jar's origin: (w, h) px, the origin `top` px below the top edge."""
    return at(w / 2, top, JAR_SCALE)


JAR_W, JAR_H = 98, 94
JAR_TOP = 52 * JAR_SCALE  # px from the image's top edge to the jar's origin
JAR_PIVOT = (0.5, 1 - JAR_TOP / JAR_H)

# --- room ----------------------------------------------------------------------------------------


@image("jam", "bg_jam_line", 1280, 720)
def bg_jam_line():
    out = factory_wall(1280, 720, FLOOR, "cream", "pink_light")
    out += window(70, 150, 140, 200) + window(1070, 150, 140, 200)
    # A feed pipe along the ceiling, carrying the jam from the mixer next door.
    out += tube("M-20,36 L1300,36", "grey", 24, shine="grey_light")
    for x in (120, 640, 1160):
        out += rect(x - 14, 18, 28, 36, "grey_dark", 4)
    # Jam drips painted on the wall band, the line's colour.
    for x in (330, 520, 770, 950):
        out += path(f"M{x - 18},{FLOOR - 110} L{x + 18},{FLOOR - 110} L{x + 18},{FLOOR - 84} "
                    f"Q{x + 18},{FLOOR - 64} {x + 6},{FLOOR - 66} Q{x},{FLOOR - 52} {x - 8},{FLOOR - 70} "
                    f"Q{x - 18},{FLOOR - 70} {x - 18},{FLOOR - 88} Z", "red", 0, fill_opacity=0.35)
    return out


# --- conveyor ------------------------------------------------------------------------------------

WHEEL_XS = [BELT_W / 2 + k * 150 for k in range(-4, 5)]
WHEEL_Y = 46


@image("jam", "jam_belt", BELT_W, BELT_H, (0.5, 1 - 8 / BELT_H))
def jam_belt():
    """The conveyor: its belt's top runs along px y 8 (the pivot), the chain loops round the
    wheels' axles below it, the legs stand on the floor."""
    out = ""
    for x in (90, 650, 1210):
        out += rect(x - 14, 74, 28, BELT_H - 86, "grey_dark", 4)
        out += rect(x - 34, BELT_H - 16, 68, 14, "grey", 6)
    out += rect(-10, 18, BELT_W + 20, 58, "grey", 14)
    out += rect(-10, 4, BELT_W + 20, 18, "ink", 9, 0)
    for x in range(0, BELT_W, 30):
        out += line(x + 6, 9, x + 18, 9, "grey_dark", 4)
    # The chain: a band of links round the row of wheels.
    left, right = WHEEL_XS[0], WHEEL_XS[-1]
    band = f"M{left},{WHEEL_Y - 16} L{right},{WHEEL_Y - 16} A16,16 0 0 1 {right},{WHEEL_Y + 16} " \
           f"L{left},{WHEEL_Y + 16} A16,16 0 0 1 {left},{WHEEL_Y - 16} Z"
    out += path(band, "grey_dark", LINE)
    for x in range(int(left), int(right) + 1, 20):
        for y in (WHEEL_Y - 16, WHEEL_Y + 16):
            out += rect(x - 6, y - 4, 12, 8, "grey_light", 3, 2)
    out += rect(10, 62, BELT_W - 20, 8, "grey_light", 4, 0, fill_opacity=0.7)
    return out


@image("jam", "belt_wheel", 52, 52)
def belt_wheel():
    out = circle(26, 26, 21, "grey_light", LINE)
    for a in (0, 60, 120):
        r = math.radians(a)
        out += line(26 - 17 * math.cos(r), 26 - 17 * math.sin(r), 26 + 17 * math.cos(r), 26 + 17 * math.sin(r),
                    "grey_dark", 5)
    out += circle(26, 26, 6, "red", DETAIL)
    out += glint(18, 17, 5, 2.5, -40, 0.6)
    return out


# --- jars ----------------------------------------------------------------------------------------
# All jar parts share one frame about the jar's origin, so they stack as children at (0, 0); the
# jam and the cap have their own frames, placed by the offsets in docs/art.md.

@image("jam", "jar_glass", JAR_W, JAR_H, JAR_PIVOT)
def jar_glass_image():
    return g(jar_glass(), transform=jar_frame(JAR_W, JAR_H, JAR_TOP))


@image("jam", "jar_shine", JAR_W, JAR_H, JAR_PIVOT)
def jar_shine_image():
    return g(jar_shine(), transform=jar_frame(JAR_W, JAR_H, JAR_TOP))


@image("jam", "jar_full", JAR_W, JAR_H, JAR_PIVOT)
def jar_full():
    return g(jar_glass() + jar_jam() + jar_shine() + face(4, 34, 1.5), transform=jar_frame(JAR_W, JAR_H, JAR_TOP))


JAM_W, JAM_H = 86, 68
JAM_ORIGIN = 22 * JAR_SCALE  # px from the image's top to the jar's origin: the jam starts at y = -20


@image("jam", "jam_layer", JAM_W, JAM_H, (0.5, 1 - (JAM_ORIGIN + JAM_BOTTOM * JAR_SCALE) / JAM_H))
def jam_layer():
    """The jam in a jar with its face; its pivot is the jam's bottom, so it grows from there."""
    return g(jar_jam(faced=True), transform=at(JAM_W / 2, JAM_ORIGIN, JAR_SCALE))


CAP_W, CAP_H = 92, 24


@image("jam", "jar_cap", CAP_W, CAP_H)
def jar_cap_image():
    return g(jar_cap(), transform=at(CAP_W / 2, CAP_H / 2 - (CAP_TOP + CAP_BOTTOM) / 2 * JAR_SCALE, JAR_SCALE))


@image("jam", "particle_jam", 20, 24)
def particle_jam():
    out = path("M10,2 Q18,12 18,15 A8,8 0 0 1 2,15 Q2,12 10,2 Z", "red", DETAIL)
    return out + glint(7, 13, 2, 3, 0, 0.5)


# --- the jam filler (scene 6) --------------------------------------------------------------------

FILLER_W, FILLER_H = 860, 296
NOZZLE_TIP = FILLER_H - 4   # px; the pivot: world y = -0.2 puts the tips 0.43 above the jar mouths
TANK_BOTTOM = 150


def outlets(width):
    return [width / 2 + (k - 2.5) * JAR_PITCH for k in range(6)]


@image("jam", "jam_filler", FILLER_W, FILLER_H, (0.5, 1 - NOZZLE_TIP / FILLER_H))
def jam_filler():
    """A long tank of jam on six pipes, one nozzle over each jar."""
    out = ""
    for x in outlets(FILLER_W):
        out += tube(f"M{x},{TANK_BOTTOM - 10} L{x},{NOZZLE_TIP - 50}", "grey", 22, shine="grey_light")
        out += path(f"M{x - 26},{NOZZLE_TIP - 56} L{x + 26},{NOZZLE_TIP - 56} L{x + 14},{NOZZLE_TIP - 10} "
                    f"Q{x + 12},{NOZZLE_TIP} {x},{NOZZLE_TIP} Q{x - 12},{NOZZLE_TIP} {x - 14},{NOZZLE_TIP - 10} Z",
                    "grey_dark")
        out += rect(x - 30, NOZZLE_TIP - 64, 60, 16, "grey", 6)
        out += circle(x, NOZZLE_TIP - 6, 5, "red", 0)
    out += rect(24, 6, FILLER_W - 48, TANK_BOTTOM - 6, "grey", 40)
    out += rect(60, 36, FILLER_W - 120, TANK_BOTTOM - 66, "sky_light", 24, DETAIL)
    # The jam behind the tank's window, with a little wave on top.
    wave = " ".join(f"Q{64 + 60 * k + 30},{54 + (8 if k % 2 else -8)} {64 + 60 * (k + 1)},54"
                    for k in range((FILLER_W - 128) // 60))
    out += path(f"M64,54 {wave} L{FILLER_W - 64},54 L{FILLER_W - 64},{TANK_BOTTOM - 34} L64,{TANK_BOTTOM - 34} Z",
                "red", 0)
    out += rect(60, 36, FILLER_W - 120, TANK_BOTTOM - 66, "none", 24, DETAIL)
    out += glint(150, 60, 40, 8, 0, 0.5)
    for x in (110, FILLER_W / 2, FILLER_W - 110):
        out += rect(x - 40, 10, 80, 16, "grey_light", 8, 0, fill_opacity=0.8)
    for fx, fruit in ((FILLER_W / 2 - 70, "apple"), (FILLER_W / 2, "strawberry"), (FILLER_W / 2 + 70, "orange")):
        out += g(FRUITS[fruit](0.42, False), transform=at(fx, 88))
    return out


LEVER_H = 92


@image("jam", "filler_handle", 44, LEVER_H, (0.5, 16 / LEVER_H))
def filler_handle():
    """The filler's lever: up is shut, turned over (180) it pours. Pivot at its hinge."""
    out = tube(f"M22,{LEVER_H - 16} L22,24", "grey", 9, shine="grey_light")
    out += circle(22, LEVER_H - 16, 11, "grey_dark", LINE)
    out += circle(22, LEVER_H - 16, 4, "grey_light", 0)
    out += circle(22, 20, 16, "red", LINE)
    out += glint(16, 14, 5, 3, -40, 0.6)
    return out


# --- the cap press (scene 7) ---------------------------------------------------------------------

PRESS_W, PRESS_H = 860, 200
CYLINDER_BOTTOM = PRESS_H - 4  # px; the pivot sits at the cylinders' bottom (world y = 0.6)


@image("jam", "press_frame", PRESS_W, PRESS_H, (0.5, 1 - CYLINDER_BOTTOM / PRESS_H))
def press_frame():
    """The press's beam and its six cylinders; the press heads slide out beneath them."""
    out = rect(10, 8, PRESS_W - 20, 46, "yellow", 12)
    for x in range(40, PRESS_W - 40, 60):
        out += line(x, 20, x + 24, 42, "yellow_dark", 8)
    out += rect(10, 8, PRESS_W - 20, 46, "none", 12)
    for x in outlets(PRESS_W):
        out += rect(x - 30, 50, 60, CYLINDER_BOTTOM - 64, "grey", 14)
        out += rect(x - 20, 60, 12, CYLINDER_BOTTOM - 96, "grey_light", 6, 0, fill_opacity=0.8)
        out += rect(x - 38, CYLINDER_BOTTOM - 22, 76, 20, "grey_dark", 8)
        out += circle(x + 30, CYLINDER_BOTTOM - 40, 8, "grey_dark", DETAIL)
    return out


HEAD_W, HEAD_H = 104, 168


@image("jam", "press_head", HEAD_W, HEAD_H, (0.5, 4 / HEAD_H))
def press_head():
    """A press head on its rod; the pivot is the head's underside, where a cap is held."""
    out = rect(HEAD_W / 2 - 12, 2, 24, HEAD_H - 40, "grey_light", 8)
    out += line(HEAD_W / 2 - 4, 10, HEAD_W / 2 - 4, HEAD_H - 46, "white", 4, stroke_opacity=0.7)
    out += rect(6, HEAD_H - 42, HEAD_W - 12, 38, "blue", 12)
    out += rect(14, HEAD_H - 12, HEAD_W - 28, 8, "blue_dark", 4, 0)
    out += glint(24, HEAD_H - 32, 10, 4, 0, 0.55)
    return out


PRESS_LEVER_H = 78


@image("jam", "press_handle", 40, PRESS_LEVER_H, (0.5, 14 / PRESS_LEVER_H))
def press_handle():
    """The press's lever: pulled over (180) while the head comes down. Pivot at its hinge."""
    out = tube(f"M20,{PRESS_LEVER_H - 14} L20,20", "grey_dark", 8, shine="grey")
    out += circle(20, PRESS_LEVER_H - 14, 10, "grey", LINE)
    out += rect(6, 4, 28, 28, "yellow", 10)
    out += glint(14, 11, 5, 3, -40, 0.6)
    return out


# Narrow, so that it speaks beside the filler's handles, never over them: slid in to y 1.65 at
# x = -4.45 it stands left of the first handle and under the banner, even through the dip of its
# leaving; parked at y 4.05 it is wholly above the view.
image("jam", "bubble_fill", 260, 190)(lambda: speech_bubble(["Let's fill", "the jars", "with jam!"], w=260, h=190,
                                                              tip=214))
